// file_open.h - opening files by a name in the file system's own form.
//
// POSIX names files by bytes: the active code page's (code_page.h).
// Windows names them in UTF-16; there the name is given in UTF-8 and goes
// to the wide-character calls, so that every file opens whatever the code
// page, as qpdf's own QUtil::safe_fopen takes names on Windows.
#ifndef QUILLON_PLATFORM_FILE_OPEN_H
#define QUILLON_PLATFORM_FILE_OPEN_H

#include <cstdio>
#include <string>

namespace platform {

// True where the file system's names are UTF-8 (Windows), false where they
// are the active code page's bytes (POSIX).
bool FileNamesAreUtf8();

// A name in the active code page's bytes, in the file system's form: the
// bytes themselves on POSIX; on Windows their UTF-8, read as the system's
// ANSI calls read them (bytes that do not read included), so that it names
// the file those calls would open.
std::string FileNameFromCodePage(const std::string& bytes);

// std::fopen by a name in the file system's form; errno tells why not.
std::FILE* OpenFile(const char* name, const char* mode);

}  // namespace platform

#endif  // QUILLON_PLATFORM_FILE_OPEN_H
