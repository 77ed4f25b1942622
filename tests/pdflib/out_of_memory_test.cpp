// Running out of memory while reading a document is told as such, never as
// damaged data or a shorter result. Every allocation of at least
// kRefusedSize bytes fails while `refuseLarge` is set, as it would on a
// 32-bit process whose address space is spent.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "test_documents.h"

namespace {

std::atomic<bool> refuseLarge{false};
constexpr std::size_t kRefusedSize = std::size_t{16} << 20;

}  // namespace

void* operator new(std::size_t size) {
    if (refuseLarge && size >= kRefusedSize) throw std::bad_alloc();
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

namespace pdflibtest {
namespace {

TEST(OutOfMemory, ReadingStreamDataIsNoDamage) {
    const std::string content(std::size_t{40} << 20, 'x');
    const std::string file =
        MakeDocument(ScratchPath("large-content.pdf"), content);
    Library lib;
    const int doc = lib.Open(file);
    refuseLarge = true;
    int number = 0;
    try {
        lib.Stream(doc, "pages[0]/Contents");
    } catch (const LibraryError&) {
        number = PDF_get_errnum(lib);
    }
    refuseLarge = false;
    EXPECT_EQ(number, PDF_E_OUT_OF_MEMORY) << PDF_get_errmsg(lib);
    EXPECT_EQ(lib.Stream(doc, "pages[0]/Contents").size(), content.size());
}

}  // namespace
}  // namespace pdflibtest
