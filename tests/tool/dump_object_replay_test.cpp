// Shared objects printed again from their record, against the walk that
// asks the document each time: the same lines, paths counted and lastKey,
// and the same stream reads, since reading a stream's content may spend
// the document's decoding budget (which no output of a short run shows).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/tool/report_harness.h"

namespace {

using reporttest::Dump;

struct Outcome {
    std::string lines;
    std::uint64_t examined = 0;
    std::uint64_t printedAgain = 0;
    std::string lastKey;
    std::vector<std::string> contentReads;  // PDF_pcos_get_stream calls
};

// How a record printed again inside a subtree being recorded goes into
// that subtree's record: copied, named, or as a run decides by its size.
constexpr std::size_t kAlwaysNamed = 0;
constexpr std::size_t kAlwaysCopied = SIZE_MAX;
constexpr std::size_t kAsARunDoes = 2048;

// The roots of `document` named in `roots`, walked one after another in
// one run, with the keys in `keys` and the replay on or off.
Outcome DumpRoots(fakepdf::Document& document,
                  const std::vector<std::string>& roots,
                  const std::vector<std::string>& keys, bool printAgain,
                  std::size_t mostCopied = kAsARunDoes) {
    QuillonProbe quillon;
    quillon.SetKeys(keys);
    quillon.SetPrintAgain(printAgain);
    quillon.SetMostCopied(mostCopied);
    Outcome outcome;
    for (const std::string& root : roots) {
        outcome.lines += Dump(quillon, document, root);
        // Each walk opens the document anew, which forgets the calls.
        const std::vector<std::string> reads =
            fakepdf::CallsOf("PDF_pcos_get_stream");
        outcome.contentReads.insert(outcome.contentReads.end(), reads.begin(),
                                    reads.end());
    }
    outcome.examined = quillon.Examined();
    outcome.printedAgain = quillon.PrintedAgain();
    outcome.lastKey = lastKey;
    return outcome;
}

// The root "r" that `root` makes, walked as DumpRoots walks it.
Outcome DumpRoot(
    const std::function<fakepdf::Object*(fakepdf::Document&)>& root,
    const std::vector<std::string>& keys, bool printAgain,
    std::size_t mostCopied = kAsARunDoes) {
    fakepdf::Document document;
    document.SetRoot("r", root(document));
    return DumpRoots(document, {"r"}, keys, printAgain, mostCopied);
}

// One shared dictionary (object 7) under the four entries of the root
// "r", holding what `shared` makes.
Outcome DumpShared(
    const std::function<fakepdf::Object*(fakepdf::Document&)>& shared,
    bool printAgain) {
    return DumpRoot(
        [&](fakepdf::Document& d) {
            fakepdf::Object* object = shared(d);
            object->id = 7;
            std::vector<std::pair<std::string, fakepdf::Object*>> entries;
            for (const char* key : {"A", "B", "C", "D"}) {
                entries.emplace_back(key, d.Dict({{"S", object}}));
            }
            return d.Dict(entries);
        },
        {"A", "B", "C", "D", "S", "Data", "Short", "N", "Big", "In"},
        printAgain);
}

TEST(DumpReplay, StreamsPrintAgainOnlyWhereReadingThemAgainChangesNothing) {
    const std::string longData(100, 'x');  // past the dump limit of 32
    struct Case {
        const char* name;
        std::function<fakepdf::Object*(fakepdf::Document&)> shared;
        bool printedAgain;
    };
    const Case cases[] = {
        // Measured once, answered from then on: printed again.
        {"long stream",
         [&](fakepdf::Document& d) {
             return d.Dict({{"Data", d.Stream(longData)},
                            {"N", d.Number(1)}});
         },
         true},
        // Ends with the stream: lastKey keeps its length.
        {"long stream last",
         [&](fakepdf::Document& d) {
             return d.Dict({{"N", d.Number(1)}, {"Short", d.Stream(longData)}});
         },
         true},
        // Its content is read each time it is shown.
        {"short stream",
         [&](fakepdf::Document& d) {
             return d.Dict({{"Data", d.Stream(longData)},
                            {"Short", d.Stream("abc")}});
         },
         false},
        // Cut where the library stopped reading: read again each time.
        {"cut stream",
         [&](fakepdf::Document& d) {
             fakepdf::Object* cut = d.Stream(longData);
             cut->streamCut = true;
             return d.Dict({{"Data", cut}});
         },
         false},
        {"empty stream",
         [&](fakepdf::Document& d) {
             return d.Dict({{"Data", d.Stream("")}});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome walked = DumpShared(c.shared, false);
        const Outcome again = DumpShared(c.shared, true);
        EXPECT_EQ(again.lines, walked.lines);
        EXPECT_EQ(again.examined, walked.examined);
        EXPECT_EQ(again.lastKey, walked.lastKey);
        EXPECT_EQ(again.contentReads, walked.contentReads);
        EXPECT_EQ(again.printedAgain > 0, c.printedAgain);
        EXPECT_EQ(walked.printedAgain, 0u);
    }
}

// Where two reports part: the number and text of the first line that
// differs in each.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::size_t at = 0;
    std::size_t line = 1;
    while (at < a.size() && at < b.size() && a[at] == b[at]) {
        if (a[at] == '\n') ++line;
        ++at;
    }
    const auto lineOf = [&](const std::string& text) {
        const std::size_t begin = text.rfind('\n', at == 0 ? 0 : at - 1);
        const std::size_t from =
            begin == std::string::npos || at == 0 ? 0 : begin + 1;
        return text.substr(from, text.find('\n', from) - from);
    };
    return "line " + std::to_string(line) + ": \"" + lineOf(a) +
           "\" against \"" + lineOf(b) + "\"";
}

// A shared dictionary (object 7) too large to record, holding a small
// shared one (object 8), under the four entries of the root "r": the
// large one is walked each time, the small one is recorded while the
// large one's recording is given up, and printed again from its record.
TEST(DumpReplay, ASubtreeTooLargeToRecordLeavesTheSmallOnesInsideItRecorded) {
    const auto shared = [](fakepdf::Document& d) {
        // Past the lines a record holds, so that its recording is given up
        // while the array is walked, before the small dictionary is met.
        std::vector<fakepdf::Object*> numbers;
        for (int i = 0; i < 12000; ++i) numbers.push_back(d.Number(i));
        fakepdf::Object* small = d.Dict({{"N", d.Number(1)}});
        small->id = 8;
        return d.Dict({{"Big", d.Array(numbers)}, {"In", small}});
    };
    const Outcome walked = DumpShared(shared, false);
    const Outcome again = DumpShared(shared, true);
    // Compared whole: a failure shows the first line that differs, not a
    // diff of some 50,000 lines.
    EXPECT_TRUE(again.lines == walked.lines)
        << FirstDifference(again.lines, walked.lines);
    EXPECT_EQ(again.examined, walked.examined);
    EXPECT_EQ(again.lastKey, walked.lastKey);
    // Noted under A, recorded under B, printed again under C and D.
    EXPECT_EQ(again.printedAgain, 2u);
    EXPECT_EQ(walked.printedAgain, 0u);
}

// A shared dictionary (object 7) holding a shared object (object 8)
// that was recorded before it, under the root "r": 8 under X and Y first,
// then 7 under the four entries A to D. Object 7 is recorded under B with
// 8 printed again inside it, and printed again under C and D with 8
// inside it: its record names 8's, so 8's guards, bounds and lastKey must
// hold at 8's own path under each new one.
TEST(DumpReplay, ARecordPrintsTheRecordsNestedInItUnderTheirOwnPaths) {
    using Make = std::function<fakepdf::Object*(fakepdf::Document&)>;
    struct Case {
        const char* name;
        Make inner;  // object 8
        // Object 7, holding object 8.
        std::function<fakepdf::Object*(fakepdf::Document&, fakepdf::Object*)>
            outer;
    };
    const std::string longData(100, 'x');  // past the dump limit of 32
    const auto numbers = [](fakepdf::Document& d) {
        return d.Dict({{"N", d.Number(1)}, {"M", d.Number(2)}});
    };
    const Case cases[] = {
        // lastKey ends inside the nested record.
        {"nested last", numbers,
         [](fakepdf::Document& d, fakepdf::Object* inner) {
             return d.Dict({{"N", d.Number(3)}, {"In", inner}});
         }},
        // An own entry after it.
        {"nested first", numbers,
         [](fakepdf::Document& d, fakepdf::Object* inner) {
             return d.Dict({{"In", inner}, {"Z", d.Number(3)}});
         }},
        // Printed again twice in one record, and nested in a direct one.
        {"nested twice", numbers,
         [](fakepdf::Document& d, fakepdf::Object* inner) {
             return d.Dict({{"In", inner},
                            {"M", d.Dict({{"In", inner}})}});
         }},
        // Nothing below it examined: lastKey ends with its length.
        {"nested stream last",
         [&](fakepdf::Document& d) { return d.Stream(longData); },
         [](fakepdf::Document& d, fakepdf::Object* inner) {
             return d.Dict({{"N", d.Number(3)}, {"In", inner}});
         }},
        {"nested empty",
         [](fakepdf::Document& d) { return d.Dict({}); },
         [](fakepdf::Document& d, fakepdf::Object* inner) {
             return d.Dict({{"N", d.Number(3)}, {"In", inner}});
         }},
        // Under C, object 8's own entry /C repeats a component of the
        // path, which the guards keep out there alone: its record may
        // not be printed again, nor 7's.
        {"nested guards differ",
         [](fakepdf::Document& d) {
             return d.Dict({{"C", d.Dict({{"N", d.Number(1)}})}});
         },
         [](fakepdf::Document& d, fakepdf::Object* inner) {
             return d.Dict({{"N", d.Number(3)}, {"In", inner}});
         }},
    };
    // Met under X and Y first, 8 is recorded before 7 and printed again
    // inside 7's recording; met first inside 7, it is recorded while 7 is
    // (under B), and copied into 7's record as it is kept (only a form
    // field's record names what is kept inside it).
    for (const Case& c : cases) {
        for (const bool metBefore : {true, false}) {
            SCOPED_TRACE(std::string(c.name) +
                         (metBefore ? ", met before" : ", met inside"));
            const auto root = [&](fakepdf::Document& d) {
                fakepdf::Object* inner = c.inner(d);
                inner->id = 8;
                fakepdf::Object* outer = c.outer(d, inner);
                outer->id = 7;
                std::vector<std::pair<std::string, fakepdf::Object*>> entries;
                if (metBefore) entries = {{"X", inner}, {"Y", inner}};
                for (const char* key : {"A", "B", "C", "D"}) {
                    entries.emplace_back(key, d.Dict({{"S", outer}}));
                }
                return d.Dict(entries);
            };
            // N and M before In, Z after it: the walk takes the list's order.
            const std::vector<std::string> keys = {
                "X", "Y", "A", "B", "C", "D", "S", "N", "M", "In", "Z"};
            const Outcome walked = DumpRoot(root, keys, false);
            for (const std::size_t way : {kAlwaysNamed, kAlwaysCopied}) {
                SCOPED_TRACE(way == kAlwaysNamed ? "named" : "copied");
                const Outcome again = DumpRoot(root, keys, true, way);
                EXPECT_EQ(again.lines, walked.lines);
                EXPECT_EQ(again.examined, walked.examined);
                EXPECT_EQ(again.lastKey, walked.lastKey);
                EXPECT_EQ(again.contentReads, walked.contentReads);
                EXPECT_GT(again.printedAgain, 0u);
            }
        }
    }
}

// The same, with object 8 an array of 6,000 numbers printed again twice
// inside 7: a record holds at most 20,000 lines and paths, which 8 fits
// and two copies of it would not. Naming 8's record keeps 7's, so that 7
// is printed again whole under C and D.
TEST(DumpReplay, ARecordNamesTheRecordsNestedInItInsteadOfCopyingThem) {
    const auto root = [](fakepdf::Document& d) {
        std::vector<fakepdf::Object*> numbers;
        for (int i = 0; i < 6000; ++i) numbers.push_back(d.Number(i));
        fakepdf::Object* inner = d.Array(numbers);
        inner->id = 8;
        fakepdf::Object* outer = d.Dict({{"In", inner}, {"M", inner}});
        outer->id = 7;
        std::vector<std::pair<std::string, fakepdf::Object*>> entries = {
            {"X", inner}, {"Y", inner}};
        for (const char* key : {"A", "B", "C", "D"}) {
            entries.emplace_back(key, d.Dict({{"S", outer}}));
        }
        return d.Dict(entries);
    };
    const std::vector<std::string> keys = {"X", "Y", "A",  "B",
                                           "C", "D", "S", "In", "M"};
    const Outcome walked = DumpRoot(root, keys, false);
    const Outcome again = DumpRoot(root, keys, true);
    EXPECT_TRUE(again.lines == walked.lines)
        << FirstDifference(again.lines, walked.lines);
    EXPECT_EQ(again.examined, walked.examined);
    EXPECT_EQ(again.lastKey, walked.lastKey);
    // 8 printed again under A and B (twice each), then 7 under C and D.
    EXPECT_EQ(again.printedAgain, 6u);
}

// A record kept inside a form field's recording (made the first time the
// field is met), past the size a record copies, is named in the field's
// record like one printed again there: the fields' records share their
// room, which copies of what they hold would fill.
TEST(DumpReplay, ARecordKeptInsideAFieldsRecordingIsNamedThere) {
    struct Case {
        const char* name;
        // The field (object 7), with the entries of /Root met before it.
        std::function<fakepdf::Object*(fakepdf::Document&,
                                       fakepdf::Entries&)>
            field;
        std::uint64_t printedAgainNamed;
        std::uint64_t printedAgainCopied;
    };
    // An array of 6,000 numbers, past the size a record copies.
    const auto numbers = [](fakepdf::Document& d, int id) {
        std::vector<fakepdf::Object*> items;
        for (int i = 0; i < 6000; ++i) items.push_back(d.Number(i));
        fakepdf::Object* array = d.Array(items);
        array->id = id;
        return array;
    };
    const Case cases[] = {
        // 8 and 9, met once before, are recorded inside the field's
        // recording. Each fits a record; copied, both would pass the
        // 20,000 lines and paths the field's record may hold, and the
        // field is walked again as its page's widget, with 8 and 9
        // printed again inside it. Named, the field is printed again whole.
        {"two large",
         [&](fakepdf::Document& d, fakepdf::Entries& before) {
             fakepdf::Object* first = numbers(d, 8);
             fakepdf::Object* second = numbers(d, 9);
             before = {{"X", first}, {"Y", second}};
             return d.Dict({{"In", first}, {"M", second}});
         },
         1, 2},
        // 9, recorded under Y, is printed again inside 8 while 8 is
        // recorded inside the field: 8's record names 9, and the field's
        // names 8 alone, before its own P and R.
        {"named inside the named",
         [&](fakepdf::Document& d, fakepdf::Entries& before) {
             fakepdf::Object* large = numbers(d, 9);
             fakepdf::Object* middle =
                 d.Dict({{"N", d.Number(1)}, {"In", large}});
             middle->id = 8;
             before = {{"X", large}, {"Y", large}, {"Z", middle}};
             return d.Dict(
                 {{"M", middle}, {"P", d.Number(2)}, {"R", d.Number(3)}});
         },
         3, 3},
    };
    const std::vector<std::string> keys = {
        "X", "Y",  "Z", "AcroForm", "Fields", "Page", "Annots",
        "N", "In", "M", "P",        "R"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakepdf::Document document;
        fakepdf::Entries entries;
        fakepdf::Object* field = c.field(document, entries);
        field->id = 7;
        entries.emplace_back(
            "AcroForm", document.Dict({{"Fields", document.Array({field})}}));
        entries.emplace_back(
            "Page", document.Dict({{"Annots", document.Array({field})}}));
        document.SetRoot("/Root", document.Dict(entries));
        const Outcome walked = DumpRoots(document, {"/Root"}, keys, false);
        for (const bool named : {true, false}) {
            SCOPED_TRACE(named ? "named" : "copied");
            const Outcome again =
                DumpRoots(document, {"/Root"}, keys, true,
                          named ? kAsARunDoes : kAlwaysCopied);
            EXPECT_TRUE(again.lines == walked.lines)
                << FirstDifference(again.lines, walked.lines);
            EXPECT_EQ(again.examined, walked.examined);
            EXPECT_EQ(again.lastKey, walked.lastKey);
            EXPECT_EQ(again.printedAgain,
                      named ? c.printedAgainNamed : c.printedAgainCopied);
        }
    }
}

// A nested array (object 8) was recorded under /Y, so its elements' last
// components read "/Y[0]" in its record; inside 7 it lies under /In, where
// they read "/In[0]". Its components cannot stand in 7's record, so 8 is
// asked under its own path: under r/In[0]/S its element r/In[0]/S/In[0]
// repeats a component of the path and is kept out, and neither 8 nor 7
// may be printed again there.
TEST(DumpReplay, ANestedRecordWhoseIndexesReadOtherwiseIsAskedUnderItsPath) {
    const auto root = [](fakepdf::Document& d) {
        fakepdf::Object* inner = d.Array({d.Dict({{"N", d.Number(1)}})});
        inner->id = 8;
        fakepdf::Object* outer = d.Dict({{"In", inner}});
        outer->id = 7;
        return d.Dict({{"X", inner},
                       {"Y", inner},
                       {"A", d.Dict({{"S", outer}})},
                       {"B", d.Dict({{"S", outer}})},
                       {"C", d.Dict({{"S", outer}})},
                       {"In", d.Array({d.Dict({{"S", outer}})})}});
    };
    const std::vector<std::string> keys = {"X", "Y", "A",  "B",
                                           "C", "S", "In", "N"};
    const Outcome walked = DumpRoot(root, keys, false);
    // The element kept out under r/In[0]/S shows in the walk.
    EXPECT_EQ(walked.lines.find("r/In[0]/S/In[0]/N"), std::string::npos);
    EXPECT_NE(walked.lines.find("r/C/S/In[0]/N"), std::string::npos);
    for (const std::size_t way : {kAlwaysNamed, kAlwaysCopied}) {
        SCOPED_TRACE(way == kAlwaysNamed ? "named" : "copied");
        const Outcome again = DumpRoot(root, keys, true, way);
        EXPECT_EQ(again.lines, walked.lines);
        EXPECT_EQ(again.examined, walked.examined);
        EXPECT_EQ(again.lastKey, walked.lastKey);
        // 8 under A and B, 7 under C.
        EXPECT_EQ(again.printedAgain, 3u);
    }
}

// A form field's appearance stream is recorded the first time it is met,
// under /Root/AcroForm/Fields, and printed again the next time, under its
// widget among its page's /Annots; anything else is only noted the first
// time: a stream under another array, a dictionary under the field's /AP.
TEST(DumpReplay, AFieldsAppearanceStreamIsRecordedTheFirstTimeItIsMet) {
    struct Case {
        const char* array;  // under /Root/AcroForm
        bool stream;        // the appearance is a stream
        std::uint64_t printedAgain;
    };
    const Case cases[] = {
        {"Fields", true, 1}, {"Other", true, 0}, {"Fields", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.array) + (c.stream ? " stream" : " dict"));
        fakepdf::Document document;
        const fakepdf::Entries entries = {
            {"M", document.Dict({{"N", document.Number(2)}})}};
        fakepdf::Object* appearance =
            c.stream ? document.Stream(std::string(100, 'x'), entries)
                     : document.Dict(entries);
        appearance->id = 9;
        fakepdf::Object* widget = document.Dict(
            {{"AP", document.Dict({{"N", appearance}})}});
        document.SetRoot(
            "/Root",
            document.Dict(
                {{"AcroForm",
                  document.Dict({{c.array, document.Array({widget})}})},
                 {"Q", document.Dict({{"Annots",
                                       document.Array({widget})}})}}));
        const std::vector<std::string> keys = {"AcroForm", c.array, "Q",
                                               "Annots",   "AP",    "N",
                                               "M"};
        const Outcome walked = DumpRoots(document, {"/Root"}, keys, false);
        const Outcome again = DumpRoots(document, {"/Root"}, keys, true);
        EXPECT_EQ(again.lines, walked.lines);
        EXPECT_EQ(again.examined, walked.examined);
        EXPECT_EQ(again.lastKey, walked.lastKey);
        EXPECT_EQ(again.printedAgain, c.printedAgain);
    }
}

// An element of a collection of the document's own objects ("templates[i]")
// is the object itself, printed again there from the record made under a
// key (a stream walks alike at an index); an element of a collection of
// the library's own ("fonts[i]", which shows entries of its own in a real
// document) is walked each time. Met first in its collection, such an
// object is recorded there: it is met again where the document uses it.
TEST(DumpReplay, AnObjectIsPrintedAgainAsAnElementOfTheTemplates) {
    struct Case {
        const char* collection;
        bool collectionFirst;  // else after two meetings under "r"
        std::uint64_t printedAgain;
    };
    const Case cases[] = {{"templates", false, 1}, {"images", false, 1},
                          {"fonts", false, 0},     {"templates", true, 1},
                          {"images", true, 1},     {"fonts", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.collection) +
                     (c.collectionFirst ? " first" : " last"));
        fakepdf::Document document;
        fakepdf::Object* form = document.Stream(
            std::string(100, 'x'),
            {{"M", document.Dict({{"N", document.Number(2)}})}});
        form->id = 9;
        fakepdf::Entries uses = {{"A", document.Dict({{"S", form}})}};
        if (!c.collectionFirst) {
            uses.emplace_back("B", document.Dict({{"S", form}}));
        }
        document.SetRoot("r", document.Dict(uses));
        document.SetRoot(c.collection, document.Array({form}));
        const std::vector<std::string> roots =
            c.collectionFirst
                ? std::vector<std::string>{c.collection, "r"}
                : std::vector<std::string>{"r", c.collection};
        const std::vector<std::string> keys = {"A", "B", "S", "M", "N"};
        const Outcome walked = DumpRoots(document, roots, keys, false);
        const Outcome again = DumpRoots(document, roots, keys, true);
        EXPECT_EQ(again.lines, walked.lines);
        EXPECT_EQ(again.examined, walked.examined);
        EXPECT_EQ(again.lastKey, walked.lastKey);
        EXPECT_EQ(again.printedAgain, c.printedAgain);
    }
}

