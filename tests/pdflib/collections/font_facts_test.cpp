// What the fonts collection tells about each kind of font.
#include <gtest/gtest.h>

#include "pdflib/collections/collect_fonts.h"
#include "tests/pdflib/collections/test_document.h"

namespace collections_test {
namespace {

// The fixture's fonts come in this order. A subset needs six capital letters and "+": "ABCDEf+"
// (one small letter) and "ABCDE+" (five letters) are not subsets. The Type3 font has no name but
// counts as embedded, and the last entry has neither name nor type.
TEST(FontFacts, EachKindOfFont) {
    TestDocument doc(Fixture("coll-font-kinds.pdf"));
    pdflib::NodePtr fonts = doc.Get("fonts");
    struct Expected {
        const char* name;
        const char* type;
        bool embedded, subset, vertical;
    };
    const Expected expected[] = {
        {"ABCDEF+Minion", "Type1", true, true, false},
        {"Arial", "TrueType", false, false, false},
        {"KozMin-Identity-V", "Type0", true, false, true},
        {"MyVertical", "Type0", false, false, true},
        {"QRSTUV+Gothic-Identity-H", "Type0", true, true, false},
        {"", "Type3", true, false, false},
        {"ABCDEf+Minion", "Type1", false, false, false},
        {"ABCDE+Minion", "Type1", false, false, false},
        {"", "", false, false, false},
    };
    ASSERT_EQ(fonts->ElementCount(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const pdflib::NodePtr font = fonts->Element(i);
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(TextOf(font, "name"), expected[i].name);
        EXPECT_EQ(TextOf(font, "type"), expected[i].type);
        EXPECT_EQ(BoolOf(font, "embedded"), expected[i].embedded);
        EXPECT_EQ(BoolOf(font, "subset"), expected[i].subset);
        EXPECT_EQ(BoolOf(font, "vertical"), expected[i].vertical);
        // The font dictionary itself shows through.
        EXPECT_TRUE(ObjectOf(font).isDictionary());
        EXPECT_TRUE(ObjectOf(font).getKey("/Type").isNameAndEquals("/Font"));
    }
}

// DescribeFont gives the /BaseFont name as UTF-8 text. The lone byte E9 is not valid UTF-8 and is
// read as Latin-1, while the pair C3 A9 is kept, so both names come out the same.
TEST(FontFacts, NamesAreTextEvenWhenNotUtf8) {
    QPDFObjectHandle font = QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Caf#e9 >>");
    EXPECT_EQ(pdflib::DescribeFont(font).name, "Caf\xc3\xa9");  // Latin-1
    font = QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Caf#c3#a9 >>");
    EXPECT_EQ(pdflib::DescribeFont(font).name, "Caf\xc3\xa9");  // UTF-8
}

}  // namespace
}  // namespace collections_test
