// The pages pseudo array: our own walk of the page tree, inheritance,
// loops, and the visible page size.
#include <gtest/gtest.h>

#include <cstdio>

#include "test_documents.h"

namespace pdflibtest {
namespace {

class Pages : public ::testing::Test {
protected:
    void SetUp() override { doc = lib.Open(Fixture("lib-pages.pdf")); }
    Library lib;
    int doc = -1;
};

TEST_F(Pages, WalkSkipsLoopsRepeatsAndNonDictionaries) {
    // Kids of 2: 3, 4, 2 (a loop); kids of 4: 5, 6, 5 (again), 7, 3
    // (again), 8 (a string). Pages in order: 3, 5, 6, 7.
    ASSERT_EQ(lib.Number(doc, "length:pages"), 4);
    EXPECT_EQ(lib.Number(doc, "pcosid:pages[0]"), 3);
    EXPECT_EQ(lib.Number(doc, "pcosid:pages[1]"), 5);
    EXPECT_EQ(lib.Number(doc, "pcosid:pages[2]"), 6);  // no /Type: a page
    EXPECT_EQ(lib.Number(doc, "pcosid:pages[3]"), 7);
}

TEST_F(Pages, InheritableEntriesAreFilledIn) {
    EXPECT_EQ(lib.Number(doc, "pages[0]/MediaBox[3]"), 800);
    EXPECT_EQ(lib.Number(doc, "pages[0]/Rotate"), 90);
    EXPECT_EQ(lib.String(doc, "pages[0]/Resources/Font/F1/BaseFont"),
              "Helvetica");
    EXPECT_EQ(lib.Type(doc, "pages[0]/CropBox"), 0);
    EXPECT_EQ(lib.Number(doc, "pages[1]/Rotate"), 0);        // its own wins
    EXPECT_EQ(lib.Number(doc, "pages[1]/CropBox[2]"), 310);  // from node 4
    EXPECT_EQ(lib.Number(doc, "length:pages[2]/Resources"),
              0);  // its own, empty
    // The page dictionary as stored is left alone.
    EXPECT_EQ(lib.Type(doc, "/Root/Pages/Kids[0]/MediaBox"), 0);
    // [i] sees the filled-in entries among the page's own, in key order.
    EXPECT_EQ(lib.Number(doc, "length:pages[0]"), 7);  // MediaBox Parent
    EXPECT_EQ(lib.Type(doc, "pages[0][0]"),
              5);  // Resources Rotate Type height width
    EXPECT_EQ(lib.String(doc, "pages[0][4]"), "Page");
}

TEST_F(Pages, WidthAndHeightAreTheClippedCropBox) {
    struct Size {
        int page;
        double width, height;
    } sizes[] = {
        {0, 600, 800},  // the media box; /Rotate 90 does not swap
        {1, 190, 280},  // crop 10 20 310 420 clipped to media 0 0 200 300
        {2, 100, 700},  // media given upside down; crop clipped to it
        {3, 100, 100},  // crop outside the media box: the media box
    };
    for (const Size& s : sizes) {
        const std::string page = "pages[" + std::to_string(s.page) + "]";
        EXPECT_EQ(lib.Number(doc, page + "/width"), s.width) << page;
        EXPECT_EQ(lib.Number(doc, page + "/height"), s.height) << page;
    }
}

TEST(PagesOnDemand, AQueryOfTheFirstPageReadsNoFurther) {
    // The last page object is damaged: qpdf warns when it is read.
    const std::string log = ScratchPath("lazy.log");
    std::remove(log.c_str());
    Library lib;
    PDF_set_option(lib, ("logging={filename=" + log + "}").c_str());
    const int doc = lib.Open(Fixture("lib-lazy.pdf"));
    EXPECT_EQ(lib.Number(doc, "pages[0]/width"), 100);
    EXPECT_EQ(ReadFile(log).find("qpdf warning"), std::string::npos);
    EXPECT_EQ(lib.Number(doc, "length:pages"), 3);
    EXPECT_NE(ReadFile(log).find("qpdf warning"), std::string::npos);
    EXPECT_EQ(lib.Number(doc, "pages[2]/height"), 100);
}

TEST(PagesWithoutMediaBox, CountAsLetter) {
    Library lib;
    const int doc = lib.Open(Fixture("lib-tagged.pdf"));
    EXPECT_EQ(lib.Number(doc, "pages[0]/width"), 100);
    WriteFile(
        ScratchPath("nomedia.pdf"),
        "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
        "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
        "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 x 1] >> endobj\n"
        "trailer << /Root 1 0 R >>\n%%EOF\n");
    const int bad = lib.Open(ScratchPath("nomedia.pdf"));
    EXPECT_EQ(lib.Number(bad, "pages[0]/width"), 612);
    EXPECT_EQ(lib.Number(bad, "pages[0]/height"), 792);
}

// Numbers too large for a double read as infinity; far-apart finite
// corners give an infinite size. Neither may reach a page's size (nor
// stand in for another page's), and none may be converted undefined.
TEST(PagesWithHugeBoxes, CountAsLetter) {
    const std::string huge(400, '9');
    WriteFile(ScratchPath("huge.pdf"),
              "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
              "2 0 obj << /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >> "
              "endobj\n"
              "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 50] >> "
              "endobj\n"
              "4 0 obj << /Type /Page /Parent 2 0 R /MediaBox [" +
                  huge + ".0 0 " + huge + ".0 1e20] >> endobj\n" +
                  "5 0 obj << /Type /Page /Parent 2 0 R /MediaBox [-1e308 0 "
                  "1e308 1e20] >> endobj\n"
                  "trailer << /Root 1 0 R >>\n%%EOF\n");
    Library lib;
    const int doc = lib.Open(ScratchPath("huge.pdf"));
    EXPECT_EQ(lib.Number(doc, "pages[0]/width"), 100);
    EXPECT_EQ(lib.Number(doc, "pages[1]/width"), 612);
    EXPECT_EQ(lib.Number(doc, "pages[1]/height"), 792);
    EXPECT_EQ(lib.Number(doc, "pages[2]/width"), 612);
    EXPECT_EQ(lib.Number(doc, "pages[2]/height"), 792);
}

}  // namespace
}  // namespace pdflibtest
