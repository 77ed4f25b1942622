// The JSON pieces: escaping, numbers that read back, hexadecimal, and the
// test of what is shown as text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "tool/json_text.h"

namespace {

// Passing the size lets embedded NUL bytes through, and because the string starts empty each
// expected value is the whole literal, with both of its enclosing quotes.
std::string Quoted(const std::string& bytes) {
    std::string out;
    json::AppendString(out, bytes.data(), bytes.size());
    return out;
}

// The quote, the backslash and control bytes below 0x20 are escaped, while 0x7f and valid
// multi-byte UTF-8 pass unchanged. Each byte of a sequence that is not UTF-8 becomes one U+FFFD: a
// lone lead byte gives one, an encoded surrogate gives three, and the two-byte overlong form gives
// two.
TEST(JsonText, EscapesStrings) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"line\nbreak\r", "\"line\\nbreak\\r\""},
        {std::string("\t\b\f\x01\x1f\x7f", 6),
         "\"\\t\\b\\f\\u0001\\u001f\x7f\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"Gr\xC3\xBC\xC3\x9F"
         "e",
         "\"Gr\xC3\xBC\xC3\x9F"
         "e\""},
        {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
        // bytes that are not UTF-8 become U+FFFD, one each
        {"a\xFF"
         "b",
         "\"a\xEF\xBF\xBD"
         "b\""},
        {"\xC3", "\"\xEF\xBF\xBD\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    // The input is streamed after a failure so that the failing case can be told apart.
    for (const auto& c : cases) EXPECT_EQ(Quoted(c.in), c.out) << c.in;
}

TEST(JsonText, NumbersReadBackExactly) {
    for (const double value :
         {0.0, -0.0, 1.0, 612.0, -1.0, 0.1, 2.999, 1e-7, 123456789.125,
          1.7976931348623157e308, 5e-324, 0.30000000000000004}) {
        std::string out;
        json::AppendNumber(out, value);
        EXPECT_EQ(std::strtod(out.c_str(), nullptr), value) << out;
        EXPECT_EQ(out.find_first_of(" ,"), std::string::npos) << out;
    }
    // An integral value is written with no fraction or exponent: 612.0 gives "612".
    std::string out;
    json::AppendNumber(out, 612.0);
    EXPECT_EQ(out, "612");
    // JSON has no NaN or infinity, so each of them is written as null.
    for (const double value :
         {std::nan(""), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        std::string text;
        json::AppendNumber(text, value);
        EXPECT_EQ(text, "null");
    }
}

// AppendHex writes two lowercase digits for each byte, keeping the leading zero: 0x00 gives "00"
// and 0xab gives "ab".
TEST(JsonText, HexAndPlainText) {
    std::string hex;
    const unsigned char bytes[] = {0x00, 0x7f, 0xab, 0xff};
    json::AppendHex(hex, bytes, sizeof bytes);
    EXPECT_EQ(hex, "007fabff");

    // CR LF, valid UTF-8 and the empty text count as plain, while a tab, a NUL, the escape byte
    // that opens a terminal sequence and an invalid byte do not. Lengths are given explicitly so
    // that "a\0b" is tested as three bytes.
    EXPECT_TRUE(json::IsPlainText("line\r\nbreak", 11));
    EXPECT_TRUE(json::IsPlainText("Caf\xC3\xA9", 5));
    EXPECT_TRUE(json::IsPlainText("", 0));
    EXPECT_FALSE(json::IsPlainText("tab\there", 8));
    EXPECT_FALSE(json::IsPlainText("a\0b", 3));
    EXPECT_FALSE(json::IsPlainText("\x1b[2J", 4));
    EXPECT_FALSE(json::IsPlainText("\xFF", 1));
}

}  // namespace
