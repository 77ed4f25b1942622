// kal_converter.h - text conversion: UTF-8 from the PDF library into 16-bit
// wide text and into the active code page for printing.
#ifndef QUILLON_FOUNDATION_KAL_CONVERTER_H
#define QUILLON_FOUNDATION_KAL_CONVERTER_H

#include <cstddef>

#include "foundation/kal_object.h"

class KalConverter : public virtual KalObject {
public:
    KalConverter() = delete;  // static operations only

    // Decodes `utf8` (up to its first zero byte, L bytes) into `wide`, which
    // must hold L + 1 units, and ends it with a zero unit. Lenient: the
    // sequence length comes from the lead byte alone and the low six bits
    // of each following byte are used whatever its top bits. A sequence
    // beyond U+FFFF becomes a surrogate pair, one beyond U+10FFFF the
    // replacement character U+FFFD; no sequence yields more units than it
    // has bytes. A sequence cut short by the terminator yields U+FFFD and
    // nothing after the terminator is read. Returns `wide`, or null (writing
    // nothing) when either argument is null.
    static char16_t* Utf8ToWide(char16_t* wide, const char* utf8);

    // A new heap text (release with the global operator delete) holding
    // `utf8` converted into the active code page, zero-filled beyond the
    // text. Its size is 2L + 2 bytes, or more when a code page needs more
    // bytes per character than that leaves room for. Null for null.
    static char* Utf8ToAnsi(const char* utf8);

    // True when the `count` bytes at `bytes` are well-formed UTF-8 (ISO/IEC
    // 10646, RFC 3629): no stray continuation byte, no sequence cut short,
    // no overlong form, no surrogate, nothing beyond U+10FFFF. Zero bytes
    // count as characters. Checks without copying, for data of any size.
    static bool IsWellFormedUtf8(const char* bytes, std::size_t count);
};

#endif  // QUILLON_FOUNDATION_KAL_CONVERTER_H
