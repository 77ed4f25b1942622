// file_name.h - file names: UTF-8 inside the library, the file system's
// encoding (the active code page) when a file is opened.
#ifndef QUILLON_PDFLIB_FILE_NAME_H
#define QUILLON_PDFLIB_FILE_NAME_H

#include <string>

namespace pdflib {

// The UTF-8 name in the file system's form (platform/file_open.h): the
// active code page's bytes, or on Windows the UTF-8 name itself. Raises a
// value error (PDF_E_FILE_NAME) when the name is not UTF-8 or has a
// character the code page cannot hold.
std::string NativeFileName(const std::string& utf8);

// A name in the active code page's bytes (the open option
// filenameformat=native) in the file system's form: the bytes as they are,
// or on Windows their UTF-8, naming the file the ANSI calls would open.
std::string FileSystemName(const std::string& codePageBytes);

// The value of the document open's option filenameformat: "utf8" (the
// default: the name is UTF-8, converted for the file system) or "native"
// (the name is the file system's own bytes, opened as they are). True for
// native; raises a value error (PDF_E_OPTION_VALUE) for anything else.
bool FileNameFormatIsNative(const std::string& value);

// A name given in the file system's own bytes, as a text for messages and
// the filename value: UTF-8 read from the active code page, with each byte
// that does not read there shown as U+FFFD. Never fails.
std::string FileNameForDisplay(const std::string& native);

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_FILE_NAME_H
