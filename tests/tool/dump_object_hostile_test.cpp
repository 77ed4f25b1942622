// Hostile structures end in order: the walk stops where the guards, the
// depth bound, the work buffer or the budget say, and what follows prints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdflib_binding/kal_pdflib_exception.h"
#include "tests/tool/report_harness.h"
#include "tool/messages.h"

namespace {

using reporttest::CountLines;
using reporttest::Dump;

bool Asked(const fakepdf::Document& document, const std::string& query) {
    for (const std::string& q : document.queries) {
        if (q == query) return true;
    }
    return false;
}

TEST(DumpHostile, SiblingsNamingEachOtherEndAtTheDepthBound) {
    fakepdf::Document document;
    document.SetRoot("/Root", document.Dict({{"X", document.Name("Y")},
                                             {"Y", document.Name("X")},
                                             {"Z", document.Number(1)}}));
    QuillonProbe quillon;
    quillon.SetKeys({"X", "Z"});
    document.recordQueries = false;
    const std::string out = Dump(quillon, document, "/Root");

    // /Root, then 255 nested follow-ups alternating X and Y, then Z.
    std::string expected = " /Root=<6:dictionary>\n";
    for (int level = 2; level <= 256; ++level) {
        expected +=
            level % 2 == 0 ? " /Root/X=<3:name>Y\n" : " /Root/Y=<3:name>X\n";
    }
    expected += " /Root/Z=<2:number>1 (0x1)\n";
    EXPECT_EQ(out, expected);

    // The bound belongs to one walk: the next one starts from the top.
    EXPECT_EQ(Dump(quillon, document, "/Root"), expected);
}

TEST(DumpHostile, DeepNestingStopsAt256LevelsWithoutTheNotice) {
    // 10,000 dictionaries, each under a key of its own in the key list.
    fakepdf::Document document;
    document.recordQueries = false;
    const int kKeys = 300;
    std::vector<std::string> keys;
    for (int k = 0; k < kKeys; ++k) keys.push_back("K" + std::to_string(k));
    fakepdf::Object* inner = document.Dict({});
    for (int level = 9999; level >= 1; --level) {
        inner = document.Dict({{keys[level % kKeys], inner}});
    }
    document.SetRoot("/Root",
                     document.Dict({{"K0", inner}, {"Z", document.Number(5)}}));
    keys.push_back("Z");
    QuillonProbe quillon;
    quillon.SetKeys(keys);
    quillon.SetFlags(Quillon::REPORT_EMPTY);
    const std::string out = Dump(quillon, document, "/Root");

    EXPECT_EQ(CountLines(out), 257u);  // 256 levels and /Root/Z
    EXPECT_EQ(out.find(messages::NothingFoundBelow()), std::string::npos);
    const std::string last = " /Root/Z=<2:number>5 (0x5)\n";
    ASSERT_GE(out.size(), last.size());
    EXPECT_EQ(out.substr(out.size() - last.size()), last);
}

TEST(DumpHostile, PathsThatWouldNotFitTheWorkBufferAreNotExamined) {
    const std::string fits(16376, 'f');     // "/Root/" + key: 16,382 bytes
    const std::string tooLong(16378, 't');  // 16,384 bytes with the NUL: no
    const std::string longValue(20000, 'v');
    std::string longValueHex;
    for (int i = 0; i < 20000; ++i) longValueHex += "76 ";
    // Both walks: the one that asks only the keys the dictionary holds and
    // the one that tries every key.
    for (const bool everyKey : {false, true}) {
        SCOPED_TRACE(everyKey ? "every key" : "held keys");
        fakepdf::Document document;
        document.SetRoot(
            "/Root",
            document.Dict({{"Name", document.Name(longValue)},
                           {"Text", document.String(longValue + "\x01")},
                           {"After", document.Number(3)},
                           {fits, document.Number(1)},
                           {tooLong, document.Number(2)}}));
        QuillonProbe quillon;
        quillon.SetAskEveryKey(everyKey);
        quillon.SetKeys({fits, tooLong, "Name", "Text", "After"});
        const std::string out = Dump(quillon, document, "/Root");

        EXPECT_EQ(out,
                  " /Root=<6:dictionary>\n"
                  " /Root/" +
                      fits +
                      "=<2:number>1 (0x1)\n"
                      " /Root/Name=<3:name>" +
                      longValue +
                      "\n"
                      " /Root/Text=<4:string>" +
                      longValueHex +
                      "01 \n"
                      " /Root/After=<2:number>3 (0x3)\n");
        EXPECT_TRUE(Asked(document, "type:/Root/" + fits));
        EXPECT_FALSE(Asked(document, "type:/Root/" + tooLong));
        // The follow-up of the long value would not fit either.
        EXPECT_FALSE(Asked(document, "type:/Root/" + longValue));
    }
}

TEST(DumpHostile, LastKeyKeepsTheStartOfALongPathAndItsSuffixes) {
    const std::string key(10000, 'k');
    fakepdf::Document document;
    document.SetRoot("/Root", document.Dict({{key, document.Stream("s")}}));
    QuillonProbe quillon;
    quillon.SetKeys({key});
    Dump(quillon, document, "/Root");
    const std::string recorded(lastKey);
    EXPECT_LT(recorded.size(), kLastKeySize);
    EXPECT_EQ(recorded.rfind("/Root/kkkk", 0), 0u);
    const std::string tail = "... (7) [1]";
    ASSERT_GT(recorded.size(), tail.size());
    EXPECT_EQ(recorded.substr(recorded.size() - tail.size()), tail);
}

TEST(DumpHostile, ReferenceCyclesAreCutWithinOneTurn) {
    // a /Next b /Next a: the second /Next is refused; the index pass of b
    // reaches a again as /Next[0], a different component, whose /Next is
    // refused in its turn.
    fakepdf::Document document;
    fakepdf::Object* a = document.Dict({});
    fakepdf::Object* b = document.Dict({{"Next", a}});
    a->entries["Next"] = b;
    document.SetRoot("/Root", a);
    QuillonProbe quillon;
    quillon.SetKeys({"Next"});
    EXPECT_EQ(Dump(quillon, document, "/Root"),
              " /Root=<6:dictionary>\n"
              " /Root/Next=<6:dictionary>\n"
              " /Root/Next[0]=<6:dictionary>\n"
              " /Root/Next[0]/Next=<6:dictionary>\n");
}

TEST(DumpHostile, PathsThatMultiplyEndWithTheBudget) {
    // One dictionary whose twelve listed keys all lead back to itself: the
    // guards let every order of distinct keys through, some 10^9 paths.
    fakepdf::Document document;
    document.recordQueries = false;
    fakepdf::Object* loop = document.Dict({});
    std::vector<std::string> keys;
    for (int k = 0; k < 12; ++k) {
        keys.push_back("L" + std::to_string(k));
        loop->entries[keys.back()] = loop;
    }
    document.SetRoot("/Root", loop);
    document.SetRoot("after", document.Number(1));
    QuillonProbe quillon;
    quillon.SetKeys(keys);
    quillon.SetBudget(5000);
    const std::string out = Dump(quillon, document, "/Root");
    // 5,000 dictionaries, then where the walk stopped.
    const std::string notice =
        " ... the walk stops here: 5000 paths examined, the most for this "
        "document; no object below is shown\n";
    EXPECT_EQ(CountLines(out), 5001u);
    ASSERT_GE(out.size(), notice.size());
    EXPECT_EQ(out.substr(out.size() - notice.size()), notice);
    EXPECT_TRUE(quillon.WalkCut());
    // The bound holds for the whole run, not for each outermost call.
    EXPECT_EQ(Dump(quillon, document, "after"), "");
}

TEST(DumpHostile, NoEmptyNoticeWhereTheBudgetCutChildrenOff) {
    fakepdf::Document document;
    document.SetRoot(
        "/Root",
        document.Dict({{"A", document.Dict({{"X", document.Number(1)}})}}));
    QuillonProbe quillon;
    quillon.SetKeys({"A", "X"});
    quillon.SetFlags(Quillon::REPORT_EMPTY);
    quillon.SetBudget(2);  // /Root and /Root/A
    EXPECT_EQ(Dump(quillon, document, "/Root"),
              " /Root=<6:dictionary>\n /Root/A=<6:dictionary>\n"
              " ... the walk stops here: 2 paths examined, the most for this "
              "document; no object below is shown\n");
}

// A path built from a value's bytes names them escaped wherever it is
// shown: on its line and in lastKey, which the error report and the crash
// hook print.
TEST(DumpHostile, ControlBytesOfAPathAreEscapedOnItsLineAndInLastKey) {
    fakepdf::Document document;
    fakepdf::Object* bad = document.Number(1);
    bad->failValues = true;
    document.SetRoot("/Root", document.Dict({{"S", document.Name("K\x1b"
                                                                 "c")},
                                             {"K\x1b"
                                              "c",
                                              bad}}));
    QuillonProbe quillon;
    quillon.SetKeys({"S"});
    reporttest::OpenFake open(document);
    testing::internal::CaptureStdout();
    EXPECT_THROW(quillon.DumpObject(open.pdi(), "/Root"), KalPDFlibException);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " /Root=<6:dictionary>\n /Root/S=<3:name>4b 1b 63 \n");
    EXPECT_STREQ(lastKey, "/Root/K\\x1bc (2)");

    // The pcosid line shows the path escaped and the value in hexadecimal.
    fakepdf::Document idDocument;
    idDocument.SetRoot("s\x1b", idDocument.String("a\x1b"
                                                  "b"));
    QuillonProbe withIds;
    withIds.SetFlags(Quillon::SHOW_PCOSID);
    EXPECT_EQ(Dump(withIds, idDocument, "s\x1b"),
              "pcosid:s\\x1b=-1.00 -1 61 1b 62 \n"
              " s\\x1b=<4:string>61 1b 62 \n");
}

TEST(DumpHostile, HugeStreamShowsOnlyItsLength) {
    fakepdf::Document document;
    fakepdf::Object* stream = document.Stream("head");
    stream->streamLength = 16 * 1024 * 1024;
    document.SetRoot("s", stream);
    QuillonProbe quillon;
    EXPECT_EQ(Dump(quillon, document, "s"), " s=<7:stream(16777216)>...\n");
    quillon.SetDumpLimit(65535);
    EXPECT_EQ(Dump(quillon, document, "s"), " s=<7:stream(16777216)>...\n");
}

}  // namespace
