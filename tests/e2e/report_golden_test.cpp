// End to end: the built executable prints the whole report of small
// fixtures exactly, and ends hostile documents in order with the rest of
// the report printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/run_process.h"

namespace {

using testsupport::ProcessResult;
using testsupport::RunProcess;

const std::string kFixtures = QUILLON_FIXTURE_DIR;
const std::string kKeys = QUILLON_SOURCE_DIR "/tests/e2e/";

ProcessResult Quillon(const std::vector<std::string>& arguments) {
    return RunProcess(QUILLON_EXE, arguments);
}

// The report without the banner, the notice and the library version line.
std::string Body(const std::string& out) {
    std::size_t pos = 0;
    for (int line = 0; line < 3 && pos != std::string::npos; ++line) {
        pos = out.find('\n', pos);
        if (pos != std::string::npos) ++pos;
    }
    return pos == std::string::npos ? "" : out.substr(pos);
}

// The library's version text from the " DLL version " line.
std::string LibraryVersion(const std::string& out) {
    const std::string marker = "\n DLL version ";
    const std::size_t at = out.find(marker);
    if (at == std::string::npos) return "";
    const std::size_t start = at + marker.size();
    return out.substr(start, out.find('\n', start) - start);
}

std::string FileInformation(const std::string& path, const std::string& out,
                            int version) {
    char size[64];
    const auto bytes =
        static_cast<unsigned long>(std::filesystem::file_size(path));
    std::snprintf(size, sizeof size, "%lu (0x%lx)", bytes, bytes);
    char pdfVersion[64];
    std::snprintf(pdfVersion, sizeof pdfVersion, "%d (0x%x)", version,
                  static_cast<unsigned>(version));
    return "File information\n"
           " filename=<4:string>" +
           path +
           "\n"
           " filesize=<2:number>" +
           size +
           "\n"
           " linearized=<1:boolean>false\n"
           " shrug=<1:boolean>false\n"
           " pdfversion=<2:number>" +
           pdfVersion +
           "\n"
           " extensionlevel=<2:number>0 (0x0)\n"
           " pdfversionstring=<4:string>" +
           std::to_string(version / 10) + "." + std::to_string(version % 10) +
           "\n"
           " version=<4:string>" +
           LibraryVersion(out) +
           "\n"
           " pcosinterface=<2:number>1 (0x1)\n"
           " pcosmode=<2:number>2 (0x2)\n"
           " pcosmodename=<4:string>full\n"
           " pdfa=<4:string>none\n"
           " pdfe=<4:string>none\n"
           " pdfua=<4:string>none\n"
           " pdfvt=<4:string>none\n"
           " pdfx=<4:string>none\n"
           " tagged=<1:boolean>false\n";
}

// Inherited MediaBox, a resource dictionary walked by index, the fonts
// section with the library's keys, a content stream longer than the dump
// limit.
TEST(ReportGolden, BasicDocument) {
    const std::string pdf = kFixtures + "/report-basic.pdf";
    const ProcessResult r = Quillon({"-k=" + kKeys + "keys-basic.txt", pdf});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Body(r.out),
              FileInformation(pdf, r.out, 17) +
                  " /Info=<6:dictionary>\n"
                  " /Info/Title=<4:string>Basic\n"
                  "Encrypt information\n"
                  " encrypt=<6:dictionary>\n"
                  " encrypt/algorithm=<2:number>0 (0x0)\n"
                  "Font information\n"
                  " fonts[0]=<6:dictionary>\n"
                  " fonts[0]/Type=<3:name>Font\n"
                  " fonts[0]/Subtype=<3:name>Type1\n"
                  " fonts[0]/BaseFont=<3:name>Helvetica\n"
                  " fonts[0]/name=<4:string>Helvetica\n"
                  " fonts[0]/embedded=<1:boolean>false\n"
                  "Bookmark information\n"
                  "Names information\n"
                  " names=<6:dictionary>\n"
                  "Image information\n"
                  "Other Information\n"
                  " /Root=<6:dictionary>\n"
                  " /Root/Type=<3:name>Catalog\n"
                  "Page information (1 pages)\n"
                  "1/1 612.00, 792.00\n"
                  " pages[0]=<6:dictionary>\n"
                  " pages[0]/Type=<3:name>Page\n"
                  " pages[0]/MediaBox[0]=<2:number>0 (0x0)\n"
                  " pages[0]/MediaBox[1]=<2:number>0 (0x0)\n"
                  " pages[0]/MediaBox[2]=<2:number>612 (0x264)\n"
                  " pages[0]/MediaBox[3]=<2:number>792 (0x318)\n"
                  " pages[0]/Resources=<6:dictionary>\n"
                  " pages[0]/Resources/Font=<6:dictionary>\n"
                  " pages[0]/Resources/Font[0]=<6:dictionary>\n"
                  " pages[0]/Resources/Font[0]/Type=<3:name>Font\n"
                  " pages[0]/Resources/Font[0]/Subtype=<3:name>Type1\n"
                  " pages[0]/Resources/Font[0]/BaseFont=<3:name>Helvetica\n"
                  " pages[0]/Contents=<7:stream(44)>...\n");
}

