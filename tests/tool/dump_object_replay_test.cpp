// Shared objects printed again from their record, against the walk that
// asks the document each time: the same lines, paths counted and lastKey,
// and the same stream reads, since reading a stream's content may spend
// the document's decoding budget (which no output of a short run shows).
#include <gtest/gtest.h>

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

// One shared dictionary (object 7) under the four entries of the root
// "r", holding what `shared` makes; dumped with the replay on or off.
Outcome DumpShared(
    const std::function<fakepdf::Object*(fakepdf::Document&)>& shared,
    bool printAgain) {
    fakepdf::Document document;
    fakepdf::Object* object = shared(document);
    object->id = 7;
    std::vector<std::pair<std::string, fakepdf::Object*>> entries;
    for (const char* key : {"A", "B", "C", "D"}) {
        entries.emplace_back(key, document.Dict({{"S", object}}));
    }
    document.SetRoot("r", document.Dict(entries));
    QuillonProbe quillon;
    quillon.SetKeys({"A", "B", "C", "D", "S", "Data", "Short", "N"});
    quillon.SetPrintAgain(printAgain);
    Outcome outcome;
    outcome.lines = Dump(quillon, document, "r");
    outcome.examined = quillon.Examined();
    outcome.printedAgain = quillon.PrintedAgain();
    outcome.lastKey = lastKey;
    outcome.contentReads = fakepdf::CallsOf("PDF_pcos_get_stream");
    return outcome;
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

}  // namespace
