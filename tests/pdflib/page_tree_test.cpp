// The pages read lazily (pagetree=lazy, what --pages asks for) against the
// walk that reads every page first: whatever the tree's shape or storage,
// both find the same pages, since both are the one walk through qpdf's
// objects.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/page_tree_comparison.h"
#include "test_documents.h"

namespace pdflibtest {
namespace {

// A document of `objects` (object 1 first, the catalog) after `before`,
// with a cross-reference table whose offsets count from the header.
std::string Document(const std::vector<std::string>& objects,
                     const std::string& before = "") {
    // Objects are numbered from 1 in vector order, and each offset is taken just before its "N 0
    // obj" line so the table points at it.
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) +
           "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[32];
        // Each entry is exactly 20 bytes (ten-digit offset, space, five-digit generation, space,
        // n, space, newline), the fixed width a cross-reference table needs.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    // /Size counts the free entry 0 as well: three objects give a subsection "0 4" and /Size 4.
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) +
           "\n%%EOF\n";
    // before is prepended only after every offset and startxref was computed, so all offsets count
    // from the %PDF- header, not from the start of the file.
    return before + pdf;
}

// Every case puts its root node at object 2, so kPage's /Parent 2 0 R fits each tree.
const char kCatalog[] = "<< /Type /Catalog /Pages 2 0 R >>";
const char kPage[] = "<< /Type /Page /Parent 2 0 R >>";

// A fresh Library per count, with pagetree set before Open, so the mode governs how this
// document's pages are read; the count comes back as a number through length:pages.
std::size_t PageCount(const std::string& path, const char* pagetree) {
    Library lib;
    PDF_set_option(lib, (std::string("pagetree=") + pagetree).c_str());
    const int doc = lib.Open(path);
    return static_cast<std::size_t>(lib.Number(doc, "length:pages"));
}

TEST(LazyPages, AgreeWithTheWalkOnHandWrittenTrees) {
    // pages is the count both modes must report. In the loop case, page 3 listed twice in node 2
    // and once more through node 4 fits the expected 3, while the references back to 2 and 4, the
    // null, the integer, the name and the string add nothing.
    struct Case {
        const char* name;
        std::vector<std::string> objects;
        std::string before;
        std::size_t pages;
    } cases[] = {
        {"plain tree, inherited boxes",
         {kCatalog,
          "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 "
          "/MediaBox [0 0 600 800] /Rotate 90 >>",
          kPage,
          "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R] /CropBox [0 0 300 "
          "400] >>",
          "<< /Type /Page /Parent 4 0 R /MediaBox [0 0 200 300] >>"},
         "",
         2},
        {"repeats, a loop, kids that are no pages",
         {kCatalog,
          "<< /Type /Pages /Kids [3 0 R 3 0 R 4 0 R 2 0 R null 7 /X 5 0 R] "
          "/MediaBox [0 0 100 100] >>",
          kPage,
          "<< /Type /Pages /Parent 2 0 R /Kids [3 0 R 4 0 R] >>",
          "(a text object)"},
         "",
         3},
        {"a node known by its /Kids alone, a page by nothing",
         {kCatalog, "<< /Kids [3 0 R 4 0 R] >>", "<< /Parent 2 0 R >>",
          "<< /Type /Font /Kids [3 0 R] >>"},
         "",
         2},
        {"strings, comments and nested values",
         {kCatalog, "<< /Type /Pages /Kids [3 0 R] >>",
          "<< /Type /Page % a comment with >> endobj in it\n"
          "/Annots [<< /Rect [1 2.5 -3 .4] /Contents (a (nested\\) ) text) "
          ">>] /ID <48 65> /Flag true /None null /Ref 2 0 R >>"},
         "",
         1},
        {"junk before the header",
         {kCatalog, "<< /Type /Pages /Kids [3 0 R 3 0 R] >>", kPage},
         "junk that viewers skip\n",
         2},
        {"a page written inside its parent",
         {kCatalog, "<< /Type /Pages /Kids [3 0 R << /Type /Page >>] >>",
          kPage},
         "",
         2},
        {"/Kids held in another object",
         {kCatalog, "<< /Type /Pages /Kids 4 0 R >>", kPage, "[3 0 R]"},
         "",
         1},
        {"/Type held in another object",
         {kCatalog, "<< /Type 4 0 R /Kids [3 0 R] >>", kPage, "/Page"},
         "",
         1},
        {"an escape in /Type",
         {kCatalog, "<< /Type /Pag#65s /Kids [3 0 R] >>", kPage},
         "",
         1},
        {"an escape in a key",
         {kCatalog, "<< /Type /Pages /K#69ds [3 0 R] >>", kPage},
         "",
         1},
        {"a missing kid (an unreadable page)",
         {kCatalog, "<< /Type /Pages /Kids [3 0 R 9 0 R] >>", kPage},
         "",
         2},
        {"a kid that is null (an unreadable page)",
         {kCatalog, "<< /Type /Pages /Kids [3 0 R 4 0 R] >>", kPage, "null"},
         "",
         2},
        {"a kid that is a stream",
         {kCatalog, "<< /Type /Pages /Kids [3 0 R 4 0 R] >>", kPage,
          "<< /Type /Page /Length 0 >>\nstream\n\nendstream"},
         "",
         1},
        {"a key without a value",
         {kCatalog, "<< /Type /Pages /Kids [3 0 R] >>",
          "<< /Type /Page /Rotate >>"},
         "",
         1},
        {"a word that is no keyword",
         {kCatalog, "<< /Type /Pages /Kids [3 0 R] >>",
          "<< /Type /Page /Odd word >>"},
         "",
         1},
        {"a byte beyond ASCII in a name",
         {kCatalog, "<< /Type /Pages /Kids [3 0 R] >>",
          "<< /Type /Page /Caf\xc3\xa9 1 >>"},
         "",
         1},
        {"/Type written twice",
         {kCatalog, "<< /Type /Pages /Type /Page /Kids [3 0 R] >>", kPage},
         "",
         1},
    };
    // Each case rewrites the same scratch file, then the comparison must find no difference (an
    // empty string) and both modes must give the expected count.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = ScratchPath("lazy.pdf");
        WriteFile(path, Document(c.objects, c.before));
        EXPECT_EQ(pagetreecomparison::Compare(path), "");
        EXPECT_EQ(PageCount(path, "lazy"), c.pages);
        EXPECT_EQ(PageCount(path, "walk"), c.pages);
    }
}

