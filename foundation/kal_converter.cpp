#include "foundation/kal_converter.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/kal_allocator.h"
#include "platform/ansi_text.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// The number of bytes of the sequence that `lead` starts.
int SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xE0) return 2;  // continuation bytes and 0xC0/0xC1 as well
    if (lead < 0xF0) return 3;
    if (lead < 0xF8) return 4;
    if (lead < 0xFC) return 5;
    return 6;
}

// The payload bits of the lead byte of a sequence of `length` bytes.
unsigned char LeadBits(unsigned char lead, int length) {
    static const unsigned char kMasks[] = {0,    0x7F, 0x1F, 0x0F,
                                           0x07, 0x03, 0x01};
    return static_cast<unsigned char>(lead & kMasks[length]);
}

// Eight bytes at once: true when none has its top bit set.
bool AllAscii8(const unsigned char* at) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return (word & 0x8080808080808080u) == 0;
}

}  // namespace

char16_t* KalConverter::Utf8ToWide(char16_t* wide, const char* utf8) {
    if (wide == nullptr || utf8 == nullptr) return nullptr;
    const unsigned char* in = reinterpret_cast<const unsigned char*>(utf8);
    char16_t* out = wide;
    while (*in != 0) {
        const int length = SequenceLength(*in);
        std::uint32_t value = LeadBits(*in, length);
        int taken = 1;
        while (taken < length && in[taken] != 0) {
            value = (value << 6) | (in[taken] & 0x3Fu);
            ++taken;
        }
        in += taken;
        if (taken < length) {  // cut short by the terminator
            *out++ = kReplacement;
            break;
        }
        if (value <= 0xFFFF) {
            *out++ = static_cast<char16_t>(value);
            // A zero unit ends the text for every later step.
            if (value == 0) return wide;
        } else if (value <= 0x10FFFF) {
            value -= 0x10000;
            *out++ = static_cast<char16_t>(0xD800 + (value >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + (value & 0x3FF));
        } else {
            *out++ = kReplacement;
        }
    }
    *out = 0;
    return wide;
}

char* KalConverter::Utf8ToAnsi(const char* utf8) {
    if (utf8 == nullptr) return nullptr;
    const std::size_t length = std::strlen(utf8);
    // Most texts of a report are ASCII names and numbers: those, and UTF-8
    // that a UTF-8 code page keeps, are copied without the round trip
    // through 16-bit text.
    if (platform::ActiveCodePageKeeps(utf8, length)) {
        char* result = KalAllocator::AllocateText(2 * length + 2);
        std::memcpy(result, utf8, length);
        return result;
    }
    std::unique_ptr<char16_t[]> wide(new char16_t[length + 1]());
    Utf8ToWide(wide.get(), utf8);
    const std::string converted = platform::WideToActiveCodePage(wide.get());

    // 2L + 2 bytes hold every text in code page 932 or UTF-8; a code page
    // with longer sequences (GB18030) gets the room it needs.
    std::size_t size = 2 * length + 2;
    if (converted.size() + 1 > size) size = converted.size() + 1;
    char* result = KalAllocator::AllocateText(size);
    std::memcpy(result, converted.data(), converted.size());
    return result;
}

bool KalConverter::IsWellFormedUtf8(const char* bytes, std::size_t count) {
    if (bytes == nullptr) return count == 0;
    const unsigned char* in = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char* const end = in + count;
    while (in != end) {
        // Stream contents are mostly ASCII: skip it a word at a time.
        while (end - in >= 8 && AllAscii8(in)) in += 8;
        if (in == end) break;
        const unsigned char lead = *in;
        if (lead < 0x80) {
            ++in;
            continue;
        }
        // The lead byte fixes the length and the range of the first
        // continuation byte, which is what shuts out overlong forms (E0, F0),
        // surrogates (ED) and values beyond U+10FFFF (F4).
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;  // a continuation byte, C0, C1 or F5-FF
        }
        if (static_cast<std::size_t>(end - in) < length) return false;
        if (in[1] < low || in[1] > high) return false;
        for (std::size_t k = 2; k < length; ++k) {
            if ((in[k] & 0xC0) != 0x80) return false;
        }
        in += length;
    }
    return true;
}
