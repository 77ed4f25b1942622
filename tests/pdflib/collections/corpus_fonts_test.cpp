// The fonts collection of every sample document agrees with poppler's
// pdffonts on (name, embedded, subset), in order. Skipped when pdffonts
// or the sample folder is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/pdflib/collections/test_document.h"
#include "tests/support/run_process.h"

namespace collections_test {
namespace {

struct FontLine {
    std::string name;
    bool embedded;
    bool subset;
    bool operator==(const FontLine& o) const {
        return name == o.name && embedded == o.embedded && subset == o.subset;
    }
};

std::ostream& operator<<(std::ostream& out, const FontLine& f) {
    return out << f.name << (f.embedded ? " emb" : "")
               << (f.subset ? " sub" : "");
}

// pdffonts prints two heading lines, then per font: name, type (may hold
// blanks), encoding, then emb, sub, uni as yes/no and the object number
// and generation. Read from the right so the type's blanks do not matter.
std::vector<FontLine> ParsePdffonts(const std::string& text) {
    std::vector<FontLine> fonts;
    std::istringstream lines(text);
    std::string line;
    for (int i = 0; std::getline(lines, line); ++i) {
        if (i < 2) continue;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.size() < 7) continue;
        const std::size_t n = w.size();
        fonts.push_back({w[0], w[n - 5] == "yes", w[n - 4] == "yes"});
    }
    return fonts;
}

// pdffonts leaves out the CID fonts of a character collection it has no
// data for, says "Missing language pack for 'Adobe-Japan1' mapping" on
// standard error and still exits 0. A mismatch then names the missing
// package instead of looking like a fault of the fonts collection.
std::string WhatPdffontsSaid(const std::string& err) {
    if (err.empty()) return "";
    std::string said = "pdffonts wrote on standard error:\n" + err;
    if (err.find("language pack") != std::string::npos) {
        said +=
            "pdffonts lacks the CMaps of CID fonts: install the Debian "
            "package poppler-data (apt-get install poppler-data)";
    }
    return said;
}

TEST(CorpusFonts, MatchPdffonts) {
    const std::string pdffonts = PDFFONTS_EXECUTABLE;
    const std::filesystem::path corpus = QUILLON_CORPUS_DIR;
    std::error_code error;
    if (pdffonts.empty() || !std::filesystem::is_directory(corpus, error))
        GTEST_SKIP() << "pdffonts or the sample folder is missing";
    int compared = 0;
    for (auto& entry : std::filesystem::directory_iterator(corpus)) {
        if (entry.path().extension() != ".pdf") continue;
        SCOPED_TRACE(entry.path().filename().string());
        testsupport::ProcessResult run =
            testsupport::RunProcess(pdffonts, {entry.path().string()});
        ASSERT_EQ(run.status, 0) << run.err;
        TestDocument doc(entry.path().string());
        std::vector<FontLine> ours;
        for (auto& font : Elements(doc.Get("fonts"))) {
            std::string name = TextOf(font, "name");
            ours.push_back({name.empty() ? "[none]" : name,
                            BoolOf(font, "embedded"), BoolOf(font, "subset")});
        }
        EXPECT_EQ(ours, ParsePdffonts(run.out)) << WhatPdffontsSaid(run.err);
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace collections_test
