// Text strings, names and numbers turned into UTF-8.
#include <gtest/gtest.h>

#include "pdflib/text.h"

namespace pdflib {
namespace {

TEST(Text, DecodesTextStrings) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"", ""},
        {std::string("\xFE\xFF\x00\x41\x00\xE9", 6), "A\xc3\xa9"},
        {std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), "\xf0\x9f\x98\x80"},
        {std::string("\xFE\xFF\xD8\x3D\x00\x41", 6),
         "\xef\xbf\xbd"
         "A"},                                                 // lone high
        {std::string("\xFE\xFF\xDE\x00", 4), "\xef\xbf\xbd"},  // lone low
        {std::string("\xFE\xFF\x00\x41\x00", 5),
         "A\xef\xbf\xbd"},  // odd length
        {std::string("\xFE\xFF\x00\x41\x00\x00\x00\x42", 8),
         "A"},  // ends at U+0000
        {"\xEF\xBB\xBF"
         "A\xC3\xA9",
         "A\xc3\xa9"},
        {"\xEF\xBB\xBF"
         "A\xFF",
         "A\xef\xbf\xbd"},
        {"\x80\x18\xA0\xE9",
         "\xe2\x80\xa2\xcb\x98\xe2\x82\xac\xc3\xa9"},  // PDFDoc
        {"\x7F\x9F\xAD", "\x7f\xc2\x9f\xc2\xad"},  // undefined: own code point
        {std::string("a\0b", 3), "a"},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeTextString(c.first), c.second);
}

TEST(Text, NamesAreUtf8OrLatin1) {
    EXPECT_EQ(NameToUtf8("Caf\xc3\xa9"), "Caf\xc3\xa9");
    EXPECT_EQ(NameToUtf8("Caf\xe9"), "Caf\xc3\xa9");
    // qpdf's reading of a stray '#': the zero byte stands for the '#'.
    EXPECT_EQ(NameToUtf8(std::string("a\0b", 3)), "a#b");
}

TEST(Text, ShortestDecimals) {
    EXPECT_EQ(ShortestDecimal(612), "612");
    EXPECT_EQ(ShortestDecimal(0.5), "0.5");
    EXPECT_EQ(ShortestDecimal(-3.25), "-3.25");
    EXPECT_EQ(ShortestDecimal(0.1), "0.1");
    EXPECT_EQ(ShortestDecimal(-0.0), "0");
    EXPECT_EQ(ShortestDecimal(1e-7), "0.0000001");
}

}  // namespace
}  // namespace pdflib
