#include <gtest/gtest.h>

#include <string>

#include "foundation/kal_allocator.h"
#include "tests/support/code_page_scope.h"

namespace {

const char kShiftJis[] = "ja_JP.SJIS";
const char kUtf8[] = "C.UTF-8";

struct BoundedCase {
    const char* name;
    const char* lang;  // chooses the active code page
    std::string source;
    std::uint32_t capacity;
    std::string expected;
};

class CopyBoundedTest : public ::testing::TestWithParam<BoundedCase> {};

TEST_P(CopyBoundedTest, KeepsWholeCharactersThatFit) {
    const BoundedCase& c = GetParam();
    CODE_PAGE_OR_SKIP(codePage, c.lang);
    // Guard bytes around the field catch a write past its capacity.
    std::string field(c.capacity + 2, '\x7e');
    char* dest = field.data() + 1;
    EXPECT_EQ(KalAllocator::CopyBounded(dest, c.source.c_str(), c.capacity),
              dest);
    EXPECT_EQ(std::string(dest), c.expected);
    EXPECT_EQ(field.front(), '\x7e');
    EXPECT_EQ(field.back(), '\x7e');
}

// テ is e3 83 86 in UTF-8 and 83 65 in code page 932; あ is e3 81 82 and
// 82 a0.
INSTANTIATE_TEST_SUITE_P(
    Table, CopyBoundedTest,
    ::testing::Values(
        BoundedCase{"fits", kShiftJis, "abc", 4, "abc"},
        BoundedCase{"cut", kShiftJis, "abcd", 4, "abc"},
        BoundedCase{"pairFits", kShiftJis, "a\x82\xa0", 4, "a\x82\xa0"},
        BoundedCase{"pairNeverSplit", kShiftJis, "ab\x82\xa0", 4, "ab"},
        BoundedCase{"capacityOne", kShiftJis, "abc", 1, ""},
        BoundedCase{"halfWidthKanaSingle", kShiftJis, "\xb1\xb2", 2, "\xb1"},
        BoundedCase{"byte80Single", kShiftJis, "\x80\x80", 2, "\x80"},
        BoundedCase{"highLeadRange", kShiftJis, "\xfc\x40xy", 3, "\xfc\x40"},
        // A text that fits is never changed, not even a lone last lead
        // byte; in a cut one it counts as a byte of its own.
        BoundedCase{"loneLeadThatFitsKept", kShiftJis, "ab\x82", 10, "ab\x82"},
        BoundedCase{"loneLeadInACut", kShiftJis, "ab\x82", 3, "ab"},
        BoundedCase{"empty", kShiftJis, "", 5, ""},
        // On a UTF-8 system the Shift-JIS rule would drop the last byte of
        // テスト (88 looks like a lead byte) although the text fits.
        BoundedCase{"utf8Fits", kUtf8, "\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88",
                    10, "\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88"},
        BoundedCase{"utf8NeverSplit", kUtf8,
                    "\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88", 9,
                    "\xe3\x83\x86\xe3\x82\xb9"},
        BoundedCase{"utf8TwoAndFourBytes", kUtf8, "\xc3\xa9\xf0\x9f\x98\x80", 6,
                    "\xc3\xa9"},
        BoundedCase{"utf8StrayBytesOneByOne", kUtf8, "\x83\x86\xe3\x83xyz", 5,
                    "\x83\x86\xe3\x83"},
        BoundedCase{"shiftJisPairOnUtf8", kUtf8, "ab\x82\xa0zz", 4, "ab\x82"}),
    [](const auto& param) { return std::string(param.param.name); });

// The tool's fields hold 255 bytes: a text of exactly 255 bytes that ends
// in a multi-byte character stays whole on both kinds of system; one more
// byte and the last whole character that fits ends the copy.
TEST(CopyBounded, TheToolsFieldsTakeAt255Bytes) {
    const struct {
        const char* lang;
        std::string character;
    } systems[] = {{kShiftJis, "\x83\x65"}, {kUtf8, "\xe3\x83\x86"}};
    for (const auto& system : systems) {
        SCOPED_TRACE(system.lang);
        CODE_PAGE_OR_NEXT(codePage, system.lang);
        char field[256];
        const std::string exact =
            std::string(255 - system.character.size(), 'x') + system.character;
        KalAllocator::CopyBounded(field, exact.c_str(), sizeof field);
        EXPECT_EQ(std::string(field), exact);

        const std::string over = "y" + exact;
        KalAllocator::CopyBounded(field, over.c_str(), sizeof field);
        EXPECT_EQ(std::string(field),
                  over.substr(0, 256 - system.character.size()));
    }

    std::string longer(300, 'y');
    char field[256];
    KalAllocator::CopyBounded(field, longer.c_str(), sizeof field);
    EXPECT_EQ(std::string(field), std::string(255, 'y'));
}

TEST(CopyBounded, NullPointersWriteNothing) {
    char field[4] = {'z', 'z', 'z', '\0'};
    EXPECT_EQ(KalAllocator::CopyBounded(field, nullptr, 4), nullptr);
    EXPECT_EQ(KalAllocator::CopyBounded(nullptr, "abc", 4), nullptr);
    EXPECT_STREQ(field, "zzz");
}

TEST(Duplicate, CopiesIntoABufferOfItsOwn) {
    EXPECT_EQ(KalAllocator::Duplicate(nullptr), nullptr);
    KalText empty(KalAllocator::Duplicate(""));
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty.get(), "");

    char source[] = "abc";
    KalText copy(KalAllocator::Duplicate(source));
    source[0] = 'X';
    EXPECT_STREQ(copy.get(), "abc");
}

}  // namespace