// A form field (an element of /Root/AcroForm/Fields) is recorded the first
// time it is met: it is met again as a widget among its page's /Annots.
// An element of another array is only noted the first time.
TEST(DumpReplay, AFormFieldIsRecordedTheFirstTimeItIsMet) {
    for (const char* array : {"Fields", "Other"}) {
        SCOPED_TRACE(array);
        fakepdf::Document document;
        fakepdf::Object* widget = document.Dict(
            {{"Rect", document.Array({document.Number(0), document.Number(5)})},
             {"M", document.Dict({{"N", document.Number(2)}})}});
        widget->id = 10;
        fakepdf::Object* form =
            document.Dict({{array, document.Array({widget})}});
        fakepdf::Object* page =
            document.Dict({{"Annots", document.Array({widget})}});
        document.SetRoot("/Root",
                         document.Dict({{"AcroForm", form}, {"Q", page}}));
        const std::vector<std::string> keys = {"AcroForm", array, "Q",
                                               "Annots",   "Rect", "M", "N"};
        const Outcome walked = DumpRoots(document, {"/Root"}, keys, false);
        const Outcome again = DumpRoots(document, {"/Root"}, keys, true);
        EXPECT_EQ(again.lines, walked.lines);
        EXPECT_EQ(again.examined, walked.examined);
        EXPECT_EQ(again.lastKey, walked.lastKey);
        EXPECT_EQ(again.printedAgain, std::string(array) == "Fields" ? 1u : 0u);
    }
}

}  // namespace
