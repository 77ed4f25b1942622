// Which keys the walk asks: a dictionary or stream is asked once which
// keys it holds and only the entries of the key list among them are tried;
// nothing is asked below a name or string. The walk that tries every key
// (SHOW_UNDEFINED's) must print the same bytes wherever a try does not
// show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tool/report_harness.h"

namespace {

using reporttest::Dump;

// The paths whose type was asked, in order; a value query asks the type
// again just before, which counts once here.
std::vector<std::string> TypeQueries(const fakepdf::Document& document) {
    std::vector<std::string> asked;
    for (const std::string& q : document.queries) {
        if (q.compare(0, 5, "type:") != 0) continue;
        if (asked.empty() || asked.back() != q.substr(5)) {
            asked.push_back(q.substr(5));
        }
    }
    return asked;
}

TEST(DumpKeyWalk, AsksOnlyTheHeldKeysInTheListsOrder) {
    fakepdf::Document document;
    fakepdf::Object* page = document.Dict({{"Zeta", document.Number(1)},
                                           {"Type", document.Name("Page")},
                                           {"a#b", document.Number(2)},
                                           {"Alpha", document.String("t")}});
    document.SetRoot("d", page);
    QuillonProbe quillon;
    // A repeated key is tried each time it is listed; an entry with '#'
    // (which the listing spells escaped) is always tried.
    quillon.SetKeys({"Alpha", "Missing", "Type", "a#b", "Type", "Zeta"});
    const std::string out = Dump(quillon, document, "d");
    EXPECT_EQ(out,
              " d=<6:dictionary>\n"
              " d/Alpha=<4:string>t\n"
              " d/Type=<3:name>Page\n"
              " d/a#b=<2:number>2 (0x2)\n"
              " d/Type=<3:name>Page\n"
              " d/Zeta=<2:number>1 (0x1)\n");
    // Nothing below the name and the string; Missing never asked; the
    // follow-ups of both values asked.
    EXPECT_EQ(
        TypeQueries(document),
        (std::vector<std::string>{"d", "d/Alpha", "d/t", "d/Type", "d/Page",
                                  "d/a#b", "d/Type", "d/Page", "d/Zeta"}));
    EXPECT_STREQ(lastKey, "d/Zeta (2)");
}

TEST(DumpKeyWalk, AListingThatCannotTellMeansEveryKeyIsAsked) {
    fakepdf::Document document;
    fakepdf::Object* damaged = document.Dict({{"Type", document.Name("X")}});
    damaged->failKeys = true;
    document.SetRoot("d", damaged);
    QuillonProbe quillon;
    quillon.SetKeys({"Nope", "Type"});
    EXPECT_EQ(Dump(quillon, document, "d"),
              " d=<6:dictionary>\n d/Type=<3:name>X\n");
    EXPECT_EQ(TypeQueries(document),
              (std::vector<std::string>{"d", "d/Nope", "d/Type", "d/X"}));
}

// Documents whose walk takes every road of the dumper: key children found
// and not, the index pass, follow-ups, names and strings with and without
// control bytes, streams, the guards, a cycle, entries that hold nothing.
void BuildWalkDocument(fakepdf::Document& document) {
    fakepdf::Object* font = document.Dict({{"Type", document.Name("Font")},
                                           {"BaseFont", document.Name("F1")},
                                           {"F1", document.String("a\tb")}});
    fakepdf::Object* unlisted = document.Dict(
        {{"Zeta", document.Number(2.5)}, {"Alpha", document.Boolean(true)}});
    fakepdf::Object* stream =
        document.Stream("BT ET", {{"Filter", document.Name("FlateDecode")},
                                  {"Length", document.Number(5)},
                                  {"Kids", document.Array({font})}});
    fakepdf::Object* root =
        document.Dict({{"Type", document.Name("Catalog")},
                       {"Font", font},
                       {"Unlisted", unlisted},
                       {"Contents", stream},
                       {"Empty", document.Dict({})},
                       {"Nothing", document.Make(0)},
                       {"K", font},
                       {"Parent", font},
                       {"Items", document.Array({unlisted, font})},
                       {"Name", document.Name("Type")}});
    root->entries["Self"] = root;
    root->id = 12;
    document.SetRoot("/Root", root);
    document.SetRoot("pages", document.Array({root}));
}

TEST(DumpKeyWalk, BothWalksPrintTheSameBytes) {
    const std::uint16_t flagSets[] = {
        0, Quillon::REPORT_EMPTY, Quillon::SHOW_PCOSID,
        Quillon::HEX_DUMP | Quillon::SHOW_PCOSID,
        Quillon::REPORT_EMPTY | Quillon::SHOW_PCOSID | Quillon::HEX_DUMP};
    const std::vector<std::vector<std::string>> keyLists = {
        {"Type", "Font", "Unlisted", "Contents", "Empty", "Nothing", "K",
         "Parent", "Items", "Name", "Self", "BaseFont", "Filter", "Length",
         "Kids", "Alpha"},
        {"Self", "Font", "Type", "Font", "Self/Type", "Items[1]", "Nope"},
        {}};
    for (const auto& keys : keyLists) {
        for (const std::uint16_t flags : flagSets) {
            for (const char* path : {"/Root", "pages", "pages[0]"}) {
                SCOPED_TRACE(std::string(path) + " flags " +
                             std::to_string(flags) + " keys " +
                             std::to_string(keys.size()));
                fakepdf::Document document;
                BuildWalkDocument(document);
                QuillonProbe fast;
                fast.SetKeys(keys);
                fast.SetFlags(flags);
                QuillonProbe every;
                every.SetKeys(keys);
                every.SetFlags(flags);
                every.SetAskEveryKey(true);
                bool fastResult = false;
                bool everyResult = false;
                const std::string fastOut =
                    Dump(fast, document, path, &fastResult);
                const std::size_t fastQueries = document.queries.size();
                document.queries.clear();
                const std::string everyOut =
                    Dump(every, document, path, &everyResult);
                EXPECT_EQ(fastOut, everyOut);
                EXPECT_EQ(fastResult, everyResult);
                EXPECT_GT(fastOut.size(), 0u);
                if (!keys.empty()) {
                    EXPECT_LT(fastQueries, document.queries.size());
                }
            }
        }
    }
}

TEST(DumpKeyWalk, ShowUndefinedStillTriesEveryKey) {
    fakepdf::Document document;
    document.SetRoot("/Root", document.Dict({{"Type", document.Name("X")}}));
    QuillonProbe quillon;
    quillon.SetKeys({"Nope", "Type"});
    quillon.SetFlags(Quillon::SHOW_UNDEFINED);
    EXPECT_EQ(Dump(quillon, document, "/Root"),
              " /Root=<6:dictionary>\n"
              " /Root/Nope=<not defined>\n"
              " /Root/Type=<3:name>X\n"
              " /Root/X=<not defined>\n"
              " /Root/Type/Nope=<not defined>\n");
}

}  // namespace
