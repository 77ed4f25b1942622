// DumpObject against in-memory documents: the path guards, the line formats
// of each type, the order of children, streams, lastKey and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pdflib_binding/kal_pdflib_exception.h"
#include "tests/support/code_page_scope.h"
#include "tests/tool/report_harness.h"
#include "tool/messages.h"

namespace {

using reporttest::Dump;

// The notice line; asked for at test time, once the messages are set up.
std::string NothingBelow() {
    return std::string(messages::NothingFoundBelow()) + "\n";
}

TEST(DumpGuards, RefusedPathsPrintNothingAndAskNothing) {
    const std::vector<std::string> refused = {"bookmarks[0]/First",
                                              "bookmarks[0]/first",
                                              "x/PREV",
                                              "x/Parent",
                                              "a/Font/b/Font",
                                              "x/Parent[0]",
                                              "x/Kids/y",
                                              "x/Kids[1]",
                                              "x/K[2]",
                                              "x/K/y",
                                              "x/P/y",
                                              "x/P[0]",
                                              "x/A/AN/A",
                                              "x/label/y",
                                              "/Root/Names/Dests/Names"};
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        fakepdf::Document document;
        document.SetRoot(path.substr(0, path.find_first_of("/[", 1)),
                         document.Dict({}));
        QuillonProbe quillon;
        quillon.SetFlags(Quillon::SHOW_UNDEFINED | Quillon::SHOW_PCOSID);
        std::strcpy(lastKey, "before");
        bool result = true;
        EXPECT_EQ(Dump(quillon, document, path, &result), "");
        EXPECT_FALSE(result);
        EXPECT_TRUE(document.queries.empty());
        EXPECT_STREQ(lastKey, "before");
    }
}

TEST(DumpGuards, NearMissesAreExamined) {
    // A path may end in a tree link; an indexed component differs from the
    // bare one; /Kid and /Pages contain no guard text.
    const std::vector<std::string> examined = {"a/Font[0]/b/Font",
                                               "x/Kid",
                                               "x/Pages/y",
                                               "x/Kids",
                                               "x/K",
                                               "x/P",
                                               "x/Firsts",
                                               "bookmarks[0]/First[0]",
                                               "x/Font/Fonts"};
    for (const std::string& path : examined) {
        SCOPED_TRACE(path);
        fakepdf::Document document;
        QuillonProbe quillon;
        quillon.SetFlags(Quillon::SHOW_UNDEFINED);
        bool result = true;
        EXPECT_EQ(Dump(quillon, document, path, &result),
                  " " + path + "=<not defined>\n");
        EXPECT_FALSE(result);
        EXPECT_EQ(document.queries, std::vector<std::string>{"type:" + path});
        EXPECT_EQ(std::string(lastKey), path + " (0)");
    }
}

TEST(DumpFormats, Numbers) {
    struct Case {
        double value;
        const char* shown;
    };
    const Case cases[] = {
        {612, "612 (0x264)"},
        {0, "0 (0x0)"},
        {-1, "-1 (0xffffffff)"},
        {999999, "999999 (0xf423f)"},
        {-99999, "-99999 (0xfffe7961)"},
        {1000000, "1000000.00"},
        {-100000, "-100000.00"},
        {0.5, "0.50"},
        {2.999, "3 (0x2)"},  // the test reads the two-decimal text
        {-0.0, "-0 (0x0)"},
        {-0.004, "-0 (0x0)"},
        {123456.004, "123456 (0x1e240)"},
        {9007199254740992.0, "9007199254740992.00"},
        {0.125, "0.12"},  // an exact tie rounds to even, as printf does
        {-0.375, "-0.38"},
        {std::nan(""), "nan"},
        {-HUGE_VAL, "-inf"},
        {-2.5, "-2.50"},
        {1e300, nullptr},  // far outside 32 bits: two decimals, no hex
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        fakepdf::Document document;
        document.SetRoot("n", document.Number(c.value));
        QuillonProbe quillon;
        bool result = false;
        const std::string out = Dump(quillon, document, "n", &result);
        EXPECT_TRUE(result);
        if (c.shown != nullptr) {
            EXPECT_EQ(out, std::string(" n=<2:number>") + c.shown + "\n");
        } else {
            EXPECT_EQ(out.rfind(" n=<2:number>1000000000", 0), 0u) << out;
            EXPECT_EQ(out.find("(0x"), std::string::npos);
        }
    }
}

