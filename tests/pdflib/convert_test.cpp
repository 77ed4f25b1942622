// PDF_convert_to_unicode: formats, BOM handling, invalid input.
#include <gtest/gtest.h>

#include "test_documents.h"

namespace pdflibtest {
namespace {

// One conversion case. The string fields let input and expected output hold embedded NUL bytes.
struct ConvertCase {
    const char* format;
    std::string input;
    const char* options;
    std::string output;
};

// The explicit size makes embedded NULs count as input. The result is built from the returned
// pointer and the length reported back, not by scanning for a terminator.
std::string Convert(PDF* p, const char* format, const std::string& input,
                    const char* options) {
    int length = -1;
    const char* out = PDF_convert_to_unicode(p, format, input.data(),
                                             static_cast<int>(input.size()),
                                             &length, options);
    return std::string(out, static_cast<std::size_t>(length));
}

TEST(Convert, Formats) {
    Library lib;
    const std::string sjis = "\x93\xfa\x96\x7b";  // 日本 in code page 932
    const std::string nihon = "\xe6\x97\xa5\xe6\x9c\xac";
    // On BOMs: with optimize, a BOM is added only for output that is not pure ASCII. With keep, an
    // input BOM survives, with add one is always written, and with no bom option an input BOM is
    // dropped. A UTF-16 input without a BOM reads as big-endian, so 00 41 gives A.
    const ConvertCase cases[] = {
        {"utf8", "abc", "", "abc"},
        {"utf8", "abc", "outputformat=utf8", "abc"},
        {"utf8", "abc", "bom=optimize", "abc"},  // ASCII needs no BOM
        {"utf8", "\xc3\xa9", "bom=optimize", "\xEF\xBB\xBF\xc3\xa9"},
        {"cp932", sjis, "outputformat=utf8", nihon},
        {"cp932", sjis, "outputformat=utf8 bom=optimize",
         "\xEF\xBB\xBF" + nihon},
        {"cp932", "abc", "outputformat=utf8 bom=optimize", "abc"},
        {"windows-932", sjis, "", nihon},
        {"utf8",
         "\xEF\xBB\xBF"
         "a",
         "", "a"},
        {"utf8",
         "\xEF\xBB\xBF"
         "a",
         "bom=keep",
         "\xEF\xBB\xBF"
         "a"},
        {"utf8", "a", "bom=keep", "a"},
        {"utf8", "a", "bom=add",
         "\xEF\xBB\xBF"
         "a"},
        {"utf8", "\xc3\xa9", "outputformat=utf16be",
         std::string("\x00\xe9", 2)},
        {"utf8", "\xc3\xa9", "outputformat=utf16le bom=add",
         std::string("\xff\xfe\xe9\x00", 4)},
        {"utf8", "\xf0\x9f\x98\x80", "outputformat=utf16be",
         std::string("\xd8\x3d\xde\x00", 4)},
        {"utf16", std::string("\xff\xfe\x41\x00", 4), "", "A"},
        {"utf16", std::string("\x00\x41", 2), "", "A"},
        {"utf16le", std::string("\x41\x00", 2), "", "A"},
        {"utf16be", std::string("\xd8\x3d\xde\x00", 4), "", "\xf0\x9f\x98\x80"},
        {"windows-1252", "\x80", "", "\xe2\x82\xac"},
        {"utf8", std::string("a\0b", 3), "", std::string("a\0b", 3)},
    };
    // The failure message names the format and the options of the failing case.
    for (const ConvertCase& c : cases) {
        EXPECT_EQ(Convert(lib, c.format, c.input, c.options), c.output)
            << c.format << " " << c.options;
    }
}

TEST(Convert, TerminatedInput) {
    Library lib;
    int length = -1;
    // A length of 0 means the input is NUL-terminated, so "hello" is read up to its terminator and
    // gives length 5.
    const char* out =
        PDF_convert_to_unicode(lib, "utf8", "hello", 0, &length, "");
    EXPECT_EQ(length, 5);
    EXPECT_STREQ(out, "hello");
    // For UTF-16 the terminator is a two-byte zero unit, so the first 00 byte does not end the
    // input. 00 41 00 00 gives one character.
    const char utf16[] = {'\x00', 'A', '\x00', '\x00'};
    out = PDF_convert_to_unicode(lib, "utf16be", utf16, 0, &length, "");
    EXPECT_EQ(length, 1);
    EXPECT_STREQ(out, "A");
}

TEST(Convert, InvalidInputGivesNoTextUnderReturnPolicy) {
    Library lib;
    // Under errorpolicy=return a failure returns a value instead of throwing, and leaves its
    // number for PDF_get_errnum.
    PDF_set_option(lib, "errorpolicy=return");
    // Each input is malformed for its format: stray bytes, a truncated sequence, an encoded
    // surrogate, an odd UTF-16 byte count, a high surrogate followed by a plain unit, a lone lead
    // byte, or an unknown format.
    const std::pair<const char*, std::string> bad[] = {
        {"utf8", "\xff\xfe binary"},
        {"utf8", "\xc3"},
        {"utf8", "\xed\xa0\x80"},  // an encoded surrogate
        {"utf16be", std::string("\x00\x41\x00", 3)},
        {"utf16be", std::string("\xd8\x3d\x00\x41", 4)},
        {"cp932", "\x81"},
        {"no-such-format", "abc"},
    };
    for (const auto& c : bad) {
        int length = -1;
        const char* out = PDF_convert_to_unicode(
            lib, c.first, c.second.data(), static_cast<int>(c.second.size()),
            &length, "outputformat=utf8");
        // A failed conversion yields an empty string with length 0, never a partial result.
        EXPECT_EQ(length, 0) << c.first;
        EXPECT_STREQ(out, "") << c.first;
        EXPECT_NE(PDF_get_errnum(lib), 0);
    }
    int length = -1;
    // An unknown output format and an invalid bom value are reported with distinct error numbers.
    PDF_convert_to_unicode(lib, "utf8", "a", 1, &length, "outputformat=latin1");
    EXPECT_EQ(PDF_get_errnum(lib), PDF_E_FORMAT_UNKNOWN);
    PDF_convert_to_unicode(lib, "utf8", "a", 1, &length, "bom=sometimes");
    EXPECT_EQ(PDF_get_errnum(lib), PDF_E_OPTION_VALUE);
}

TEST(Convert, InvalidInputRaisesUnderExceptionPolicy) {
    Library lib;
    int length = -1;
    try {
        // Under the default policy the same kind of bad input throws a ValueError. PDF_E_BAD_TEXT
        // is recorded, and length is still set to 0.
        PDF_convert_to_unicode(lib, "utf8", "\xff", 1, &length, "");
        FAIL();
    } catch (const LibraryError& e) {
        EXPECT_EQ(e.type, PDF_ValueError);
        EXPECT_EQ(PDF_get_errnum(lib), PDF_E_BAD_TEXT);
        EXPECT_EQ(length, 0);
    }
}

}  // namespace
}  // namespace pdflibtest
