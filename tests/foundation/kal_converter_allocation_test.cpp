// Text that needs no conversion costs one allocation, the result's: every
// allocation of the process is counted (this binary replaces the global
// operator new), so a round trip through 16-bit text, a copy of the code
// page's name or a temporary string shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "foundation/kal_allocator.h"
#include "foundation/kal_converter.h"
#include "tests/support/code_page_scope.h"

namespace {

long allocations = 0;

}  // namespace

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// The pair of the replaced operator new: memory from malloc goes back to
// free (which the compiler, not seeing the pair, takes for a mismatch).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

long AllocationsOf(const std::string& utf8) {
    const long before = allocations;
    KalText ansi(KalConverter::Utf8ToAnsi(utf8.c_str()));
    return allocations - before;
}

TEST(Utf8ToAnsiAllocations, TextThatNeedsNoConversionTakesOnlyItsResult) {
    const std::string ascii[] = {"", "Font", "Helvetica-Bold",
                                 std::string(300, 'x') + "/Type\\~"};
    // UTF-8 with nothing to compose, in a UTF-8 code page.
    const std::string utf8[] = {"caf\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC",
                                "\xF0\x9F\x98\x80"};
    for (const char* lang : {"C.UTF-8", "ja_JP.SJIS", "zh_CN.GB18030"}) {
        CODE_PAGE_OR_NEXT(scope, lang);
        KalText decide(KalConverter::Utf8ToAnsi("warm"));
        for (const std::string& text : ascii) {
            SCOPED_TRACE(std::string(lang) + ": " + text);
            EXPECT_EQ(AllocationsOf(text), 1);
        }
    }
    CODE_PAGE_OR_SKIP(scope, "C.UTF-8");
    for (const std::string& text : utf8) {
        SCOPED_TRACE(text);
        EXPECT_EQ(AllocationsOf(text), 1);
    }
}

}  // namespace