// Number and text formats, names naming each other (ended by the depth
// bound), a short stream as text and one with a TAB in hexadecimal, nested
// arrays left closed, the notice under empty dictionaries, bookmarks with
// their level and page, and page sizes that ignore /Rotate.
TEST(ReportGolden, DumperRules) {
    const std::string pdf = kFixtures + "/report-rules.pdf";
    const ProcessResult r =
        Quillon({"-e", "-k=" + kKeys + "keys-rules.txt", pdf});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string notice =
        " ... \xe4\xbb\xa5\xe4\xb8\x8b\xe3\x81\xae\xe9\x9a\x8e\xe5\xb1\xa4"
        "\xe3\x81\xab\xe3\x82\xaa\xe3\x83\x96\xe3\x82\xb8\xe3\x82\xa7\xe3"
        "\x82\xaf\xe3\x83\x88\xe3\x81\x8c\xe8\xa6\x8b\xe3\x81\xa4\xe3\x81"
        "\x8b\xe3\x82\x8a\xe3\x81\xbe\xe3\x81\x9b\xe3\x82\x93\n";
    // /Root is the outermost call, /Root/Rules the second level and
    // /Root/Rules/Ping the third; the follow-ups nest down to level 256.
    std::string pingPong;
    for (int level = 3; level <= 256; ++level) {
        pingPong += level % 2 == 1 ? " /Root/Rules/Ping=<3:name>Pong\n"
                                   : " /Root/Rules/Pong=<3:name>Ping\n";
    }
    EXPECT_EQ(Body(r.out),
              FileInformation(pdf, r.out, 14) +
                  "Encrypt information\n"
                  " encrypt=<6:dictionary>\n"
                  " encrypt/algorithm=<2:number>0 (0x0)\n"
                  "Font information\n"
                  "Bookmark information\n"
                  " bookmarks[0]=<6:dictionary>\n"
                  " bookmarks[0]/Title=<4:string>Second page\n"
                  " bookmarks[0]/Dest[0]=<6:dictionary>\n"
                  " bookmarks[0]/Dest[0]/Type=<3:name>Page\n"
                  " bookmarks[0]/Dest[0]/MediaBox[0]=<2:number>0 (0x0)\n"
                  " bookmarks[0]/Dest[0]/MediaBox[1]=<2:number>0 (0x0)\n"
                  " bookmarks[0]/Dest[0]/MediaBox[2]=<2:number>612 (0x264)\n"
                  " bookmarks[0]/Dest[0]/MediaBox[3]=<2:number>792 (0x318)\n"
                  " bookmarks[0]/Dest[0]/Rotate=<2:number>90 (0x5a)\n"
                  " bookmarks[0]/Dest[1]=<3:name>Fit\n"
                  " bookmarks[0]/level=<2:number>0 (0x0)\n"
                  " bookmarks[0]/destpage=<2:number>2 (0x2)\n"
                  "Names information\n"
                  " names=<6:dictionary>\n" +
                  notice +
                  "Image information\n"
                  "Other Information\n"
                  " /Root=<6:dictionary>\n"
                  " /Root/Type=<3:name>Catalog\n"
                  " /Root/Rules=<6:dictionary>\n"
                  " /Root/Rules/Numbers[0]=<2:number>612 (0x264)\n"
                  " /Root/Rules/Numbers[1]=<2:number>-1 (0xffffffff)\n"
                  " /Root/Rules/Numbers[2]=<2:number>0.50\n"
                  " /Root/Rules/Numbers[3]=<2:number>1000000.00\n"
                  " /Root/Rules/Numbers[4]=<2:number>3 (0x2)\n"
                  " /Root/Rules/Text=<4:string>61 09 62 \n"
                  " /Root/Rules/Lines=<4:string>a\nb\n" +
                  pingPong +
                  " /Root/Rules/Short=<7:stream(18)>q 1 0 0 1 0 0 cm Q\n"
                  " /Root/Rules/Tabbed=<7:stream(3)>78 09 79 \n"
                  " /Root/Rules/Empty=<6:dictionary>\n" +
                  notice +
                  " /Root/Rules/Nested[1]=<2:number>3 (0x3)\n"
                  "Page information (2 pages)\n"
                  "1/2 595.30, 841.90\n"
                  " pages[0]=<6:dictionary>\n"
                  " pages[0]/Type=<3:name>Page\n"
                  " pages[0]/MediaBox[0]=<2:number>0 (0x0)\n"
                  " pages[0]/MediaBox[1]=<2:number>0 (0x0)\n"
                  " pages[0]/MediaBox[2]=<2:number>595.30\n"
                  " pages[0]/MediaBox[3]=<2:number>841.90\n"
                  "2/2 612.00, 792.00\n"
                  " pages[1]=<6:dictionary>\n"
                  " pages[1]/Type=<3:name>Page\n"
                  " pages[1]/MediaBox[0]=<2:number>0 (0x0)\n"
                  " pages[1]/MediaBox[1]=<2:number>0 (0x0)\n"
                  " pages[1]/MediaBox[2]=<2:number>612 (0x264)\n"
                  " pages[1]/MediaBox[3]=<2:number>792 (0x318)\n"
                  " pages[1]/Rotate=<2:number>90 (0x5a)\n");
}

