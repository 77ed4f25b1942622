#include "foundation/kal_allocator.h"

#include <cstring>
#include <new>

namespace {

bool IsShiftJisLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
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
    std::uint32_t n = 0;
    const unsigned char* from = reinterpret_cast<const unsigned char*>(src);
    while (*from != 0) {
        if (IsShiftJisLeadByte(*from)) {
            if (from[1] == 0 || n + 2 >= capacity) break;
            dest[n++] = static_cast<char>(from[0]);
            dest[n++] = static_cast<char>(from[1]);
            from += 2;
        } else {
            if (n + 1 >= capacity) break;
            dest[n++] = static_cast<char>(*from++);
        }
    }
    dest[n] = '\0';
    return dest;
}
