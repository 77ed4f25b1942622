/*
 * Appends pieces of JSON text to a string the caller owns and never clears: escaped strings,
 * numbers that read back exactly, hexadecimal bytes, and a test for text that needs no escaping.
 * AppendString copies ASCII with JSON escapes. It copies a multi-byte sequence whole when
 * SequenceLength accepts it, and otherwise gives one U+FFFD per bad byte.
 */
#include "tool/json_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "foundation/kal_converter.h"

namespace json {

namespace {

const char kHexDigits[] = "0123456789abcdef";

// The length of the well-formed UTF-8 sequence at `bytes`, or 0 when none
// begins there.
std::size_t SequenceLength(const unsigned char* bytes, std::size_t left) {
    // The lead byte fixes the length: 0xC0, 0xC1 and 0xF5 to 0xFF never start a sequence. The
    // continuation bytes are checked by IsWellFormedUtf8 over exactly that length.
    const unsigned char lead = bytes[0];
    std::size_t length = 0;
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text is not accepted. Example: "\xE2\x82" at the end
    // leaves 2 bytes where 3 are needed.
    if (length > left) return 0;
    return KalConverter::IsWellFormedUtf8(reinterpret_cast<const char*>(bytes),
                                          length)
               ? length
               : 0;
}

}  // namespace

void AppendString(std::string& out, const char* bytes, std::size_t count) {
    const unsigned char* at = reinterpret_cast<const unsigned char*>(bytes);
    out += '"';
    std::size_t i = 0;
    while (i < count) {
        const unsigned char byte = at[i];
        if (byte >= 0x80) {
            const std::size_t length = SequenceLength(at + i, count - i);
            // Only one byte is replaced, and the next is examined again. So "\xE2\x82" at the end
            // gives two U+FFFD, since 0x82 cannot lead either.
            if (length == 0) {
                out += "\xEF\xBF\xBD";  // U+FFFD
                ++i;
            } else {
                out.append(bytes + i, length);
                i += length;
            }
            continue;
        }
        switch (byte) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (byte < 0x20) {
                    out += "\\u00";
                    out += kHexDigits[byte >> 4];
                    out += kHexDigits[byte & 0x0F];
                } else {
                    out += static_cast<char>(byte);
                }
        }
        ++i;
    }
    out += '"';
}

void AppendNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char text[32];
    // Fifteen digits give the short form of most numbers; seventeen always
    // read back exactly.
    for (int digits = 15; digits <= 17; ++digits) {
        // %g may give an exponent form such as 1e+20, which JSON accepts. If no width up to 17
        // reads back equal, the 17-digit text is kept. Example: 0.1 stops at 15 digits as "0.1".
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    out += text;
}

void AppendHex(std::string& out, const unsigned char* bytes,
               std::size_t count) {
    // Two characters per byte, for example 0x0A as "0a".
    out.reserve(out.size() + 2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        out += kHexDigits[bytes[i] >> 4];
        out += kHexDigits[bytes[i] & 0x0F];
    }
}

bool IsPlainText(const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        // Tab, form feed and other control bytes are rejected here, although AppendString could
        // escape them. This sends such text to a hex field instead.
        if (byte < 0x20 && byte != '\n' && byte != '\r') return false;
    }
    return KalConverter::IsWellFormedUtf8(bytes, count);
}

}  // namespace json
