/*
 * Converts text between UTF-8, UTF-16 in either byte order and platform code pages for
 * PDF_convert_to_unicode. ConvertToUnicode reads the option list into an output form and a BOM
 * policy. It then either copies ASCII-only UTF-8 through unchanged, or decodes the whole input
 * into code points and encodes them again with AppendUtf8 or AppendUtf16. Each decoder raises a
 * value error on malformed input instead of substituting characters, and reports through a bool
 * reference whether it consumed a leading BOM.
 */
#include "pdflib/unicode_conversion.h"

#include <cstring>

#include "pdflib/errors.h"
#include "pdflib/option_list.h"
#include "pdflib/pdflib.h"
#include "pdflib/text.h"
#include "platform/code_page_conversion.h"

namespace pdflib {

using platform::IsKnownCodePage;
using platform::IsUtf8Name;
using platform::ToCodePoints;

namespace {

// Without a BOM, FromBom reads big-endian; Big and Little still consume a BOM that agrees with
// them.
enum class Utf16Order { Big, Little, FromBom };
// None never writes a BOM and Add always does; Keep writes one only when the input had one, and
// Optimize only when some code point is 0x80 or above.
enum class Bom { None, Add, Keep, Optimize };
enum class Output { Utf8, Utf16Be, Utf16Le };

// Declared noreturn, so a failed check ends that path of the caller.
[[noreturn]] void BadText(const std::string& format, const std::string& why) {
    Raise(PDF_ValueError, PDF_E_BAD_TEXT,
          "The input is not valid " + format + " text: " + why);
}

bool IsUtf16Format(const std::string& lowered) {
    return lowered == "utf16" || lowered == "utf16be" || lowered == "utf16le";
}

// Decodes UTF-8 strictly; `hadBom` tells whether a BOM led it.
std::u32string DecodeUtf8(const std::string& input, bool& hadBom) {
    std::size_t start = 0;
    // The BOM is cut off before validation; hadBom is only ever set to true, never cleared, so the
    // caller must start it false.
    if (input.size() >= 3 && input.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        hadBom = true;
        start = 3;
    }
    const std::string body = input.substr(start);
    if (!IsValidUtf8(body)) BadText("utf8", "a malformed UTF-8 sequence");
    std::u32string points;
    if (!ToCodePoints(body, "UTF-8", points)) {
        BadText("utf8", "a malformed UTF-8 sequence");
    }
    return points;
}

std::u32string DecodeUtf16(const std::string& input, Utf16Order order,
                           bool& hadBom) {
    // Checked before any BOM handling, so a three-byte input fails even when it starts with FE FF.
    if (input.size() % 2 != 0) BadText("UTF-16", "an odd number of bytes");
    std::size_t i = 0;
    bool big = order != Utf16Order::Little;
    if (input.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(input[0]);
        const auto b1 = static_cast<unsigned char>(input[1]);
        const bool bomBig = b0 == 0xFE && b1 == 0xFF;
        const bool bomLittle = b0 == 0xFF && b1 == 0xFE;
        // A BOM that contradicts a fixed order is not consumed: with Big, FF FE decodes as the
        // character U+FFFE, and with Little, FE FF does too.
        if ((bomBig && order != Utf16Order::Little) ||
            (bomLittle && order != Utf16Order::Big)) {
            hadBom = true;
            big = bomBig;
            i = 2;
        }
    }
    std::u32string out;
    auto unitAt = [&](std::size_t k) {
        const auto a = static_cast<unsigned char>(input[k]);
        const auto b = static_cast<unsigned char>(input[k + 1]);
        return big ? static_cast<char32_t>((a << 8) | b)
                   : static_cast<char32_t>((b << 8) | a);
    };
    while (i < input.size()) {
        char32_t unit = unitAt(i);
        i += 2;
        // A low surrogate is consumed below when it follows a high one, so meeting one here means
        // it stands alone.
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            BadText("UTF-16", "an unpaired low surrogate");
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i >= input.size()) BadText("UTF-16", "an unpaired surrogate");
            const char32_t low = unitAt(i);
            if (low < 0xDC00 || low > 0xDFFF) {
                BadText("UTF-16", "an unpaired high surrogate");
            }
            i += 2;
            // For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        out += unit;
    }
    return out;
}

void AppendUtf16(std::string& out, char32_t cp, bool big) {
    auto put = [&](unsigned long unit) {
        const char hi = static_cast<char>((unit >> 8) & 0xFF);
        const char lo = static_cast<char>(unit & 0xFF);
        if (big) {
            out += hi;
            out += lo;
        } else {
            out += lo;
            out += hi;
        }
    };
    // This is the reverse of the decoder's sum: 0x1F600 gives v = 0xF600, so the units are D800 +
    // 0x3D = D83D and DC00 + 0x200 = DE00.
    if (cp >= 0x10000) {
        const unsigned long v = cp - 0x10000;
        put(0xD800 + (v >> 10));
        put(0xDC00 + (v & 0x3FF));
    } else {
        put(cp);
    }
}

// Looks at 64 bytes at a time, so that binary data fails early.
bool IsAscii(const char* bytes, std::size_t count) {
    std::size_t i = 0;
    while (i < count) {
        // A block ends at i + 64 or at count, whichever is nearer. The OR of a block reaches 0x80
        // exactly when some byte in it does.
        const std::size_t end = count - i < 64 ? count : i + 64;
        unsigned char any = 0;
        for (; i < end; ++i) any |= static_cast<unsigned char>(bytes[i]);
        if (any >= 0x80) return false;
    }
    return true;
}

// True when the low byte of the short 1 is stored first; "utf16" output follows this host order.
bool LittleEndianHost() {
    const unsigned short one = 1;
    unsigned char first = 0;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

}  // namespace

std::size_t TerminatedLength(const std::string& inputFormat, const char* text) {
    if (IsUtf16Format(AsciiLowered(inputFormat))) {
        // Steps by whole units from the start, so a zero byte inside a unit such as 41 00 does not
        // end the count. The result is in bytes, without the closing 00 00.
        std::size_t n = 0;
        while (text[n] != '\0' || text[n + 1] != '\0') n += 2;
        return n;
    }
    return std::strlen(text);
}

std::string ConvertToUnicode(const std::string& inputFormat,
                             const std::string& input, const char* optlist) {
    Output output = Output::Utf8;
    Bom bom = Bom::None;
    // Options apply in order, so a later outputformat or bom overrides an earlier one. Values are
    // compared lowered, but messages quote them as written.
    for (const Option& option : ParseOptionList(optlist)) {
        const std::string value = AsciiLowered(option.Value());
        if (option.Is("outputformat")) {
            if (value == "utf8") {
                output = Output::Utf8;
            } else if (value == "utf16") {
                output = LittleEndianHost() ? Output::Utf16Le : Output::Utf16Be;
            } else if (value == "utf16be") {
                output = Output::Utf16Be;
            } else if (value == "utf16le") {
                output = Output::Utf16Le;
            } else {
                Raise(PDF_ValueError, PDF_E_FORMAT_UNKNOWN,
                      "Unknown output format " + Quote(option.Value()));
            }
        } else if (option.Is("bom")) {
            if (value == "none") {
                bom = Bom::None;
            } else if (value == "add") {
                bom = Bom::Add;
            } else if (value == "keep") {
                bom = Bom::Keep;
            } else if (value == "optimize") {
                bom = Bom::Optimize;
            } else {
                Raise(PDF_ValueError, PDF_E_OPTION_VALUE,
                      "Invalid value " + Quote(option.Value()) +
                          " of the option 'bom'");
            }
        } else {
            UnknownOption(option, "PDF_convert_to_unicode");
        }
    }

    const std::string format = AsciiLowered(inputFormat);
    const bool utf8Input = format == "utf8" || IsUtf8Name(format);
    if (utf8Input && output == Output::Utf8) {
        // ASCII text, such as most stream contents, comes out as it went
        // in: no decoding and encoding again, byte by byte.
        const std::size_t start =
            input.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
        // Non-ASCII UTF-8 falls through to full decoding, which validates it. Optimize writes no
        // BOM here, as the full path would for all-ASCII text.
        if (IsAscii(input.data() + start, input.size() - start)) {
            const bool writeBom =
                bom == Bom::Add || (bom == Bom::Keep && start == 3);
            std::string out;
            out.reserve(input.size() - start + 3);
            if (writeBom) out += "\xEF\xBB\xBF";
            out.append(input, start, std::string::npos);
            return out;
        }
    }
    bool hadBom = false;
    std::u32string points;
    if (utf8Input) {
        points = DecodeUtf8(input, hadBom);
    } else if (format == "utf16") {
        points = DecodeUtf16(input, Utf16Order::FromBom, hadBom);
    } else if (format == "utf16be") {
        points = DecodeUtf16(input, Utf16Order::Big, hadBom);
    } else if (format == "utf16le") {
        points = DecodeUtf16(input, Utf16Order::Little, hadBom);
    } else if (IsKnownCodePage(inputFormat)) {
        if (!ToCodePoints(input, inputFormat, points)) {
            BadText(inputFormat,
                    "a byte sequence the code page does not define");
        }
        // A leading U+FEFF from a code page is treated as a BOM and removed, so that Keep can
        // write it back.
        if (!points.empty() && points[0] == 0xFEFF) {
            hadBom = true;
            points.erase(0, 1);
        }
    } else {
        Raise(PDF_ValueError, PDF_E_FORMAT_UNKNOWN,
              "Unknown input format " + Quote(inputFormat));
    }

    bool nonAscii = false;
    for (const char32_t cp : points) nonAscii = nonAscii || cp >= 0x80;
    // With bom=optimize, "abc" gets no BOM but "é" does; with bom=keep, only input that began with
    // a BOM gets one.
    const bool writeBom = bom == Bom::Add || (bom == Bom::Keep && hadBom) ||
                          (bom == Bom::Optimize && nonAscii);
    std::string out;
    if (output == Output::Utf8) {
        if (writeBom) out += "\xEF\xBB\xBF";
        for (const char32_t cp : points) AppendUtf8(out, cp);
    } else {
        const bool big = output == Output::Utf16Be;
        if (writeBom) AppendUtf16(out, 0xFEFF, big);
        for (const char32_t cp : points) AppendUtf16(out, cp, big);
    }
    return out;
}

}  // namespace pdflib