// ---- Hostile documents, written by the test ----

// Writes `body` (objects and a trailer, "/Length ?" allowed) as a PDF
// through the fixture tool, which fills in the cross-reference table.
std::string WritePdf(const std::string& name, const std::string& body) {
    const std::string source = name + ".in";
    std::ofstream(source, std::ios::binary) << "%PDF-1.7\n" << body;
    const ProcessResult r = RunProcess(PDF_FIXTURE_EXE, {source, name});
    EXPECT_EQ(r.status, 0) << r.err;
    return std::filesystem::absolute(name).string();
}

std::string WriteKeys(const std::string& name, const std::string& keys) {
    std::ofstream(name, std::ios::binary) << keys;
    return "-k=" + name;
}

const char kOnePage[] =
    "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
    "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >>\n"
    "endobj\n";

// The report got to the page and printed it to its end.
void ExpectPageBlockAtEnd(const ProcessResult& r) {
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string tail = "Page information (1 pages)\n1/1 200.00, 100.00\n";
    EXPECT_NE(r.out.find(tail), std::string::npos);
    const std::string last = " pages[0]/Type=<3:name>Page\n";
    ASSERT_GE(r.out.size(), last.size());
    EXPECT_EQ(r.out.substr(r.out.size() - last.size()), last);
}