TEST(DumpFormats, TextsAndTheirHexadecimalForm) {
    struct Case {
        int type;
        std::string value;
        std::string shown;
    };
    const std::string longControl = std::string(5460, 'a') + "\x01";
    const std::string longerControl = std::string(20000, 'a') + "\x1b";
    std::string longControlHex;
    for (std::size_t i = 0; i < 5460; ++i) longControlHex += "61 ";
    longControlHex += "01 ";
    std::string longerControlHex;
    for (std::size_t i = 0; i < 20000; ++i) longerControlHex += "61 ";
    longerControlHex += "1b ";
    const Case cases[] = {
        {4, "a\tb", "61 09 62 "},
        {4, "a\nb", "a\nb"},                        // LF is no control byte
        {4, "a\r\nb", "a\r\nb"},                    // nor CR
        {4, "caf\xc3\xa9\x7f", "caf\xc3\xa9\x7f"},  // 0x7F and above neither
        {3, "Catalog", "Catalog"},
        {3, "\x1f", "1f "},
        {1, "true", "true"},
        {4, "", ""},
        {4, longControl, longControlHex},  // fits the work buffer
        // Longer than the work buffer holds in hexadecimal: still never
        // raw, whatever its length.
        {4, longerControl, longerControlHex},
    };
    const char* names[] = {"", "boolean", "", "name", "string"};
    // Texts beyond ASCII come out as they are on a UTF-8 system.
    CODE_PAGE_OR_SKIP(scope, "C.UTF-8");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.substr(0, 20));
        fakepdf::Document document;
        fakepdf::Object* object = document.String(c.value);
        object->type = c.type;
        document.SetRoot("s", object);
        QuillonProbe quillon;
        bool result = false;
        EXPECT_EQ(Dump(quillon, document, "s", &result),
                  " s=<" + std::to_string(c.type) + ":" + names[c.type] + ">" +
                      c.shown + "\n");
        EXPECT_TRUE(result);
    }
}

TEST(DumpFormats, StringWithoutTextPrintsNothingButIsHandled) {
    fakepdf::Document document;
    fakepdf::Object* text = document.String("");
    text->noText = true;
    document.SetRoot("s", text);
    QuillonProbe quillon;
    bool result = false;
    EXPECT_EQ(Dump(quillon, document, "s", &result), "");
    EXPECT_TRUE(result);
}

TEST(DumpFormats, OtherTypeCodesAndUndefinedObjects) {
    fakepdf::Document document;
    document.SetRoot("odd", document.Make(9));
    document.SetRoot("neg", document.Make(-3));
    QuillonProbe quillon;
    bool result = true;
    EXPECT_EQ(Dump(quillon, document, "odd", &result),
              " odd=<object type:0>\n");
    EXPECT_FALSE(result);
    EXPECT_EQ(Dump(quillon, document, "neg", &result),
              " neg=<object type:0>\n");
    EXPECT_FALSE(result);

    // Missing objects print only under SHOW_UNDEFINED.
    EXPECT_EQ(Dump(quillon, document, "none", &result), "");
    EXPECT_FALSE(result);
    quillon.SetFlags(Quillon::SHOW_UNDEFINED);
    EXPECT_EQ(Dump(quillon, document, "none"), " none=<not defined>\n");
}

TEST(DumpFormats, PcosidLineComesFirstWithoutLeadingSpace) {
    fakepdf::Document document;
    fakepdf::Object* odd = document.Make(9);
    odd->id = 12;
    fakepdf::Object* type = document.Name("Catalog");
    fakepdf::Object* huge = document.Dict({});
    huge->id = 1e12;  // beyond 32 bits: the integer stops at the range's end
    document.SetRoot("odd", odd);
    document.SetRoot("/Root", document.Dict({{"Type", type}}));
    document.SetRoot("huge", huge);
    QuillonProbe quillon;
    quillon.SetFlags(Quillon::SHOW_PCOSID);
    quillon.SetKeys({"Type"});
    EXPECT_EQ(Dump(quillon, document, "odd"),
              "pcosid:odd=12.00 12 (null)\n odd=<object type:0>\n");
    EXPECT_EQ(Dump(quillon, document, "/Root"),
              "pcosid:/Root=-1.00 -1 (null)\n"
              " /Root=<6:dictionary>\n"
              "pcosid:/Root/Type=-1.00 -1 Catalog\n"
              " /Root/Type=<3:name>Catalog\n");
    EXPECT_EQ(Dump(quillon, document, "huge"),
              "pcosid:huge=1000000000000.00 2147483647 (null)\n"
              " huge=<6:dictionary>\n");
}

