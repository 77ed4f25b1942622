// The library's version text.
#include "pdflib/version.h"

#include <qpdf/QPDF.hh>

#include <string>

namespace pdflib {

const char* LibraryVersion() {
    static const std::string text =
        std::string("1.0.0 (qpdf ") + QPDF::QPDFVersion() + ")";
    return text.c_str();
}

}  // namespace pdflib
