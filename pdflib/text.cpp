/*
 * Converts PDF byte strings to UTF-8. Text strings are read by their byte order mark (UTF-16BE or
 * UTF-8), or else as PDFDocEncoding; names stay as they are when they are valid UTF-8 and are
 * otherwise read byte by byte as Latin-1. NextUtf8 decodes one sequence for both validation and
 * re-encoding, and AppendUtf8 writes each code point, turning out-of-range values and surrogates
 * into U+FFFD. The file also lowers ASCII letters and prints doubles in shortest fixed notation.
 */
#include "pdflib/text.h"

#include <charconv>
#include <cmath>

namespace pdflib {

namespace {

const unsigned long kReplacement = 0xFFFD;

// PDFDocEncoding where it differs from Latin-1: 0x18-0x1F and 0x80-0xA0.
// Zero marks a byte the encoding leaves undefined.
const unsigned short kLow[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9,
                                0x02DD, 0x02DB, 0x02DA, 0x02DC};
const unsigned short kHigh[33] = {
    0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039,
    0x203A, 0x2212, 0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A,
    0x2122, 0xFB01, 0xFB02, 0x0141, 0x0152, 0x0160, 0x0178, 0x017D, 0x0131,
    0x0142, 0x0153, 0x0161, 0x017E, 0,      0x20AC};

// Bytes outside both tables map to themselves as in Latin-1, and so does a byte whose kHigh entry
// is zero.
unsigned long PdfDocCodePoint(unsigned char byte) {
    if (byte >= 0x18 && byte <= 0x1F) return kLow[byte - 0x18];
    if (byte >= 0x80 && byte <= 0xA0) {
        const unsigned short mapped = kHigh[byte - 0x80];
        return mapped == 0 ? byte : mapped;
    }
    return byte;
}

// Decodes one UTF-8 sequence at `i`; returns its code point and advances
// `i`, or returns U+FFFD and advances one byte when it is malformed.
unsigned long NextUtf8(const std::string& s, std::size_t& i) {
    // E2 82 AC builds cp 0x2, then 0x82, then 0x20AC, which clears min 0x800 and moves i by three.
    // C0 80 gives 0, below min 0x80: an overlong form, returned as U+FFFD.
    const auto b0 = static_cast<unsigned char>(s[i]);
    int extra = 0;
    unsigned long cp = 0;
    unsigned long min = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1Fu;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0Fu;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07u;
        min = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // The whole sequence must lie inside s; a truncated one advances a single byte, so the bytes
    // after it are decoded on their own.
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b =
            static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

}  // namespace

void AppendUtf8(std::string& out, unsigned long cp) {
    // For example, 0x20AC takes the three-byte branch and writes E2 82 AC.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsValidUtf8(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t before = i;
        if (NextUtf8(bytes, i) == kReplacement) {
            // A literal U+FFFD (EF BF BD) is valid; a malformed byte is not.
            if (i - before != 3) return false;
        }
    }
    return true;
}

std::string DecodeTextString(const std::string& bytes) {
    std::string out;
    const std::size_t n = bytes.size();
    if (n >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
        static_cast<unsigned char>(bytes[1]) == 0xFF) {
        std::size_t i = 2;
        while (i + 1 < n) {
            unsigned long unit = (static_cast<unsigned long>(
                                      static_cast<unsigned char>(bytes[i]))
                                  << 8) |
                                 static_cast<unsigned char>(bytes[i + 1]);
            i += 2;
            unsigned long cp = unit;
            // A high surrogate combines with a following low one: D83D DE00 gives 0x10000 + (0x3D
            // << 10) + 0x200 = 0x1F600. When the next unit is not a low surrogate, only the high
            // one becomes U+FFFD, and the next unit is read again on its own.
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                if (i + 1 < n) {
                    const unsigned long low =
                        (static_cast<unsigned long>(
                             static_cast<unsigned char>(bytes[i]))
                         << 8) |
                        static_cast<unsigned char>(bytes[i + 1]);
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        cp = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                        i += 2;
                    } else {
                        cp = kReplacement;
                    }
                } else {
                    cp = kReplacement;
                }
            } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                cp = kReplacement;
            }
            AppendUtf8(out, cp);
        }
        if (i < n) AppendUtf8(out, kReplacement);  // odd last byte
        return out;
    }
    // The UTF-8 mark is dropped, and malformed bytes become U+FFFD one byte at a time.
    if (n >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
        static_cast<unsigned char>(bytes[1]) == 0xBB &&
        static_cast<unsigned char>(bytes[2]) == 0xBF) {
        std::size_t i = 3;
        while (i < n) {
            AppendUtf8(out, NextUtf8(bytes, i));
        }
        return out;
    }
    for (const char c : bytes) {
        AppendUtf8(out, PdfDocCodePoint(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string NameToUtf8(const std::string& bytes) {
    // A name can hold no zero byte (ISO 32000): one here was a stray '#'.
    std::string name = bytes;
    for (char& c : name) {
        if (c == '\0') c = '#';
    }
    if (IsValidUtf8(name)) return name;
    // Each byte becomes at most two UTF-8 bytes, hence the reserve.
    std::string out;
    out.reserve(name.size() * 2);
    for (const char c : name) AppendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

// Only A-Z change, whatever the locale.
char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string AsciiLowered(std::string text) {
    for (char& c : text) c = AsciiLower(c);
    return text;
}

std::string ShortestDecimal(double value) {
    // Negative zero also compares equal here and prints 0.
    if (value == 0.0) return "0";
    if (std::isnan(value)) return "0";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[400];
    // Fixed format with no precision gives the shortest digits that read back to the same double,
    // so 0.1 prints as 0.1 and 1e20 as twenty-one digits.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::fixed);
    if (result.ec != std::errc()) return "0";
    return std::string(buffer, result.ptr);
}

}  // namespace pdflib
