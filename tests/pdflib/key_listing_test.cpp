// PDF_pcos_get_keys: which keys a dictionary, stream dictionary or pseudo
// dictionary holds, in one question, written as path steps that lead back
// to each entry.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "test_documents.h"

namespace pdflibtest {
namespace {

struct Listing {
    std::string steps;
    int count;
};

Listing Keys(PDF* p, int doc, const std::string& path) {
    int count = -2;
    const char* steps = PDF_pcos_get_keys(p, doc, &count, "%s", path.c_str());
    return Listing{steps, count};
}

std::vector<std::string> Split(const std::string& steps) {
    std::vector<std::string> parts;
    for (std::size_t at = 0; at < steps.size();) {
        const std::size_t end = steps.find('/', at + 1);
        parts.push_back(steps.substr(at, end - at));
        at = end == std::string::npos ? steps.size() : end;
    }
    return parts;
}

struct ListingCase {
    const char* path;
    const char* steps;
    int count;
};

TEST(KeyListing, ListsTheKeysThatLeadSomewhereAsSteps) {
    const ListingCase cases[] = {
        // Escaped bytes, a null left out, a reference to no object listed
        // (it is not read), ascending byte order.
        {"/Root/Odd",
         "/A#23B/A#2FB/A#5BB/Empty/Missing/Plain/Ref/\xc3\xa9t\xc3\xa9", 8},
        {"/Root/Odd/Empty", "", 0},
        // A stream's dictionary; its null entry left out.
        {"/Root/Data", "/Kind/Length", 2},
        // Pseudo keys first (inherited entries, width, height); a real key
        // they shadow is listed once.
        {"pages[0]", "/MediaBox/Resources/width/height/Parent/Type", 6},
        {"encrypt",
         "/algorithm/description/keylen/master/user/noprint/nohiresprint/"
         "nomodify/nocopy/noannots/noforms/noaccessible/noassemble/"
         "plainmetadata",
         14},
        // Nothing holds keys but dictionaries and streams.
        {"/Root/Odd/Plain", "", 0},
        {"/Root/Type", "", 0},
        {"/Root/Pages/Kids", "", 0},
        {"pages", "", 0},
        {"/Root/Nope", "", 0},
        {"pages[9]", "", 0},
        {"pages[", "", 0},
        {"", "", 0},
    };
    Library lib;
    const int doc = lib.Open(Fixture("lib-keys.pdf"));
    for (const ListingCase& c : cases) {
        const Listing listing = Keys(lib, doc, c.path);
        EXPECT_EQ(listing.steps, c.steps) << c.path;
        EXPECT_EQ(listing.count, c.count) << c.path;
    }
}

// Every listed step leads back to its entry, and every key of a list
// that leads anywhere is listed: a walk that asks only the listed keys
// misses nothing.
TEST(KeyListing, AgreesWithTypeQueriesKeyByKey) {
    std::vector<std::string> candidates = {
        "A#23B", "A#2FB", "A#5BB", "A#B",   "Null", "Missing",
        "Ref",   "",      "width", "Width", "Kids", "Count"};
    std::ifstream list(QUILLON_SOURCE_DIR "/tool/pdf_key.txt");
    for (std::string line; std::getline(list, line);) {
        if (!line.empty() && line[0] != '#') candidates.push_back(line);
    }
    ASSERT_GT(candidates.size(), 100u);
    const char* const documents[] = {"lib-keys.pdf", "lib-basic.pdf",
                                     "lib-pages.pdf", "report-basic.pdf"};
    const char* const containers[] = {"/Root",
                                      "/Root/Odd",
                                      "/Root/Data",
                                      "/Root/Values",
                                      "/Root/Values/Dict",
                                      "/Root/Values/Ref",
                                      "/Root/Pages",
                                      "/Info",
                                      "pages[0]",
                                      "pages[1]",
                                      "pages[2]",
                                      "pages[0]/Resources",
                                      "pages[0]/Contents",
                                      "pages[0]/Resources/Font/F1",
                                      "encrypt",
                                      "fonts[0]",
                                      "names",
                                      "/Root/Loop/Self"};
    int listedSomewhere = 0;
    for (const char* name : documents) {
        Library lib;
        const int doc = lib.Open(Fixture(name));
        for (const char* container : containers) {
            const std::string path = container;
            const Listing listing = Keys(lib, doc, path);
            ASSERT_GE(listing.count, 0) << name << " " << path;
            const std::vector<std::string> steps = Split(listing.steps);
            EXPECT_EQ(steps.size(), static_cast<std::size_t>(listing.count))
                << name << " " << path;
            const std::set<std::string> held(steps.begin(), steps.end());
            for (const std::string& step : steps) {
                // Only a reference may turn out to lead nowhere.
                if (lib.Type(doc, path + step) == 0) {
                    EXPECT_EQ(step, "/Missing") << name << " " << path;
                } else {
                    ++listedSomewhere;
                }
            }
            for (const std::string& key : candidates) {
                if (lib.Type(doc, path + "/" + key) == 0) continue;
                // A key written with "#xx" is listed in its own spelling.
                if (key.find('#') != std::string::npos) continue;
                EXPECT_EQ(held.count("/" + key), 1u)
                    << name << " " << path << " /" << key;
            }
        }
    }
    EXPECT_GT(listedSomewhere, 40);
}

// The library keeps the listing and key table of a container it met
// under one path for the next path that meets it: a resource dictionary
// shared by several pages, an inherited one reached through the page tree
// and through a page, a page dictionary reached as itself and as the
// pseudo page that adds keys of its own. Each answer must be what a
// library that is asked it alone gives.
TEST(KeyListing, KeptAnswersAreThoseOfAFreshLibrary) {
    const char* const containers[] = {
        "pages[2]/Resources",           "pages[3]/Resources",
        "/Root/Pages/Kids[2]/Resources", "pages[4]/Resources",
        "pages[0]/Resources",           "/Root/Pages/Resources",
        "pages[1]/Resources",           "pages[2]/Resources/Font",
        "pages[4]/Resources/Font",      "pages[0]/Resources/Font",
        "/Root/Pages/Kids[0]",          "pages[0]",
        "/Root/Pages/Kids[0]",          "pages[3]/Resources/Font/F1",
        "pages[0]/Resources/Font/F1",   "fonts[0]",
        "/Root/Pages/Kids[3]/Resources/XObject/Im1",
        "pages[2]/Resources/XObject/Im1"};
    // More than the few keys after which a container's table is made.
    const char* const probes[] = {"Font",    "XObject", "F1",       "F2",
                                  "F9",      "Type",    "BaseFont", "width",
                                  "height",  "Parent",  "Resources",
                                  "MediaBox", "Length", "Nope"};
    const std::string document = Fixture("coll-shared-resources.pdf");
    auto alone = [&](const std::string& path, bool keys) {
        Library once;
        const int doc = once.Open(document);
        if (keys) {
            const Listing listing = Keys(once, doc, path);
            return listing.steps + "#" + std::to_string(listing.count);
        }
        return std::to_string(once.Type(doc, path));
    };
    Library lib;
    const int doc = lib.Open(document);
    int found = 0;
    for (int round = 0; round < 2; ++round) {
        for (const char* container : containers) {
            const std::string path = container;
            for (const char* probe : probes) {
                const std::string child = path + "/" + probe;
                const int type = lib.Type(doc, child);
                EXPECT_EQ(std::to_string(type), alone(child, false)) << child;
                if (type != 0) ++found;
            }
            const Listing listing = Keys(lib, doc, path);
            EXPECT_EQ(listing.steps + "#" + std::to_string(listing.count),
                      alone(path, true))
                << path;
        }
    }
    EXPECT_GT(found, 60);  // enough of the probes lead somewhere
}

TEST(KeyListing, ErrorsAreTheCallersOnly) {
    Library lib;
    const int doc = lib.Open(Fixture("lib-keys.pdf"));
    // An unknown handle and a missing count destination are value errors.
    try {
        int count = 0;
        PDF_pcos_get_keys(lib, doc + 7, &count, "%s", "/Root");
        ADD_FAILURE() << "an unknown handle was accepted";
    } catch (const LibraryError& e) {
        EXPECT_EQ(e.type, PDF_ValueError);
        EXPECT_EQ(PDF_get_errnum(lib), PDF_E_BAD_HANDLE);
    }
    try {
        PDF_pcos_get_keys(lib, doc, nullptr, "%s", "/Root");
        ADD_FAILURE() << "a null count was accepted";
    } catch (const LibraryError& e) {
        EXPECT_EQ(e.type, PDF_ValueError);
        EXPECT_EQ(PDF_get_errnum(lib), PDF_E_NULL_ARGUMENT);
    }
    // A path that is a template and its argument, as every query takes.
    int count = 0;
    EXPECT_STREQ(PDF_pcos_get_keys(lib, doc, &count, "/Root/%s", "Data"),
                 "/Kind/Length");
    EXPECT_EQ(count, 2);
    // A listing between other queries leaves their answers as they were.
    EXPECT_EQ(lib.Type(doc, "/Root/Odd/Plain"), 2);
    EXPECT_STREQ(PDF_pcos_get_keys(lib, doc, &count, "%s", "/Root/Odd/Empty"),
                 "");
    EXPECT_EQ(lib.Number(doc, "/Root/Odd/Plain"), 4.0);
}

}  // namespace
}  // namespace pdflibtest
