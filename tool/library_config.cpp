// OpenLibrary and CloseLibrary: the library instance and its options.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "pdflib/pdflib.h"
#include "pdflib_binding/kal_pdflib.h"
#include "pdflib_binding/kal_pdflib_pdi.h"
#include "pdflib_binding/kal_pdflib_exception.h"
#include "pdflib_binding/option_value.h"
#include "tool/quillon.h"

namespace {

const char kLogFileName[] = "quillon.log";
const char kResourceFolderName[] = "cmap";

}  // namespace

void Quillon::OpenLibrary() {
    // Held aside until built, so that a failed construction leaves
    // `library` as it was.
    std::unique_ptr<KalPDFlib> created(new KalPDFlib());
    library = created.release();

    // A document that cannot be opened comes back as -1 instead of raising.
    library->SetOption("errorpolicy", "return");
    if ((displayFlags & TRACE) != 0) {
        // The value is an option list of its own: the file name stands in
        // it in braces, escaped, so that a blank or a brace in the
        // directory keeps it one name.
        const std::string logging =
            "filename={" +
            EscapeOptionValue(BesideExecutable(kLogFileName).c_str()) + "}";
        library->SetOptionList("logging", logging.c_str());
    }
    library->SetOption("SearchPath",
                       BesideExecutable(kResourceFolderName).c_str());
    // A run that asks for some pages need not read every page to count
    // them, unless a document-wide section, which lists what every page
    // uses, reads them all anyway; a run without --pages keeps the walk
    // that reads them all first.
    const unsigned readEveryPage = kSectionFonts | kSectionBookmarks |
                                   kSectionNames | kSectionImages |
                                   kSectionOther;
    if (longOptions.pagesGiven && (longOptions.sections & readEveryPage) == 0) {
        library->SetOption("pagetree", "lazy");
    }
}

namespace {

// What a run that only exits leaves open: reachable from here, so that a
// leak checker at the exit finds nothing lost (volatile: the stores must
// stay, though nothing reads them).
KalPDFlib* volatile keptLibrary = nullptr;
std::vector<KalPDFlibPdi*>* volatile keptDocuments = nullptr;

}  // namespace

void Quillon::KeepUntilExit(KalPDFlibPdi* document) {
    if (keptDocuments == nullptr) {
        keptDocuments = new std::vector<KalPDFlibPdi*>;
    }
    keptDocuments->push_back(document);
}

void Quillon::CloseLibrary() {
    if (library != nullptr && keptDocuments != nullptr && LeavesToExit()) {
        // The library would close the documents kept open.
        keptLibrary = library;
    } else {
        delete library;  // clears currentLibrary
    }
    library = nullptr;
    ReleaseKeys();
}

bool Quillon::CloseLog() {
    if ((displayFlags & TRACE) == 0 || library == nullptr ||
        library->GetHandle() == nullptr) {
        return true;
    }
    try {
        // Closing tells whether every line reached the file.
        library->SetOption("logging", "disable");
    } catch (KalPDFlibException&) {
        std::fflush(stdout);
        std::fprintf(stderr, "ERROR: %s\r\n",
                     PDF_get_errmsg(library->GetHandle()));
        return false;
    }
    return true;
}
