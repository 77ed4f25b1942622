// Every collection of damaged variants of the fixtures: bytes overwritten
// at many places (qpdf's recovery then rebuilds what it can). Nothing may
// throw, crash or hang, whatever qpdf makes of the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/pdflib/collections/test_document.h"

namespace collections_test {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream data;
    data << in.rdbuf();
    return data.str();
}

TEST(DamagedFiles, EveryCollectionStaysFiniteAndNeverThrows) {
    const char* const collections[] = {"fonts",      "images",    "colorspaces",
                                       "extgstates", "patterns",  "shadings",
                                       "properties", "templates", "articles",
                                       "bookmarks",  "names"};
    // Overwriting with each of these breaks a different kind of token.
    const char replacements[] = {'0', '<', ']', '/', ' '};
    int opened = 0;
    for (auto& entry :
         std::filesystem::directory_iterator(QUILLON_FIXTURE_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("coll-", 0) != 0) continue;
        const std::string original = ReadFile(entry.path().string());
        for (std::size_t at = 9; at < original.size(); at += 23) {
            std::string damaged = original;
            damaged[at] = replacements[at % sizeof replacements];
            const std::string path = "damaged-" + name;
            std::ofstream(path, std::ios::binary) << damaged;
            std::unique_ptr<TestDocument> doc;
            try {
                doc = std::make_unique<TestDocument>(path);
            } catch (const std::exception&) {
                continue;  // qpdf gives up on the file: nothing to collect
            }
            ++opened;
            for (const char* collection : collections) {
                SCOPED_TRACE(name + " byte " + std::to_string(at) + " " +
                             collection);
                pdflib::NodePtr node;
                EXPECT_NO_THROW(node = doc->Get(collection));
                EXPECT_TRUE(node);
            }
        }
    }
    EXPECT_GT(opened, 100);
}

}  // namespace
}  // namespace collections_test
