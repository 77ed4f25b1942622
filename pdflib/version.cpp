// The library object's life and its version text.
#include <qpdf/QPDF.hh>

#include <new>
#include <string>

#include "pdflib/pdflib.h"

struct PDF_s {
    PDF_error_handler handler = nullptr;
    std::string text;  // the last text handed out by PDF_get_string
};

namespace {
const char kLibraryVersion[] = "1.0.0";
}

extern "C" {

PDF* PDF_new(void) {
    return PDF_new2(nullptr, nullptr, nullptr, nullptr, nullptr);
}

PDF* PDF_new2(PDF_error_handler errorhandler, PDF_alloc_proc, PDF_realloc_proc,
              PDF_free_proc, void*) {
    PDF* p = new (std::nothrow) PDF_s;
    if (p != nullptr) p->handler = errorhandler;
    return p;
}

void PDF_delete(PDF* p) { delete p; }

const char* PDF_get_string(PDF* p, int, const char* key) {
    if (p == nullptr || key == nullptr) return "";
    if (std::string(key) == "version") {
        p->text = std::string(kLibraryVersion) + " (qpdf " +
                  QPDF::QPDFVersion() + ")";
        return p->text.c_str();
    }
    return "";
}

}  // extern "C"
