// code_page.h - the active code page ("ANSI code page"): the encoding of
// the tool's output, of file names on the command line and of the bytes
// passed to the file system.
#ifndef QUILLON_PLATFORM_CODE_PAGE_H
#define QUILLON_PLATFORM_CODE_PAGE_H

#include <string>

namespace platform {

// The converter name of the active code page: "windows-932" for code page
// 932, "UTF-8", or another name as the system gives it (a name ICU knows).
// POSIX: the codeset of the first non-empty of LC_ALL, LC_CTYPE and LANG
// (after ".", up to "@"); SJIS, Shift_JIS, CP932, Windows-31J and MS_Kanji
// (any case, with or without '-' and '_') mean code page 932; no codeset,
// C, POSIX or UTF-8 mean UTF-8. Windows: "windows-" and GetACP().
std::string ActiveCodePage();

}  // namespace platform

#endif  // QUILLON_PLATFORM_CODE_PAGE_H
