// version.h - the library's version text.
#ifndef QUILLON_PDFLIB_VERSION_H
#define QUILLON_PDFLIB_VERSION_H

namespace pdflib {

// "1.0.0 (qpdf 11.3.0)": the library's version and the qpdf it runs on.
const char* LibraryVersion();

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_VERSION_H
