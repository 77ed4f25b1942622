// wide_text_win32.h - UTF-8 to UTF-16 for the wide-character calls of the
// Windows files of this folder.
#ifndef QUILLON_PLATFORM_WIDE_TEXT_WIN32_H
#define QUILLON_PLATFORM_WIDE_TEXT_WIN32_H

#include <string>

namespace platform {

// The UTF-8 text as UTF-16; false when it is not UTF-8.
bool Utf8ToWide(const std::string& utf8, std::wstring& wide);

}  // namespace platform

#endif  // QUILLON_PLATFORM_WIDE_TEXT_WIN32_H
