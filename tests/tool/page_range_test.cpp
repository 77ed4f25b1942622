// Page ranges: what reads, what does not, and which pages a list names in
// a document of a given length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool/page_range.h"

namespace {

// One case: the list as written, the page count of the document, and the pages Select must return,
// ascending and without repeats.
struct SelectCase {
    const char* text;
    int count;
    std::vector<int> pages;
};

// Cases show that z is the last page and rN counts back from it, r1 being z; so in 5 pages z-r3
// runs 5 down to 3 and selects 3,4,5. A reversed range selects the same pages. :odd and :even keep
// alternate places of the expanded list before sorting: in 4,1,2:even only place 2 is kept, which
// is page 1.
TEST(PageRange, SelectsPagesInOrderOnce) {
    const SelectCase cases[] = {
        {"1", 5, {1}},
        {"1-3,7,10-z", 12, {1, 2, 3, 7, 10, 11, 12}},
        {"z", 5, {5}},
        {"r1", 5, {5}},
        {"r5", 5, {1}},
        {"z-r3", 5, {3, 4, 5}},
        {"3-1", 5, {1, 2, 3}},
        {"2,2,1-2", 5, {1, 2}},
        {"1-z:odd", 5, {1, 3, 5}},
        {"1-z:even", 5, {2, 4}},
        // odd and even count places in the list as written
        {"5-1:odd", 5, {1, 3, 5}},
        {"4,1,2:even", 5, {1}},
        {"007", 9, {7}},
    };
    for (const SelectCase& c : cases) {
        PageRange range;
        std::string error;
        ASSERT_TRUE(range.Parse(c.text, error)) << c.text << ": " << error;
        std::vector<int> pages;
        ASSERT_TRUE(range.Select(c.count, pages, error))
            << c.text << ": " << error;
        EXPECT_EQ(pages, c.pages) << c.text;
    }
}

// Parse must refuse each of these and leave a message: empty items, stray separators or spaces, r
// without a number or r0, z followed by digits, an unknown, mis-cased or doubled filter, and
// numbers past the int range such as 2147483648.
TEST(PageRange, RefusesWhatDoesNotRead) {
    for (const char* text :
         {"",           "0",     "1-",         "-1",
          "1,,2",       ",1",    "1,",         "a",
          "1-2-3",      "r",     "r0",         "z1",
          "1 ",         " 1",    "1:",         ":odd",
          "1:odd:even", "1:Odd", "2147483648", "99999999999999999999"}) {
        PageRange range;
        std::string error;
        EXPECT_FALSE(range.Parse(text, error)) << '"' << text << '"';
        EXPECT_FALSE(error.empty()) << text;
    }
}

// Each list parses but names a page beyond the count. Select must then fail, and its message must
// contain the item that was out of range, with "page" in the singular for a 1-page document.
TEST(PageRange, NamesAPageTheDocumentLacks) {
    const struct {
        const char* text;
        int count;
        const char* named;
    } cases[] = {{"6", 5, "6 names no page of a document of 5 pages"},
                 {"r6", 5, "r6 names no page"},
                 {"1-z", 0, "names no page of a document of 0 pages"},
                 {"1,2", 1, "2 names no page of a document of 1 page"},
                 {"2147483647", 3, "2147483647 names no page"}};
    for (const auto& c : cases) {
        PageRange range;
        std::string error;
        ASSERT_TRUE(range.Parse(c.text, error)) << c.text;
        // Seeded non-empty; the test checks only the result and the message, not what pages holds
        // after a failure.
        std::vector<int> pages{42};
        EXPECT_FALSE(range.Select(c.count, pages, error)) << c.text;
        EXPECT_NE(error.find(c.named), std::string::npos)
            << c.text << ": " << error;
    }
}

}  // namespace