TEST(ReportHostile, LoopsAndSelfReferencesEndInOrder) {
    // A page tree that lists itself among its kids, and a dictionary whose
    // listed keys all lead back to it.
    const std::string pdf = WritePdf(
        "hostile-loops.pdf",
        "1 0 obj\n<< /Type /Catalog /Pages 2 0 R /Loop 4 0 R >>\nendobj\n"
        "2 0 obj\n<< /Type /Pages /Kids [3 0 R 2 0 R] /Count 1 >>\nendobj\n"
        "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] "
        "/Loop 4 0 R >>\nendobj\n"
        "4 0 obj\n<< /A 4 0 R /B 4 0 R /C 4 0 R /D 4 0 R /E 4 0 R >>\n"
        "endobj\n"
        "trailer\n<< /Size 5 /Root 1 0 R >>\n");
    const ProcessResult r = Quillon(
        {WriteKeys("hostile-loops.txt", "Loop\nA\nB\nC\nD\nE\nType\n"), pdf});
    ExpectPageBlockAtEnd(r);
}

TEST(ReportHostile, DeepChainsEndAtTheDepthBound) {
    // 10,000 names each naming the next, and 10,000 dictionaries each
    // holding the next under a key of its own.
    std::string names = "4 0 obj\n<< /Start /N1";
    for (int i = 1; i < 10000; ++i) {
        names += " /N" + std::to_string(i) + " /N" + std::to_string(i + 1);
    }
    names += " >>\nendobj\n";
    std::string chain;
    std::string keys = "Siblings\nStart\nChain\nType\n";
    for (int i = 0; i < 10000; ++i) {
        chain += std::to_string(10 + i) + " 0 obj\n<< /K" +
                 std::to_string(i % 300) + " " + std::to_string(11 + i) +
                 " 0 R >>\nendobj\n";
    }
    for (int k = 0; k < 300; ++k) keys += "K" + std::to_string(k) + "\n";
    const std::string pdf = WritePdf(
        "hostile-deep.pdf",
        "1 0 obj\n<< /Type /Catalog /Pages 2 0 R /Siblings 4 0 R /Chain 10 0 R "
        ">>\nendobj\n" +
            std::string(kOnePage) + names + chain +
            "trailer\n<< /Size 10010 /Root 1 0 R >>\n");
    const ProcessResult r = Quillon({WriteKeys("hostile-deep.txt", keys), pdf});
    ExpectPageBlockAtEnd(r);
    EXPECT_NE(r.out.find(" /Root/Siblings/N253=<3:name>N254\n"),
              std::string::npos);
    EXPECT_EQ(r.out.find(" /Root/Siblings/N254="), std::string::npos);
}

TEST(ReportHostile, LongKeysAndValuesEndInOrder) {
    const std::string longName(20000, 'n');
    const std::string longKey(20000, 'k');
    std::string controlText;
    for (int i = 0; i < 20000; ++i) controlText += i % 100 == 0 ? "\\001" : "t";
    const std::string pdf = WritePdf(
        "hostile-long.pdf",
        "1 0 obj\n<< /Type /Catalog /Pages 2 0 R /Long 4 0 R >>\nendobj\n" +
            std::string(kOnePage) + "4 0 obj\n<< /Name /" + longName +
            " /Text (" + controlText + ") /Keys << /" + longKey +
            " 7 >> >>\nendobj\ntrailer\n<< /Size 5 /Root 1 0 R >>\n");
    const ProcessResult r =
        Quillon({WriteKeys("hostile-long.txt",
                           "Long\nName\nText\nKeys\nType\n" + longKey + "\n"),
                 pdf});
    ExpectPageBlockAtEnd(r);
    EXPECT_NE(r.out.find(" /Root/Long/Name=<3:name>" + longName + "\n"),
              std::string::npos);
    // A text with control bytes shows in hexadecimal whatever its length.
    EXPECT_NE(r.out.find(" /Root/Long/Text=<4:string>01 74 74 74 "),
              std::string::npos);
    // The document's long key is reached by index.
    EXPECT_NE(r.out.find(" /Root/Long/Keys[0]=<2:number>7 (0x7)\n"),
              std::string::npos);
}