TEST(DumpFollowUp, ValueNamesASibling) {
    fakepdf::Document document;
    fakepdf::Object* font = document.Dict({{"Type", document.Name("Font")}});
    document.SetRoot("/Root", document.Dict({{"Use", document.Name("F1")},
                                             {"F1", font},
                                             {"Same", document.Name("SAME")},
                                             {"Empty", document.String("")}}));
    QuillonProbe quillon;
    quillon.SetKeys({"Use", "Same", "Type", "Empty"});
    EXPECT_EQ(Dump(quillon, document, "/Root"),
              " /Root=<6:dictionary>\n"
              " /Root/Use=<3:name>F1\n"
              " /Root/F1=<6:dictionary>\n"
              " /Root/F1/Type=<3:name>Font\n"
              " /Root/Same=<3:name>SAME\n"  // same text in another case
              " /Root/Empty=<4:string>\n");
    // The empty value's follow-up asked for "/Root/".
    bool askedForSlash = false;
    for (const std::string& q : document.queries) {
        askedForSlash = askedForSlash || q == "type:/Root/";
    }
    EXPECT_TRUE(askedForSlash);
}

TEST(DumpArrays, ElementsByIndexButNestedArraysStayClosed) {
    fakepdf::Document document;
    fakepdf::Object* inner = document.Array({document.Number(1)});
    document.SetRoot("a", document.Array({inner, document.Number(7)}));
    QuillonProbe quillon;
    bool result = false;
    EXPECT_EQ(Dump(quillon, document, "a", &result),
              " a[1]=<2:number>7 (0x7)\n");
    EXPECT_TRUE(result);
    EXPECT_EQ(Dump(quillon, document, "a[0]", &result), "");
    EXPECT_TRUE(result);
}

// The numbers an array holds itself come in one question; the lines and
// lastKey are those of the walk that asks each element, which the library's
// log (TRACE) still shows, and an element's number is for its own path
// only, also where an override passes an element over.
TEST(DumpArrays, NumbersTheArrayHoldsComeInOneQuestion) {
    class Skipping : public QuillonProbe {
    public:
        bool DumpObject(KalPDFlibPdi& document, const char* path) override {
            if (std::strcmp(path, skipped) == 0) return false;
            return Quillon::DumpObject(document, path);
        }
        const char* skipped = "";
    };
    const auto run = [](bool marked, std::uint16_t flags, const char* skipped,
                        std::vector<std::string>* queries) {
        fakepdf::Document document;
        fakepdf::Object* first = document.Number(1.5);
        fakepdf::Object* last = document.Number(-3);
        first->direct = marked;
        last->direct = marked;
        document.SetRoot(
            "a", document.Array({first, document.Number(2),
                                 document.Dict({{"Type", document.Name("X")}}),
                                 last}));
        Skipping quillon;
        quillon.skipped = skipped;
        quillon.SetKeys({"Type"});
        quillon.SetFlags(flags);
        const std::string out = Dump(quillon, document, "a") + "|" + lastKey;
        if (queries != nullptr) *queries = document.queries;
        return out;
    };
    const auto asked = [](const std::vector<std::string>& queries,
                          const std::string& query) {
        return std::count(queries.begin(), queries.end(), query);
    };
    std::vector<std::string> queries;
    const std::string walked = run(false, 0, "", nullptr);
    EXPECT_EQ(walked,
              " a[0]=<2:number>1.50\n a[1]=<2:number>2 (0x2)\n"
              " a[2]=<6:dictionary>\n a[2]/Type=<3:name>X\n"
              " a[3]=<2:number>-3 (0xfffffffd)\n|a[3] (2)");
    EXPECT_EQ(run(true, 0, "", &queries), walked);
    EXPECT_EQ(asked(queries, "numbers:a"), 1);
    EXPECT_EQ(asked(queries, "type:a[0]") + asked(queries, "a[0]") +
                  asked(queries, "type:a[3]") + asked(queries, "a[3]"),
              0);
    EXPECT_EQ(asked(queries, "a[1]"), 1);
    // The library's log shows each question.
    EXPECT_EQ(run(true, Quillon::TRACE, "", &queries), walked);
    EXPECT_EQ(asked(queries, "numbers:a"), 0);
    EXPECT_EQ(asked(queries, "a[0]"), 1);
    // An element passed over leaves its number to nobody: the next
    // element's path is built in the same buffer.
    const std::string skipped = run(true, 0, "a[0]", nullptr);
    EXPECT_EQ(skipped.substr(0, skipped.find('|')),
              walked.substr(walked.find(" a[1]"), walked.find('|') -
                                                      walked.find(" a[1]")));
}

