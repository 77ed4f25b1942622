// Text strings, names and numbers turned into UTF-8.
#include <gtest/gtest.h>

#include "pdflib/text.h"
#include "test_documents.h"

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
         std::string("A\0B", 3)},  // U+0000 does not end it
        {"\xEF\xBB\xBF"
         "A\xC3\xA9",
         "A\xc3\xa9"},
        {"\xEF\xBB\xBF"
         "A\xFF",
         "A\xef\xbf\xbd"},
        {"\x80\x18\xA0\xE9",
         "\xe2\x80\xa2\xcb\x98\xe2\x82\xac\xc3\xa9"},  // PDFDoc
        {"\x7F\x9F\xAD", "\x7f\xc2\x9f\xc2\xad"},  // undefined: own code point
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {std::string("\xEF\xBB\xBF" "a\0b", 6), std::string("a\0b", 3)},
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

// A name with a stray '#' reads the same as a value, as a font's name, as a
// colour space family and as a key of the old /Dests dictionary; a /BaseFont
// written as a string is decoded as the text string it is.
TEST(Text, ANameReadsTheSameThroughEveryRoad) {
    const std::string path = pdflibtest::ScratchPath("name-roads.pdf");
    pdflibtest::WriteFile(
        path,
        "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R "
        "/Dests << /Dest#zzOne [3 0 R /Fit] >> >> endobj\n"
        "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
        "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] "
        "/Resources << /Font << /F1 4 0 R /F2 5 0 R >> "
        "/XObject << /Im1 6 0 R >> >> >> endobj\n"
        "4 0 obj << /Type /Font /Subtype /Type1 /BaseFont /Foo#zzBar >> "
        "endobj\n"
        "5 0 obj << /Type /Font /Subtype /Type1 "
        "/BaseFont <FEFF00480065006C00E9> >> endobj\n"
        "6 0 obj << /Type /XObject /Subtype /Image /Width 1 /Height 1 "
        "/ColorSpace /Dev#zzGray /BitsPerComponent 8 /Length 1 >> stream\n"
        "x\nendstream endobj\n"
        "trailer << /Root 1 0 R >>\n%%EOF\n");
    pdflibtest::Library lib;
    const int doc = lib.Open(path);
    EXPECT_EQ(lib.String(doc, "pages[0]/Resources/Font/F1/BaseFont"),
              "Foo#zzBar");
    EXPECT_EQ(lib.String(doc, "fonts[0]/name"), "Foo#zzBar");
    EXPECT_EQ(lib.String(doc, "fonts[1]/name"), "Hel\xc3\xa9");
    EXPECT_EQ(lib.String(doc, "pages[0]/Resources/XObject/Im1/ColorSpace"),
              "Dev#zzGray");
    EXPECT_EQ(lib.String(doc, "colorspaces[0]/name"), "Dev#zzGray");
    EXPECT_EQ(lib.String(doc, "names/Dests[0]/name"), "Dest#zzOne");
}

}  // namespace
}  // namespace pdflib