TEST(ReportHostile, HundredMegabyteStreamShowsItsLength) {
    // RunLengthDecode: byte 129 repeats the next byte 128 times.
    std::string data;
    data.reserve(2 * 819200 + 1);
    for (int i = 0; i < 819200; ++i) data += "\x81x";
    data += '\x80';
    const std::string pdf = WritePdf(
        "hostile-huge.pdf",
        "1 0 obj\n<< /Type /Catalog /Pages 2 0 R /Big 4 0 R >>\nendobj\n" +
            std::string(kOnePage) +
            "4 0 obj\n<< /Filter /RunLengthDecode /Length ? >>\nstream\n" +
            data + "\nendstream\nendobj\ntrailer\n<< /Size 5 /Root 1 0 R >>\n");
    const ProcessResult r =
        Quillon({WriteKeys("hostile-huge.txt", "Big\nType\n"), pdf});
    ExpectPageBlockAtEnd(r);
    EXPECT_NE(r.out.find(" /Root/Big=<7:stream(104857600)>...\n"),
              std::string::npos);
}

}  // namespace

// ---- The walk budget: one bound for the whole run ----

namespace budget {

// The report's exit status, standard error and last lines, for reports too
// long to hold: standard output goes through tail.
ProcessResult QuillonTail(const std::vector<std::string>& arguments,
                          int lines) {
    std::string command = "set -o pipefail; '" + std::string(QUILLON_EXE) + "'";
    for (const std::string& argument : arguments) {
        command += " '" + argument + "'";
    }
    command += " | tail -n " + std::to_string(lines);
    return RunProcess("/bin/bash", {"-c", command});
}

// Sizes as the tool sizes its budget; kept here so that a change of the
// bound shows in this test.
constexpr unsigned long long kFloor = 200000;
constexpr unsigned long long kPerByte = 64;

std::string CutNotice(unsigned long long paths) {
    return " ... the walk stops here: " + std::to_string(paths) +
           " paths examined, the most for this document; no object below "
           "is shown\n";
}

// A dictionary whose twelve keys of the default list all lead back to it,
// reached from the catalog and from each of `pages` pages.
std::string LoopDocument(const std::string& name, int pages) {
    std::string kids;
    std::string objects;
    for (int i = 0; i < pages; ++i) {
        const int page = 10 + i;
        kids += std::to_string(page) + " 0 R ";
        objects += std::to_string(page) +
                   " 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 "
                   "100] /Resources 4 0 R >>\nendobj\n";
    }
    std::string loop = "4 0 obj\n<<";
    for (const char* key :
         {"Type", "Subtype", "S", "Title", "Author", "Subject", "Keywords",
          "Creator", "Producer", "Metadata", "Version", "Lang"}) {
        loop += std::string(" /") + key + " 4 0 R";
    }
    loop += " >>\nendobj\n";
    return WritePdf(name,
                    "1 0 obj\n<< /Type /Catalog /Pages 2 0 R /OpenAction 4 0 "
                    "R >>\nendobj\n2 0 obj\n<< /Type /Pages /Kids [" +
                        kids + "] /Count " + std::to_string(pages) +
                        " >>\nendobj\n" + loop + objects +
                        "trailer\n<< /Size " + std::to_string(10 + pages) +
                        " /Root 1 0 R >>\n");
}

}  // namespace budget