TEST(DumpDictionaries, KeysFirstThenIndexOnlyWhenNothingFound) {
    fakepdf::Document document;
    fakepdf::Object* listed = document.Dict(
        {{"Type", document.Name("Page")}, {"Zeta", document.Number(1)}});
    fakepdf::Object* unlisted = document.Dict(
        {{"Zeta", document.Number(2)}, {"Alpha", document.Number(3)}});
    fakepdf::Object* empty = document.Dict({});
    document.SetRoot("d", document.Dict({{"Listed", listed},
                                         {"Unlisted", unlisted},
                                         {"Empty", empty}}));
    document.SetRoot("arr", document.Array({unlisted}));
    document.SetRoot("k", document.Dict({{"K", unlisted}}));
    QuillonProbe quillon;
    quillon.SetKeys({"Type", "Listed", "Unlisted", "Empty", "K"});

    // Listed: one key found, so Zeta is never reached. Unlisted: nothing by
    // key, so its entries come by index in key order. Empty: nothing at all.
    EXPECT_EQ(Dump(quillon, document, "d"),
              " d=<6:dictionary>\n"
              " d/Listed=<6:dictionary>\n"
              " d/Listed/Type=<3:name>Page\n"
              " d/Unlisted=<6:dictionary>\n"
              " d/Unlisted[0]=<2:number>3 (0x3)\n"
              " d/Unlisted[1]=<2:number>2 (0x2)\n"
              " d/Empty=<6:dictionary>\n");

    // The notice follows only the dictionary under which nothing was found,
    // by key or by index.
    quillon.SetFlags(Quillon::REPORT_EMPTY);
    EXPECT_EQ(Dump(quillon, document, "d"),
              " d=<6:dictionary>\n"
              " d/Listed=<6:dictionary>\n"
              " d/Listed/Type=<3:name>Page\n"
              " d/Unlisted=<6:dictionary>\n"
              " d/Unlisted[0]=<2:number>3 (0x3)\n"
              " d/Unlisted[1]=<2:number>2 (0x2)\n"
              " d/Empty=<6:dictionary>\n" +
                  NothingBelow());
    // Reached by index: no index pass, so nothing is found.
    EXPECT_EQ(Dump(quillon, document, "arr"),
              " arr[0]=<6:dictionary>\n" + NothingBelow());
    // Below /K nothing is examined, by key or by index.
    EXPECT_EQ(Dump(quillon, document, "k"),
              " k=<6:dictionary>\n k/K=<6:dictionary>\n" + NothingBelow());

    // An empty key list walks dictionaries by index alone.
    quillon.SetKeys({});
    quillon.SetFlags(0);
    EXPECT_EQ(Dump(quillon, document, "k"),
              " k=<6:dictionary>\n k[0]=<6:dictionary>\n");
}

TEST(DumpStreams, ValueShownByLengthTextAndFlags) {
    struct Case {
        std::string data;
        int reportedLength;  // -1: the data's size
        std::uint16_t limit;
        std::uint16_t flags;
        int type;
        std::string line;
    };
    const std::string hundred(100, 'x');
    const std::string big(20000, 'y');
    const std::string control6000 = std::string(6000, 'z') + '\x01';
    std::string control6000Hex;
    for (int i = 0; i < 6000; ++i) control6000Hex += "7a ";
    control6000Hex += "01 ";
    std::string padded = "61 62 63 ";
    for (int i = 3; i < 40; ++i) padded += "00 ";
    const Case cases[] = {
        {"0123456789", -1, 32, 0, 7, "<7:stream(10)>0123456789"},
        {hundred, -1, 32, 0, 7, "<7:stream(100)>..."},
        {"0123456789", -1, 32, Quillon::HEX_DUMP, 7,
         "<7:stream(10)>30 31 32 33 34 35 36 37 38 39 "},
        {"", -1, 32, 0, 7, "<7:stream(0)>(null)"},
        {"\xff\xfe\x01", -1, 32, 0, 8, "<8:fstream(3)>(binary)"},
        {std::string(100, '\xff'), -1, 32, 0, 8, "<8:fstream(100)>(binary)"},
        {"abc\xff", -1, 0, 0, 7, "<7:stream(4)>(binary)"},
        {"abc", -1, 0, 0, 7, "<7:stream(3)>..."},
        {"a\tb", -1, 32, 0, 7, "<7:stream(3)>61 09 62 "},
        // A zero byte does not end the text: every byte after it shows.
        {std::string("ab\0cd", 5), -1, 32, 0, 7,
         "<7:stream(5)>61 62 00 63 64 "},
        {"abc", 40, 65535, 0, 7, "<7:stream(40)>" + padded},
        {big, -1, 65535, 0, 7, "<7:stream(20000)>"},  // past the buffer
        // A control byte: hexadecimal whatever the length.
        {control6000, -1, 65535, 0, 7, "<7:stream(6001)>" + control6000Hex},
        // Without one, HEX_DUMP keeps to what the work buffer holds.
        {std::string(6000, 'z'), -1, 65535, Quillon::HEX_DUMP, 7,
         "<7:stream(6000)>" + std::string(6000, 'z')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 40));
        fakepdf::Document document;
        fakepdf::Object* stream = document.Stream(c.data, {}, c.type);
        stream->streamLength = c.reportedLength;
        document.SetRoot("s", stream);
        QuillonProbe quillon;
        quillon.SetDumpLimit(c.limit);
        quillon.SetFlags(c.flags);
        bool result = false;
        const std::string expected = " s=" + c.line + "\n";
        EXPECT_EQ(Dump(quillon, document, "s", &result), expected);
        EXPECT_TRUE(result);
        const std::string length = std::to_string(
            c.reportedLength >= 0 ? c.reportedLength
                                  : static_cast<int>(c.data.size()));
        EXPECT_EQ(std::string(lastKey),
                  "s (" + std::to_string(c.type) + ") [" + length + "]");
        // Only content that is shown is converted: a long stream is only
        // judged for text, however large it is.
        const std::size_t size = std::stoul(length);
        const bool shown = size > 0 && size <= c.limit && size < 16384;
        EXPECT_EQ(document.convertedSizes, shown
                                               ? std::vector<std::size_t>{size}
                                               : std::vector<std::size_t>{});
    }
}

