#include "platform/uncombining_ranges.h"

namespace platform {

namespace {

// Blocks of letters and symbols, cut short of their combining marks: ASCII,
// Latin-1 to the spacing modifier letters (the combining diacritical marks
// begin at U+0300), CJK symbols before U+302A, hiragana before the
// combining sound marks U+3099 and U+309A, katakana, the CJK ideographs,
// Hangul syllables and the halfwidth and fullwidth forms.
constexpr CodePointRange kRanges[] = {
    {0x0000, 0x02FF}, {0x3000, 0x3029}, {0x3041, 0x3096},
    {0x309B, 0x30FF}, {0x4E00, 0x9FFF}, {0xAC00, 0xD7A3},
    {0xFF01, 0xFFEE},
};

}  // namespace

const CodePointRange* UncombiningRanges(int& count) {
    count = static_cast<int>(sizeof kRanges / sizeof kRanges[0]);
    return kRanges;
}

bool KnownUncombining(char32_t c) {
    for (const CodePointRange& range : kRanges) {
        if (c < range.first) return false;
        if (c <= range.last) return true;
    }
    return false;
}

}  // namespace platform
