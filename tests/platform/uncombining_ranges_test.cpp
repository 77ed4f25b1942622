// The characters the text conversion passes without asking the Unicode
// library: each one must be one the library calls uncombining, or text with
// a mark would be printed as it is instead of composed.
#include <gtest/gtest.h>

#include "platform/icu_library_posix.h"
#include "platform/uncombining_ranges.h"

namespace {

TEST(UncombiningRanges, EveryCharacterHasCombiningClassZero) {
    const platform::IcuLibrary& icu = platform::Icu();
    int count = 0;
    const platform::CodePointRange* ranges = platform::UncombiningRanges(count);
    ASSERT_GT(count, 0);
    for (int r = 0; r < count; ++r) {
        if (r > 0) {
            EXPECT_GT(ranges[r].first, ranges[r - 1].last) << r;
        }
        EXPECT_LE(ranges[r].first, ranges[r].last) << r;
        for (char32_t c = ranges[r].first; c <= ranges[r].last; ++c) {
            ASSERT_EQ(icu.getCombiningClass(static_cast<UChar32>(c)), 0)
                << "U+" << std::hex << static_cast<unsigned>(c);
            ASSERT_TRUE(platform::KnownUncombining(c));
        }
    }
}

TEST(UncombiningRanges, MarksAndUnknownCharactersAreAskedAbout) {
    const platform::IcuLibrary& icu = platform::Icu();
    // Combining marks at the ranges' edges, and characters past them.
    const char32_t asked[] = {0x0300, 0x0301, 0x302A, 0x302F, 0x3099,
                              0x309A, 0x20D0, 0xFE20, 0x1F600, 0x10FFFF};
    for (char32_t c : asked) {
        EXPECT_FALSE(platform::KnownUncombining(c))
            << "U+" << std::hex << static_cast<unsigned>(c);
    }
    // The first six are marks indeed: the ranges stop short of them.
    for (int i = 0; i < 6; ++i) {
        EXPECT_NE(icu.getCombiningClass(static_cast<UChar32>(asked[i])), 0)
            << i;
    }
}

}  // namespace
