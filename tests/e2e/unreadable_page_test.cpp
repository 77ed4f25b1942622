// A page whose object qpdf cannot read is counted and listed as such: its
// size from what its ancestors give, its dictionary told as not readable,
// never a document without pages.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/pdf_text.h"
#include "tests/support/run_process.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ProcessResult;
using testsupport::RunProcess;

const char kCatalog[] = "<< /Type /Catalog /Pages 2 0 R >>";
const char kPages[] =
    "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 300 400] >>";

// The page nested 100,000 dictionaries deep: far past qpdf's parser.
std::string DeepPage() {
    std::string page = "<< /Type /Page /Parent 2 0 R /A ";
    for (int i = 0; i < 100000; ++i) page += "<< /A ";
    for (int i = 0; i < 100000; ++i) page += ">> ";
    return testsupport::PdfFromObjects({kCatalog, kPages, page + ">>"});
}

// The page in object stream 4, which the cross-reference stream says is
// stored in object stream 4: reading the page needs itself.
std::string PageInSelfContainedObjectStream() {
    std::string pdf = "%PDF-1.7\n";
    std::vector<std::size_t> offsets(6, 0);
    auto add = [&](int number, const std::string& body) {
        offsets[number] = pdf.size();
        pdf += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    };
    add(1, kCatalog);
    add(2, kPages);
    const std::string content = "3 0 << /Type /Page /Parent 2 0 R >>";
    add(4, "<< /Type /ObjStm /N 1 /First 4 /Length " +
               std::to_string(content.size()) + " >>\nstream\n" + content +
               "\nendstream");
    offsets[5] = pdf.size();
    // Entries of 1 + 4 + 2 bytes: type, offset or object stream, generation
    // or index.
    std::string entries;
    auto entry = [&](int type, std::size_t field2, int field3) {
        entries += static_cast<char>(type);
        for (int shift = 24; shift >= 0; shift -= 8) {
            entries += static_cast<char>((field2 >> shift) & 0xFF);
        }
        entries += static_cast<char>((field3 >> 8) & 0xFF);
        entries += static_cast<char>(field3 & 0xFF);
    };
    entry(0, 0, 0xFFFF);
    entry(1, offsets[1], 0);
    entry(1, offsets[2], 0);
    entry(2, 4, 0);  // the page, in object stream 4
    entry(2, 4, 1);  // object stream 4, in itself
    entry(1, offsets[5], 0);
    pdf += "5 0 obj\n<< /Type /XRef /Size 6 /W [1 4 2] /Root 1 0 R /Length " +
           std::to_string(entries.size()) + " >>\nstream\n" + entries +
           "\nendstream\nendobj\nstartxref\n" + std::to_string(offsets[5]) +
           "\n%%EOF\n";
    return pdf;
}

std::string Report(const std::string& name, const std::string& pdf,
                   ProcessResult& result) {
    const fs::path folder = fs::absolute("unreadable-page");
    fs::create_directories(folder);
    const std::string path = (folder / (name + ".pdf")).string();
    testsupport::WriteWholeFile(path, pdf);
    result = RunProcess(QUILLON_EXE, {path});
    const std::size_t pages = result.out.find("Page information");
    return pages == std::string::npos ? "(no pages: " + result.out + ")"
                                      : result.out.substr(pages);
}

TEST(UnreadablePage, IsCountedAndToldAsNotReadable) {
    const std::string expected =
        "Page information (1 pages)\n"
        "1/1 300.00, 400.00\n"
        " pages[0]=<not readable>\n";
    const struct {
        const char* name;
        std::string pdf;
    } cases[] = {
        {"nested-too-deep", DeepPage()},
        {"self-contained-object-stream", PageInSelfContainedObjectStream()},
        {"missing-object", testsupport::PdfFromObjects({kCatalog, kPages})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessResult r;
        EXPECT_EQ(Report(c.name, c.pdf, r), expected);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
    }
}

// Among readable pages, the unreadable one keeps its place and size; its
// neighbours are dumped as ever; a kid that is no reference (a string) is
// still no page.
TEST(UnreadablePage, KeepsItsPlaceAmongReadablePages) {
    ProcessResult r;
    const std::string report = Report(
        "second-of-three",
        testsupport::PdfFromObjects({
            kCatalog,
            "<< /Type /Pages /Kids [3 0 R 4 0 R (no page) 5 0 R] /Count 3 "
            "/MediaBox [0 0 300 400] >>",
            "<< /Type /Page /Parent 2 0 R /Rotate 90 >>",
            "",  // object 4 is missing
            "<< /Type /Page /Parent 2 0 R /CropBox [0 0 100 50] >>",
        }),
        r);
    EXPECT_EQ(report,
              "Page information (3 pages)\n"
              "1/3 300.00, 400.00\n"
              " pages[0]=<6:dictionary>\n"
              " pages[0]/Type=<3:name>Page\n"
              " pages[0]/MediaBox[0]=<2:number>0 (0x0)\n"
              " pages[0]/MediaBox[1]=<2:number>0 (0x0)\n"
              " pages[0]/MediaBox[2]=<2:number>300 (0x12c)\n"
              " pages[0]/MediaBox[3]=<2:number>400 (0x190)\n"
              " pages[0]/Rotate=<2:number>90 (0x5a)\n"
              "2/3 300.00, 400.00\n"
              " pages[1]=<not readable>\n"
              "3/3 100.00, 50.00\n"
              " pages[2]=<6:dictionary>\n"
              " pages[2]/Type=<3:name>Page\n"
              " pages[2]/MediaBox[0]=<2:number>0 (0x0)\n"
              " pages[2]/MediaBox[1]=<2:number>0 (0x0)\n"
              " pages[2]/MediaBox[2]=<2:number>300 (0x12c)\n"
              " pages[2]/MediaBox[3]=<2:number>400 (0x190)\n"
              " pages[2]/CropBox[0]=<2:number>0 (0x0)\n"
              " pages[2]/CropBox[1]=<2:number>0 (0x0)\n"
              " pages[2]/CropBox[2]=<2:number>100 (0x64)\n"
              " pages[2]/CropBox[3]=<2:number>50 (0x32)\n");
    EXPECT_EQ(r.status, 0);
}

}  // namespace

namespace {

// A page tree whose root cannot be read tells nothing of its pages: none
// is made up.
TEST(UnreadablePage, RootThatCannotBeReadIsNoPage) {
    ProcessResult r;
    const std::string report =
        Report("unreadable-root", testsupport::PdfFromObjects({kCatalog}), r);
    EXPECT_EQ(report.rfind("(no pages: ", 0), 0u) << report;
    EXPECT_EQ(r.status, 0);
}

}  // namespace