// Nodes and pages stored in object streams, and in one that does not
// decode.
TEST(LazyPages, AgreeWithTheWalkInObjectStreams) {
    // Node 2 lists page 3 twice, so the packed copy must still count 2 pages.
    const std::string plain = ScratchPath("lazy-plain.pdf");
    WriteFile(plain, Document({kCatalog,
                               "<< /Type /Pages /Kids [3 0 R 3 0 R] >>",
                               kPage}));
    const std::string packed = ScratchPath("lazy-packed.pdf");
    {
        // qpdf_o_generate writes the nodes and page into object streams; the enclosing scope ends
        // the writer and the QPDF before the packed file is read.
        QPDF pdf;
        pdf.processFile(plain.c_str());
        QPDFWriter writer(pdf, packed.c_str());
        writer.setObjectStreamMode(qpdf_o_generate);
        writer.write();
    }
    EXPECT_EQ(pagetreecomparison::Compare(packed), "");
    EXPECT_EQ(PageCount(packed, "lazy"), 2u);

    // The same document with the object stream's Flate data garbled.
    std::string bytes = ReadFile(packed);
    // The first object stream's dictionary is located; its data starts after the 7 bytes of
    // "stream\n".
    const std::size_t objects = bytes.find("/Type /ObjStm");
    ASSERT_NE(objects, std::string::npos);
    const std::size_t data = bytes.find("stream\n", objects) + 7;
    // Twenty bytes from the fifth byte of the data on are overwritten in place, so the file's
    // length and every offset stay valid and only the stream's content fails; only agreement is
    // checked here, not a count.
    for (std::size_t i = data + 4; i < data + 24; ++i) bytes[i] = 'x';
    const std::string broken = ScratchPath("lazy-broken-streams.pdf");
    WriteFile(broken, bytes);
    EXPECT_EQ(pagetreecomparison::Compare(broken), "");
}

