#include <gtest/gtest.h>

#include <string>

#include "foundation/kal_allocator.h"

namespace {

struct BoundedCase {
    const char* name;
    std::string source;
    std::uint32_t capacity;
    std::string expected;
};

class CopyBoundedTest : public ::testing::TestWithParam<BoundedCase> {};

TEST_P(CopyBoundedTest, KeepsWholeCharactersThatFit) {
    const BoundedCase& c = GetParam();
    // Guard bytes around the field catch a write past its capacity.
    std::string field(c.capacity + 2, '\x7e');
    char* dest = field.data() + 1;
    EXPECT_EQ(KalAllocator::CopyBounded(dest, c.source.c_str(), c.capacity),
              dest);
    EXPECT_EQ(std::string(dest), c.expected);
    EXPECT_EQ(field.front(), '\x7e');
    EXPECT_EQ(field.back(), '\x7e');
}

INSTANTIATE_TEST_SUITE_P(
    Table, CopyBoundedTest,
    ::testing::Values(BoundedCase{"fits", "abc", 4, "abc"},
                      BoundedCase{"cut", "abcd", 4, "abc"},
                      BoundedCase{"pairFits", "a\x82\xa0", 4, "a\x82\xa0"},
                      BoundedCase{"pairNeverSplit", "ab\x82\xa0", 4, "ab"},
                      BoundedCase{"capacityOne", "abc", 1, ""},
                      BoundedCase{"halfWidthKanaSingle", "\xb1\xb2", 2, "\xb1"},
                      BoundedCase{"byte80Single", "\x80\x80", 2, "\x80"},
                      BoundedCase{"highLeadRange", "\xfc\x40x", 3, "\xfc\x40"},
                      BoundedCase{"loneLeadAtEndDropped", "ab\x82", 10, "ab"},
                      BoundedCase{"empty", "", 5, ""}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(CopyBounded, TheToolsFieldsTakeAt255Bytes) {
    char field[256];
    // 254 ASCII bytes and a double-byte character: the pair would need the
    // terminator's place, so it is left out.
    std::string source(254, 'x');
    source += "\x88\x9f";
    KalAllocator::CopyBounded(field, source.c_str(), sizeof field);
    EXPECT_EQ(std::string(field), std::string(254, 'x'));

    std::string longer(300, 'y');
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
