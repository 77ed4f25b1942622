#include "tool/control_bytes.h"

#include <cstdint>
#include <cstring>

bool HasTerminalControl(const char* text, std::size_t length) {
    // Eight bytes at a time: every path the walk examines is checked. A
    // byte below 0x20 borrows when 0x20 is taken from it, and had its top
    // bit clear before.
    constexpr std::uint64_t kSpaces = 0x2020202020202020ull;
    constexpr std::uint64_t kTopBits = 0x8080808080808080ull;
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text + i, 8);
        if (((word - kSpaces) & ~word & kTopBits) != 0) break;
    }
    for (; i < length; ++i) {
        if (static_cast<unsigned char>(text[i]) < 0x20) return true;
    }
    return false;
}

std::string EscapeTerminalControl(const char* text, std::size_t length) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20) {
            out += "\\x";
            out += kDigits[byte >> 4];
            out += kDigits[byte & 0x0F];
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}
