#include "tool/last_key.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/kal_allocator.h"
#include "tool/control_bytes.h"
#include "tool/quillon.h"

namespace {

// Room kept at the end of lastKey for the type and length suffixes, so that
// an error report always shows them, even after a cut path.
constexpr std::size_t kSuffixRoom = 32;

}  // namespace

void LastKeyRecorder::Record(const char* path, std::size_t length) {
    // The path as shown: bytes below 0x20 (a name's or string's, when the
    // path came from a value) written escaped.
    std::string escaped;
    if (HasTerminalControl(path, length)) {
        escaped = EscapeTerminalControl(path, length);
        path = escaped.c_str();
        length = escaped.size();
    }
    if (length < kLastKeySize - kSuffixRoom) {
        std::memcpy(lastKey, path, length + 1);
        length_ = length;
        return;
    }
    KalAllocator::CopyBounded(
        lastKey, path,
        static_cast<std::uint32_t>(kLastKeySize - kSuffixRoom - 3));
    std::strcat(lastKey, "...");
    length_ = std::strlen(lastKey);
}

// Written by hand: it runs for every path examined, where a formatted print
// cost a third of the walk.
void LastKeyRecorder::Append(char open, int value, char close) {
    char digits[16];
    std::size_t count = 0;
    // Through 64 bits, so that the most negative int has a magnitude too.
    std::int64_t rest = value;
    const bool negative = rest < 0;
    if (negative) rest = -rest;
    do {
        digits[count++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    // The suffix room always holds " (-2147483648)" and " [...]".
    char* out = lastKey + length_;
    *out++ = ' ';
    *out++ = open;
    if (negative) *out++ = '-';
    while (count > 0) *out++ = digits[--count];
    *out++ = close;
    *out = '\0';
    length_ = static_cast<std::size_t>(out - lastKey);
}

std::size_t LastKeyLength(const char* path) {
    const void* end = std::memchr(path, '\0', kLastKeySize - 1);
    return end != nullptr
               ? static_cast<std::size_t>(static_cast<const char*>(end) - path)
               : kLastKeySize - 1;
}
