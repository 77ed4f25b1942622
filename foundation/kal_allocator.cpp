#include "foundation/kal_allocator.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/code_page.h"

namespace {

bool IsShiftJisLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

bool IsUtf8Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Bytes of the character that starts at `from` (at least 1, never past the
// terminator). Shift-JIS: a lead byte and the byte after it. UTF-8: a lead
// byte and the continuation bytes it announces; a stray or incomplete
// sequence counts byte by byte, so that it never swallows what follows.
// Other code pages: one byte.
std::size_t CharacterLength(const unsigned char* from, bool shiftJis,
                            bool utf8) {
    if (shiftJis) {
        return IsShiftJisLeadByte(from[0]) && from[1] != 0 ? 2 : 1;
    }
    if (!utf8) return 1;
    std::size_t length = 1;
    if (from[0] >= 0xC2 && from[0] <= 0xDF) {
        length = 2;
    } else if (from[0] >= 0xE0 && from[0] <= 0xEF) {
        length = 3;
    } else if (from[0] >= 0xF0 && from[0] <= 0xF4) {
        length = 4;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (!IsUtf8Continuation(from[i])) return 1;
    }
    return length;
}

}  // namespace

char* KalAllocator::AllocateText(std::size_t size) {
    char* text = static_cast<char*>(::operator new(size));
    std::memset(text, 0, size);
    return text;
}

char* KalAllocator::Duplicate(const char* text) {
    if (text == nullptr) return nullptr;
    const std::size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(::operator new(size));
    std::memcpy(copy, text, size);
    return copy;
}

char* KalAllocator::CopyBounded(char* dest, const char* src,
                                std::uint32_t capacity) {
    if (dest == nullptr || src == nullptr) return nullptr;
    if (capacity == 0) return dest;

    // A text that fits is copied as it is, whatever its bytes: a name or a
    // password is never changed on its way into a field.
    const std::size_t length = std::strlen(src);
    if (length < capacity) {
        std::memcpy(dest, src, length + 1);
        return dest;
    }

    // Only a cut needs to know where the characters of the active code page
    // end.
    const std::string codePage = platform::ActiveCodePage();
    const bool shiftJis = codePage == "windows-932";
    const bool utf8 = codePage == "UTF-8";
    std::uint32_t n = 0;
    const unsigned char* from = reinterpret_cast<const unsigned char*>(src);
    while (*from != 0) {
        const std::size_t size = CharacterLength(from, shiftJis, utf8);
        if (n + size >= capacity) break;
        std::memcpy(dest + n, from, size);
        n += static_cast<std::uint32_t>(size);
        from += size;
    }
    dest[n] = '\0';
    return dest;
}
