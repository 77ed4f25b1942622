// Any bytes as a path, an option list, a file name or a text to convert:
// an error or an answer, never a crash (and, under the sanitizers, no
// memory fault or leak).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "test_documents.h"

namespace pdflibtest {
namespace {

// Random bytes, biased towards the characters the grammars care about.
std::string RandomBytes(std::mt19937& rng, std::size_t maxLength) {
    static const char kSpecial[] = "/[]{}#=\\ 0123456789%";
    std::uniform_int_distribution<std::size_t> length(0, maxLength);
    std::uniform_int_distribution<int> byte(1, 255);
    std::uniform_int_distribution<int> pick(0, 3);
    std::string out;
    const std::size_t n = length(rng);
    for (std::size_t i = 0; i < n; ++i) {
        if (pick(rng) == 0) {
            out += kSpecial[static_cast<std::size_t>(byte(rng)) %
                            (sizeof kSpecial - 1)];
        } else {
            out += static_cast<char>(byte(rng));
        }
    }
    return out;
}

TEST(RandomInput, NeverCrashes) {
    std::mt19937 rng(20261215);
    Library lib;
    const int doc = lib.Open(Fixture("lib-basic.pdf"));
    const char* roots[] = {"/Root", "pages[0]", "encrypt", "/Info", ""};
    for (int i = 0; i < 3000; ++i) {
        const std::string tail = RandomBytes(rng, 24);
        const std::string path = std::string(roots[i % 5]) + tail;
        EXPECT_GE(lib.Type(doc, path), 0);
        try {
            lib.String(doc, path);
        } catch (const LibraryError&) {
        }
        try {
            lib.Number(doc, "length:" + path);
        } catch (const LibraryError&) {
        }
        try {
            PDF_set_option(lib, RandomBytes(rng, 30).c_str());
        } catch (const LibraryError&) {
        }
        PDF_set_option(lib, "errorpolicy=return");
        const std::string bytes = RandomBytes(rng, 16);
        int length = -1;
        PDF_convert_to_unicode(lib, i % 2 ? "utf8" : "cp932", bytes.data(),
                               static_cast<int>(bytes.size()), &length, "");
        EXPECT_GE(length, 0);
        if (i % 50 == 0) {
            EXPECT_EQ(
                PDF_open_pdi_document(lib, ("scratch-" + bytes).c_str(), 0, ""),
                -1);
        }
    }
}

}  // namespace
}  // namespace pdflibtest