TEST(ReportBudget, PathsThatMultiplyEndTheRunWithACutOfItsOwn) {
    // One page or three: the bound is the run's, so the pages that follow
    // the cut add nothing (each would otherwise walk as long again).
    for (const int pages : {1, 3}) {
        SCOPED_TRACE(std::to_string(pages) + " pages");
        const std::string pdf = budget::LoopDocument(
            "budget-loop-" + std::to_string(pages) + ".pdf", pages);
        const auto size =
            static_cast<unsigned long long>(std::filesystem::file_size(pdf));
        const unsigned long long bound =
            budget::kFloor + budget::kPerByte * size;
        const ProcessResult r = budget::QuillonTail({pdf}, pages + 2);
        EXPECT_EQ(r.status, 6);
        EXPECT_EQ(r.err, "ERROR: the report is cut short: the walk examined " +
                             std::to_string(bound) +
                             " paths, the most for this document\r\n");
        std::string tail = budget::CutNotice(bound) + "Page information (" +
                           std::to_string(pages) + " pages)\n";
        for (int i = 1; i <= pages; ++i) {
            tail += std::to_string(i) + "/" + std::to_string(pages) +
                    " 200.00, 100.00\n";
        }
        EXPECT_EQ(r.out, tail);
    }
}

// Real documents never come near the bound: a name tree and an outline of
// a million entries and a page of a million annotations are reported whole.
TEST(ReportBudget, MillionEntryDocumentsAreReportedWhole) {
#ifdef QUILLON_SANITIZED_BUILD
    // qpdf alone takes minutes over a million objects under the sanitizers;
    // the plain build runs it.
    GTEST_SKIP() << "a million entries are too slow under the sanitizers";
#endif
    constexpr int kEntries = 1000000;
    struct Case {
        const char* name;
        std::string catalogEntries;  // after /Pages
        std::string pageEntries;     // of the one page
        std::string objects;         // numbered from 10
        std::string lastLine;
    };
    std::vector<Case> cases(3);

    // Named destinations in leaves of a thousand.
    Case& names = cases[0];
    names.name = "budget-names.pdf";
    names.catalogEntries = "/Names << /Dests 5 0 R >>";
    std::string kids;
    for (int leaf = 0; leaf < kEntries / 1000; ++leaf) {
        std::string entries;
        for (int i = leaf * 1000; i < (leaf + 1) * 1000; ++i) {
            char key[16];
            std::snprintf(key, sizeof key, "d%07d", i);
            entries += std::string("(") + key + ") [0 /Fit] ";
        }
        names.objects += std::to_string(10 + leaf) + " 0 obj\n<< /Names [" +
                         entries + "] >>\nendobj\n";
        kids += std::to_string(10 + leaf) + " 0 R ";
    }
    names.objects += "5 0 obj\n<< /Kids [" + kids + "] >>\nendobj\n";
    names.lastLine = " names/Dests[999999]/value[1]=<3:name>Fit\n";

    // Outline items, each the next one's sibling.
    Case& outline = cases[1];
    outline.name = "budget-outline.pdf";
    outline.catalogEntries = "/Outlines 5 0 R";
    outline.objects = "5 0 obj\n<< /First 10 0 R /Last " +
                      std::to_string(10 + kEntries - 1) + " 0 R >>\nendobj\n";
    for (int i = 0; i < kEntries; ++i) {
        outline.objects += std::to_string(10 + i) + " 0 obj\n<< /Title (" +
                           std::to_string(i) + ") /Parent 5 0 R";
        if (i + 1 < kEntries) {
            outline.objects += " /Next " + std::to_string(11 + i) + " 0 R";
        }
        outline.objects += " >>\nendobj\n";
    }
    outline.lastLine = " bookmarks[999999]/destpage=<2:number>0 (0x0)\n";

    // One page, a million link annotations.
    Case& annots = cases[2];
    annots.name = "budget-annots.pdf";
    annots.pageEntries = " /Annots [";
    for (int i = 0; i < kEntries; ++i)
        annots.pageEntries += "<</Subtype/Link>>";
    annots.pageEntries += "]";
    annots.lastLine = " pages[0]/Annots[999999]/Subtype=<3:name>Link\n";

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = WritePdf(
            c.name, "1 0 obj\n<< /Type /Catalog /Pages 2 0 R " +
                        c.catalogEntries +
                        " >>\nendobj\n2 0 obj\n<< /Type /Pages /Kids [3 0 R] "
                        "/Count 1 >>\nendobj\n3 0 obj\n<< /Type /Page /Parent "
                        "2 0 R /MediaBox [0 0 200 100]" +
                        c.pageEntries + " >>\nendobj\n" + c.objects +
                        "trailer\n<< /Size " +
                        std::to_string(c.objects.empty() ? 4 : 10 + kEntries) +
                        " /Root 1 0 R >>\n");
        const ProcessResult r = budget::QuillonTail({pdf}, 400);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find(c.lastLine), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("the walk stops here"), std::string::npos);
        std::filesystem::remove(pdf);
        std::filesystem::remove(std::string(c.name) + ".in");
    }
}

