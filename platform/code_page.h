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
// Decided at the first call and kept for the rest of the run.
std::string ActiveCodePage();

// Makes the next ActiveCodePage() decide again, from the locale as it is
// then: for tests that change the locale variables within one process.
// Windows's code page is the system's, fixed for the process.
void ForgetActiveCodePage();

}  // namespace platform

#endif  // QUILLON_PLATFORM_CODE_PAGE_H
