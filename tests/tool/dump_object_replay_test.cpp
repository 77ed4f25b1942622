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
    quillon.SetKeys(
        {"A", "B", "C", "D", "S", "Data", "Short", "N", "Big", "In"});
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

}  // namespace
