/*
 * Converts code-page names to UTF-8 by way of UTF-16 and opens files by converting UTF-8 name and
 * mode to UTF-16 for _wfopen.
 */
#include "platform/file_open.h"

#include <windows.h>

#include <cerrno>
#include <string>

#include "platform/wide_text_win32.h"

namespace platform {

bool FileNamesAreUtf8() { return true; }

std::string FileNameFromCodePage(const std::string& bytes) {
    if (bytes.empty()) return bytes;
    const int size = static_cast<int>(bytes.size());
    const int units =
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    // The first call only measures; zero reports a failed conversion, which yields the empty name.
    if (units <= 0) return std::string();
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, &wide[0], units);
    // Converts all `units` UTF-16 units, which need not match the byte count: two bytes of a
    // double-byte code page give one unit.
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units,
                                           nullptr, 0, nullptr, nullptr);
    if (length <= 0) return std::string();
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, &utf8[0], length,
                        nullptr, nullptr);
    return utf8;
}

std::FILE* OpenFile(const char* name, const char* mode) {
    std::wstring wideName;
    std::wstring wideMode;
    if (!Utf8ToWide(name, wideName) || !Utf8ToWide(mode, wideMode)) {
        // A name or mode that is not UTF-8 returns null with errno set to EINVAL.
        errno = EINVAL;
        return nullptr;
    }
    return _wfopen(wideName.c_str(), wideMode.c_str());
}

}  // namespace platform
