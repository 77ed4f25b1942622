// file_name.h - file names: UTF-8 inside the library, the file system's
// encoding (the active code page) when a file is opened.
#ifndef QUILLON_PDFLIB_FILE_NAME_H
#define QUILLON_PDFLIB_FILE_NAME_H

#include <string>

namespace pdflib {

// The UTF-8 name in the active code page's bytes. Raises a value error
// (PDF_E_FILE_NAME) when the name is not UTF-8 or has a character the code
// page cannot hold.
std::string NativeFileName(const std::string& utf8);

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_FILE_NAME_H
