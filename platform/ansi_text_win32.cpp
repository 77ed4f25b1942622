// Conversion into the active code page through the system.
#include <windows.h>

#include <string>

#include "platform/ansi_text.h"

namespace platform {

std::string WideToActiveCodePage(const char16_t* wide) {
    if (wide == nullptr) return std::string();
    const LPCWCH source = reinterpret_cast<LPCWCH>(wide);
    // WC_COMPOSITECHECK is refused for UTF-8; that code page takes no
    // flags.
    const DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_COMPOSITECHECK;
    const int needed = WideCharToMultiByte(CP_ACP, flags, source, -1, nullptr,
                                           0, nullptr, nullptr);
    if (needed <= 1) return std::string();
    std::string out(static_cast<std::size_t>(needed), '\0');
    const int written = WideCharToMultiByte(CP_ACP, flags, source, -1, &out[0],
                                            needed, nullptr, nullptr);
    if (written <= 0) return std::string();
    out.resize(static_cast<std::size_t>(written) - 1);  // without the NUL
    return out;
}

bool ActiveCodePageKeeps(const char* utf8, std::size_t length) {
    // Every ANSI code page holds ASCII as it is; other text is converted.
    for (std::size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(utf8[i]) >= 0x80) return false;
    }
    return true;
}

}  // namespace platform