TEST(DumpStreams, DictionaryEntriesByKeyOnly) {
    fakepdf::Document document;
    document.SetRoot(
        "s", document.Stream("q", {{"Filter", document.Name("FlateDecode")},
                                   {"Other", document.Number(5)}}));
    QuillonProbe quillon;
    quillon.SetKeys({"Filter", "Length"});
    EXPECT_EQ(Dump(quillon, document, "s"),
              " s=<7:stream(1)>q\n s/Filter=<3:name>FlateDecode\n");
}

// Records every path DumpObject is called with, then does the real work.
class RecordingQuillon : public QuillonProbe {
public:
    bool DumpObject(KalPDFlibPdi& document, const char* path) override {
        paths.push_back(path);
        return Quillon::DumpObject(document, path);
    }
    std::vector<std::string> paths;
};

TEST(DumpRecursion, EveryLevelGoesThroughTheVirtualOperation) {
    fakepdf::Document document;
    document.SetRoot(
        "a", document.Array({document.Dict({{"Type", document.Name("X")}})}));
    RecordingQuillon quillon;
    quillon.SetKeys({"Type"});
    Dump(quillon, document, "a");
    EXPECT_EQ(quillon.paths,
              (std::vector<std::string>{"a", "a[0]", "a[0]/Type", "a[0]/X"}));
    // The walk that tries every key goes below the name as well.
    quillon.paths.clear();
    quillon.SetAskEveryKey(true);
    Dump(quillon, document, "a");
    EXPECT_EQ(quillon.paths,
              (std::vector<std::string>{"a", "a[0]", "a[0]/Type", "a[0]/X",
                                        "a[0]/Type/Type"}));
}

TEST(DumpFailures, LastKeyNamesTheFailingObjectAndTextsAreReleased) {
    struct Case {
        bool failType;
        int type;
        const char* lastKey;
    };
    const Case cases[] = {
        {true, 6, "/Root/Bad"},       // the type query failed
        {false, 2, "/Root/Bad (2)"},  // a later query failed
        {false, 7, "/Root/Bad (7)"},  // the stream query failed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastKey);
        fakepdf::Document document;
        fakepdf::Object* bad = document.Make(c.type);
        bad->failType = c.failType;
        bad->failValues = true;
        document.SetRoot("/Root",
                         document.Dict({{"Good", document.Name("G")},
                                        {"Bad", bad},
                                        {"After", document.Name("A")}}));
        QuillonProbe quillon;
        quillon.SetKeys({"Good", "Bad", "After"});
        reporttest::OpenFake open(document);
        std::string out;
        testing::internal::CaptureStdout();
        EXPECT_THROW(quillon.DumpObject(open.pdi(), "/Root"),
                     KalPDFlibException);
        std::fflush(stdout);
        out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, " /Root=<6:dictionary>\n /Root/Good=<3:name>G\n");
        EXPECT_STREQ(lastKey, c.lastKey);
    }
}

}  // namespace
