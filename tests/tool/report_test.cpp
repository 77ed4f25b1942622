// Report against in-memory documents: the sections in order, the page
// heading and size lines, and what stays printed when something fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/kal_exception.h"
#include "pdflib_binding/kal_pdflib_exception.h"
#include "tests/tool/report_harness.h"

namespace {

using reporttest::Captured;

// Expected document-level output for Fill's objects with the keys Title, algorithm and Type
// selected. Each section heading is followed by one line per dumped object, written as path=<type
// number:type name>value, with numbers also shown in hex. Sections with nothing to dump print only
// their heading.
const char kSections[] =
    "File information\n"
    " filename=<4:string>fake.pdf\n"
    " /Info=<6:dictionary>\n"
    " /Info/Title=<4:string>T\n"
    "Encrypt information\n"
    " encrypt=<6:dictionary>\n"
    " encrypt/algorithm=<2:number>0 (0x0)\n"
    "Font information\n"
    " fonts[0]=<6:dictionary>\n"
    " fonts[0]/Type=<3:name>Font\n"
    "Bookmark information\n"
    "Names information\n"
    "Image information\n"
    "Other Information\n"
    " /Root=<6:dictionary>\n"
    " /Root/Type=<3:name>Catalog\n";

// Width and height appear only in the page heading line, not as dumped entries, because those keys
// are not among the selected keys.
fakepdf::Object* Page(fakepdf::Document& document, double width,
                      double height) {
    return document.Dict({{"Type", document.Name("Page")},
                          {"width", document.Number(width)},
                          {"height", document.Number(height)}});
}

// A document with a few document-level objects and `pages` pages.
void Fill(fakepdf::Document& document, int pages) {
    document.SetRoot("filename", document.String("fake.pdf"));
    document.SetRoot("/Info", document.Dict({{"Title", document.String("T")}}));
    document.SetRoot("encrypt",
                     document.Dict({{"algorithm", document.Number(0)}}));
    document.SetRoot(
        "fonts",
        document.Array({document.Dict({{"Type", document.Name("Font")}})}));
    document.SetRoot("/Root",
                     document.Dict({{"Type", document.Name("Catalog")}}));
    std::vector<fakepdf::Object*> list;
    for (int i = 0; i < pages; ++i) {
        // Only the second page is 792.5 high, so the heading shows two decimals and ties each size
        // to its own page.
        list.push_back(Page(document, 612, i == 1 ? 792.5 : 792));
    }
    document.SetRoot("pages", document.Array(list));
}

class ReportTest : public testing::Test {
protected:
    // Resets the fake and selects the keys whose entries are printed; a document is installed only
    // around each report.
    ReportTest() {
        fakepdf::Reset();
        quillon.SetKeys({"Title", "algorithm", "Type"});
        quillon.SetDocument("fake.pdf");
    }
    // A KalPDFlib instance must exist while Report runs; Install(nullptr) afterwards leaves no
    // document behind for the next test.
    std::string RunReport() {
        fakepdf::Install(&document);
        KalPDFlib library;
        std::string out = Captured([&] { quillon.Report(); });
        fakepdf::Install(nullptr);
        return out;
    }
    fakepdf::Document document;
    QuillonProbe quillon;
};

TEST_F(ReportTest, SectionsThenOneBlockPerPage) {
    Fill(document, 2);
    EXPECT_EQ(RunReport(), std::string(kSections) +
                               "Page information (2 pages)\n"
                               "1/2 612.00, 792.00\n"
                               " pages[0]=<6:dictionary>\n"
                               " pages[0]/Type=<3:name>Page\n"
                               "2/2 612.00, 792.50\n"
                               " pages[1]=<6:dictionary>\n"
                               " pages[1]/Type=<3:name>Page\n");
    // The report closes the document exactly once after the last page.
    EXPECT_EQ(document.closeCount, 1);
}

// With zero pages, the "Page information" heading is left out entirely.
TEST_F(ReportTest, NoPagesNoPageHeading) {
    Fill(document, 0);
    EXPECT_EQ(RunReport(), kSections);
}

// Overriding DumpObject shows that Report asks for every top-level path through it, in this fixed
// order, including paths the fake document lacks, and that the one page comes as pages[0].
// Returning false prints nothing but does not stop the report.
TEST_F(ReportTest, EveryTopLevelPathGoesThroughTheVirtualDumper) {
    class Recording : public QuillonProbe {
    public:
        bool DumpObject(KalPDFlibPdi&, const char* path) override {
            paths.push_back(path);
            return false;
        }
        std::vector<std::string> paths;
    } recording;
    recording.SetDocument("fake.pdf");
    Fill(document, 1);
    fakepdf::Install(&document);
    KalPDFlib library;
    Captured([&] { recording.Report(); });
    fakepdf::Install(nullptr);
    const std::vector<std::string> expected = {"filename",
                                               "filesize",
                                               "linearized",
                                               "shrug",
                                               "pdfversion",
                                               "extensionlevel",
                                               "pdfversionstring",
                                               "version",
                                               "pcosinterface",
                                               "pcosmode",
                                               "pcosmodename",
                                               "pdfa",
                                               "pdfe",
                                               "pdfua",
                                               "pdfvt",
                                               "pdfx",
                                               "tagged",
                                               "/Info",
                                               "/Encrypt",
                                               "encrypt",
                                               "fonts",
                                               "bookmarks",
                                               "names",
                                               "images",
                                               "colorspaces",
                                               "extgstates",
                                               "patterns",
                                               "shadings",
                                               "/Root",
                                               "properties",
                                               "articles",
                                               "templates",
                                               "pages[0]"};
    EXPECT_EQ(recording.paths, expected);
}

// The third page's Type entry is made to fail, which throws out of Report partway through that
// page. Output already written, through page 3's heading and dictionary line, must remain. The
// document must still be closed once, and lastKey must hold the entry that was being read.
TEST_F(ReportTest, FailureOnTheThirdPageKeepsWhatWasPrintedAndClosesOnce) {
    Fill(document, 3);
    document.Resolve("pages[2]")->entries["Type"]->failValues = true;
    fakepdf::Install(&document);
    std::string out;
    {
        KalPDFlib library;
        // Captured throws away the output when the action throws, so capturing is done by hand
        // here to keep what was printed before the exception.
        testing::internal::CaptureStdout();
        EXPECT_THROW(quillon.Report(), KalPDFlibException);
        std::fflush(stdout);
        out = testing::internal::GetCapturedStdout();
    }
    fakepdf::Install(nullptr);
    EXPECT_EQ(document.closeCount, 1);
    EXPECT_NE(out.find(" pages[1]/Type=<3:name>Page\n"), std::string::npos);
    const std::string tail = "3/3 612.00, 792.00\n pages[2]=<6:dictionary>\n";
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    EXPECT_STREQ(lastKey, "pages[2]/Type (3)");
}

// No document is installed in the fake, so the open fails. With errorpolicy=return the failure
// comes back as a result, and Report must turn it into kOpenFailed before printing anything.
TEST_F(ReportTest, DocumentThatCannotBeOpenedPrintsNothing) {
    KalPDFlib library;
    // As the tool sets it: a document that cannot be opened gives -1.
    library.SetOption("errorpolicy", "return");
    std::string out;
    testing::internal::CaptureStdout();
    try {
        quillon.Report();
        // Reached only if Report returns normally, which counts as a failure.
        ADD_FAILURE() << "the report ran without a document";
    } catch (const KalPDFlibException& e) {
        EXPECT_EQ(e.code, KalPDFlibException::kOpenFailed);
    }
    std::fflush(stdout);
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "");
}

}  // namespace