// Forty nodes, each listing the next twice: the lazy count stops counting
// repeats where the walk does.
TEST(LazyPages, StopAtTheWalksRepeatBound) {
    // Objects 2 to 41 are nodes, each listing the next one twice, and object 42 is the single
    // page, so following every repeat would reach it 2^40 times; the test asks only that both
    // modes stop at the same count.
    std::vector<std::string> objects = {kCatalog};
    const int levels = 40;
    for (int n = 2; n < 2 + levels; ++n) {
        const std::string next = std::to_string(n + 1) + " 0 R";
        objects.push_back("<< /Type /Pages /Kids [" + next + " " + next +
                          "] >>");
    }
    objects.push_back("<< /Type /Page /MediaBox [0 0 10 10] >>");
    const std::string path = ScratchPath("lazy-shared-nodes.pdf");
    WriteFile(path, Document(objects));
    EXPECT_EQ(PageCount(path, "lazy"), PageCount(path, "walk"));
}

// Trees drawn at random from a few objects: nodes with and without /Type,
// pages, kids listed twice, loops, kids that are no objects, boxes to
// inherit. Whatever the shape, the lazy count finds the walk's pages.
TEST(LazyPages, AgreeWithTheWalkOnRandomTrees) {
    // A linear congruential generator with a fixed seed draws the same 150 trees on every run;
    // next drops the low 8 bits and returns a value in [0, below).
    std::uint32_t state = 12345;
    auto next = [&state](std::uint32_t below) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % below;
    };
    for (int round = 0; round < 150; ++round) {
        // Between 3 and 12 objects: the catalog is object 1 and bodies 2 up to objects follow it.
        const int objects = 3 + static_cast<int>(next(10));
        std::vector<std::string> bodies = {kCatalog};
        for (int n = 2; n <= objects; ++n) {
            std::string body = "<< ";
            // Kind 0 makes a page, 1 or 2 a /Pages node, 3 or 4 a dictionary with no /Type; pages
            // never get /Kids, the others get them three times in four.
            const std::uint32_t kind = next(5);
            if (kind == 0) body += "/Type /Page ";
            if (kind == 1 || kind == 2) body += "/Type /Pages ";
            if (kind != 0 && next(4) != 0) {
                body += "/Kids [";
                const std::uint32_t kids = next(5);
                for (std::uint32_t k = 0; k < kids; ++k) {
                    // A kid is null or the integer 7 one time in ten each, otherwise a reference
                    // to any object from 2 to objects, which may be the node itself or an ancestor
                    // and so form a loop.
                    const std::uint32_t what = next(10);
                    if (what == 0) {
                        body += "null ";
                    } else if (what == 1) {
                        body += "7 ";
                    } else {
                        body += std::to_string(2 + next(static_cast<std::uint32_t>(
                                                   objects - 1))) +
                                " 0 R ";
                    }
                }
                body += "] ";
            }
            // Boxes and a rotation are sprinkled on nodes and pages so inherited attributes are
            // exercised as well.
            if (next(3) == 0) {
                body += "/MediaBox [0 0 " + std::to_string(100 + next(500)) +
                        " 800] ";
            }
            if (next(4) == 0) body += "/CropBox [10 10 90 90] ";
            if (next(5) == 0) body += "/Rotate 90 ";
            bodies.push_back(body + ">>");
        }
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string path = ScratchPath("lazy-random.pdf");
        WriteFile(path, Document(bodies));
        // No count is expected for a random tree; only the two modes' agreement is checked.
        EXPECT_EQ(pagetreecomparison::Compare(path), "");
    }
}

// Every fixture and corpus document: the same pages either way.
TEST(LazyPages, AgreeWithTheWalkOnFixturesAndCorpus) {
    std::size_t documents = 0;
    for (const char* folder : {QUILLON_FIXTURE_DIR, QUILLON_CORPUS_DIR}) {
        std::error_code error;
        // With an error code the iterator does not throw on a missing folder, it just yields
        // nothing; the final lower bound of documents catches a run that found too few.
        for (const auto& entry :
             std::filesystem::directory_iterator(folder, error)) {
            if (entry.path().extension() != ".pdf") continue;
            const std::string path = entry.path().string();
            SCOPED_TRACE(path);
            ++documents;
            EXPECT_EQ(pagetreecomparison::Compare(path), "");
        }
    }
    EXPECT_GT(documents, 20u);
}

TEST(LazyPages, OptionTakesWalkOrLazyOnly) {
    Library lib;
    // Any value other than lazy or walk is refused; the two accepted values must not throw, since
    // an exception would fail the test.
    EXPECT_THROW(PDF_set_option(lib, "pagetree=skim"), LibraryError);
    PDF_set_option(lib, "pagetree=lazy");
    PDF_set_option(lib, "pagetree=walk");
}

}  // namespace
}  // namespace pdflibtest