// ---- No byte below 0x20 from a document or an argument reaches the
// terminal raw ----

namespace terminal {

// The bytes below 0x20 other than LF and CR in `text`, as a readable list.
std::string ControlBytesIn(const std::string& text) {
    std::string found;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && c != '\n' && c != '\r') {
            found += "\\x" + std::to_string(byte) + " ";
        }
    }
    return found;
}

}  // namespace terminal

TEST(ReportTerminal, PathsAndValuesFromTheDocumentAreEscaped) {
    // A name that names a sibling key holding ESC c (reset), and an /Info
    // title (UTF-16) that would set the window title and clear the screen,
    // longer than the work buffer's hexadecimal room.
    const std::string titleText =
        "\x1b]0;owned\x07\x1b[2J" + std::string(6000, 'x');
    std::string title = "FEFF";
    for (const char c : titleText) {
        char unit[8];
        std::snprintf(unit, sizeof unit, "00%02X",
                      static_cast<unsigned char>(c));
        title += unit;
    }
    const std::string pdf = WritePdf(
        "terminal-paths.pdf",
        "1 0 obj\n<< /Type /Catalog /Pages 2 0 R /S /K#1bc /K#1bc (k) "
        ">>\nendobj\n" +
            std::string(kOnePage) + "4 0 obj\n<< /Title <" + title +
            "> >>\nendobj\ntrailer\n<< /Size 5 /Root 1 0 R /Info 4 0 R "
            ">>\n");
    const ProcessResult r = Quillon({pdf});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(terminal::ControlBytesIn(r.out), "");
    EXPECT_EQ(terminal::ControlBytesIn(r.err), "");
    EXPECT_NE(r.out.find(" /Root/S=<3:name>4b 1b 63 \n"
                         " /Root/K\\x1bc=<4:string>k\n"),
              std::string::npos)
        << r.out;
    std::string titleHex = "1b 5d 30 3b 6f 77 6e 65 64 07 1b 5b 32 4a ";
    for (int i = 0; i < 6000; ++i) titleHex += "78 ";
    EXPECT_NE(r.out.find(" /Info/Title=<4:string>" + titleHex + "\n"),
              std::string::npos);
}

TEST(ReportTerminal, KeyFileNameIsEscapedInItsMessages) {
    const std::string pdf = WritePdf(
        "terminal-keys.pdf",
        "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n" +
            std::string(kOnePage) + "trailer\n<< /Size 4 /Root 1 0 R >>\n");
    // Missing: the error names the file with its ESC escaped.
    const ProcessResult missing = Quillon({"-k=absent\x1b[2J.txt", pdf});
    EXPECT_EQ(missing.status, 255);
    EXPECT_EQ(terminal::ControlBytesIn(missing.out + missing.err), "");
    EXPECT_NE(missing.err.find("absent\\x1b[2J.txt"), std::string::npos)
        << missing.err;
    // Present, with -d: the line that counts the keys names it escaped.
    const std::string keys = "keys\x07\x1b]0;t.txt";
    std::ofstream(keys, std::ios::binary) << "Type\n";
    const ProcessResult debug = Quillon({"-d", "-k=" + keys, pdf});
    EXPECT_EQ(debug.status, 0) << debug.err;
    EXPECT_EQ(terminal::ControlBytesIn(debug.out + debug.err), "");
    EXPECT_NE(debug.out.find("keys\\x07\\x1b]0;t.txt"), std::string::npos)
        << debug.out;
}
