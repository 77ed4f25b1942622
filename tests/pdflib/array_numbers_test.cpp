// PDF_pcos_get_numbers: the numbers an array holds in itself, in one
// question, each as the element's own number query gives it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "test_documents.h"

namespace pdflibtest {
namespace {

struct Answer {
    int count = -1;
    std::vector<double> values;
    std::vector<unsigned char> numbers;
};

Answer Numbers(PDF* p, int doc, const std::string& path) {
    const double* values = nullptr;
    const unsigned char* numbers = nullptr;
    Answer answer;
    answer.count =
        PDF_pcos_get_numbers(p, doc, &values, &numbers, "%s", path.c_str());
    if (answer.count > 0) {
        answer.values.assign(values, values + answer.count);
        answer.numbers.assign(numbers, numbers + answer.count);
    }
    return answer;
}

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Each array's answer agrees with its elements asked one by one: a number
// the array holds itself is flagged with the value the number query gives
// (to the bit); an element that is a reference (to a number, to a broken
// object, to nothing) or anything but a number is not.
TEST(ArrayNumbers, AgreeWithTheElementsAskedOneByOne) {
    struct Case {
        const char* path;
        const char* flags;  // one per element: 1 a number held itself
    };
    const Case cases[] = {
        // Integers, reals with a sign or a leading point, a reference to
        // a number object, to no object, a name, a string, an array, a
        // dictionary, a boolean, a null, small and large numbers, a
        // reference to a broken object and to an array.
        {"/Root/Mixed", "111110000000011001"},
        // An array object reached through a reference, an array in an
        // array, and one an array names.
        {"/Root/Shared", "111"},
        {"/Root/Mixed[9]", "11"},
        {"/Root/Mixed[16]", "11"},
        // Document arrays below a page, one inherited from the page tree.
        {"pages[0]/MediaBox", "1111"},
        {"pages[0]/Rect", "0111"},
        {"/Root/Pages/MediaBox", "1111"},
    };
    Library lib;
    const int doc = lib.Open(Fixture("lib-numbers.pdf"));
    for (const Case& c : cases) {
        const std::string path = c.path;
        const Answer answer = Numbers(lib, doc, path);
        const int length = static_cast<int>(lib.Number(doc, "length:" + path));
        ASSERT_EQ(answer.count, length) << path;
        ASSERT_EQ(static_cast<std::size_t>(length), std::strlen(c.flags))
            << path;
        for (int i = 0; i < length; ++i) {
            const std::string element = path + "[" + std::to_string(i) + "]";
            const std::size_t at = static_cast<std::size_t>(i);
            EXPECT_EQ(answer.numbers[at], c.flags[at] == '1' ? 1 : 0)
                << element;
            if (answer.numbers[at] != 0) {
                EXPECT_EQ(lib.Type(doc, element), PDF_TYPE_NUMBER) << element;
                EXPECT_EQ(lib.Number(doc, "pcosid:" + element), -1.0)
                    << element;
                const double asked = lib.Number(doc, element);
                EXPECT_TRUE(SameBits(answer.values[at], asked))
                    << element << ": " << answer.values[at] << " against "
                    << asked;
            } else {
                EXPECT_EQ(answer.values[at], 0.0) << element;
            }
        }
    }
}

// Nothing but a document array with elements answers; a pseudo array's
// elements are made when asked for, so it answers none either.
TEST(ArrayNumbers, OnlyDocumentArraysAnswer) {
    const char* const paths[] = {"/Root/Empty",    "/Root/Plain", "/Root",
                                 "/Root/Nope",     "pages",       "pages[0]",
                                 "/Root/Mixed[0]", "/Root/Mixed[", ""};
    Library lib;
    const int doc = lib.Open(Fixture("lib-numbers.pdf"));
    for (const char* path : paths) {
        EXPECT_EQ(Numbers(lib, doc, path).count, 0) << path;
    }
}

// The question reads nothing beyond the array: the broken object an
// element names makes qpdf warn only when that element is asked.
TEST(ArrayNumbers, ReadsNoObjectAnElementNames) {
    Library lib;
    const int doc = lib.Open(Fixture("lib-numbers.pdf"));
    const int before = PDF_get_warning_count(lib);
    const Answer answer = Numbers(lib, doc, "/Root/Mixed");
    ASSERT_EQ(answer.count, 18);
    EXPECT_EQ(PDF_get_warning_count(lib), before);
    lib.Type(doc, "/Root/Mixed[15]");
    EXPECT_GT(PDF_get_warning_count(lib), before);
}

TEST(ArrayNumbers, ErrorsAreTheCallersOnly) {
    Library lib;
    const int doc = lib.Open(Fixture("lib-numbers.pdf"));
    const double* values = nullptr;
    const unsigned char* numbers = nullptr;
    try {
        PDF_pcos_get_numbers(lib, doc + 7, &values, &numbers, "%s",
                             "/Root/Shared");
        ADD_FAILURE() << "an unknown handle was accepted";
    } catch (const LibraryError& e) {
        EXPECT_EQ(e.type, PDF_ValueError);
        EXPECT_EQ(PDF_get_errnum(lib), PDF_E_BAD_HANDLE);
    }
    try {
        PDF_pcos_get_numbers(lib, doc, nullptr, &numbers, "%s", "/Root/Shared");
        ADD_FAILURE() << "a null destination was accepted";
    } catch (const LibraryError& e) {
        EXPECT_EQ(e.type, PDF_ValueError);
        EXPECT_EQ(PDF_get_errnum(lib), PDF_E_NULL_ARGUMENT);
    }
    // A path template and its argument; the lists stay the library's
    // until the next call.
    ASSERT_EQ(PDF_pcos_get_numbers(lib, doc, &values, &numbers, "/Root/%s",
                                   "Shared"),
              3);
    EXPECT_EQ(values[1], 8.25);
    EXPECT_EQ(numbers[2], 1);
    // A question between other queries leaves their answers as they were.
    EXPECT_EQ(lib.Number(doc, "/Root/Plain"), 3.0);
    EXPECT_EQ(Numbers(lib, doc, "/Root/Shared").count, 3);
    EXPECT_EQ(lib.Number(doc, "/Root/Shared[0]"), 7.0);
}

}  // namespace
}  // namespace pdflibtest
