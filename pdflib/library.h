// library.h - the library object behind the opaque PDF pointer: settings,
// the error record, the log, the open documents and the texts handed out.
#ifndef QUILLON_PDFLIB_LIBRARY_H
#define QUILLON_PDFLIB_LIBRARY_H

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "pdflib/document.h"
#include "pdflib/log.h"
#include "pdflib/pdflib.h"
#include "pdflib/stream_data.h"
#include "pdflib/warnings.h"

struct PDF_s {
    PDF_error_handler handler = nullptr;
    bool returnPolicy = false;  // errorpolicy=return
    bool lazyPages = false;  // pagetree=lazy
    std::size_t streamLimit = pdflib::kDefaultStreamLimit;
    std::vector<std::string> searchPath;

    // The record of the last error.
    int errtype = 0;  // the handler's second argument
    int errnum = 0;
    std::string apiname;
    std::string errmsg;
    // The texts handed out by PDF_get_apiname and PDF_get_errmsg: copies,
    // so that a later error (which rewrites the record) leaves a text the
    // caller holds valid until it asks the same function again.
    std::string apinameText;
    std::string errmsgText;

    // The log outlives the documents, whose qpdf warnings it receives.
    pdflib::Log log;
    std::vector<std::unique_ptr<pdflib::Document>> documents;  // by handle
    // What the documents' damage made qpdf and the library say; it outlives
    // the documents, so that a caller can read it after a close or a
    // failed open.
    pdflib::WarningList warnings;
    std::string warningObject;  // the texts PDF_get_warning hands out
    std::string warningMessage;

    // Texts handed out, one per function (valid until its next call).
    std::string versionText;
    std::string stringResult;
    std::string convertResult;
    std::string keysResult;
    std::vector<double> numbersValues;
    std::vector<unsigned char> numbersFlags;
    std::string path;  // the formatted path of the current query
};

namespace pdflib {

// Sets the size limit of decoded stream data (256 MiB by default); for
// programs that read untrusted files in little memory, and for tests.
void SetStreamLimit(PDF* p, std::size_t bytes);

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_LIBRARY_H
