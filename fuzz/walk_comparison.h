// walk_comparison.h - the report printed by the walk that asks each
// dictionary which keys it holds, against the walk that tries every key of
// the list under every object: both must print the same bytes. Shared by
// the report fuzzer and the walk-equality test.
#ifndef QUILLON_FUZZ_WALK_COMPARISON_H
#define QUILLON_FUZZ_WALK_COMPARISON_H

#include <cstdint>
#include <string>
#include <vector>

namespace walkcomparison {

// The flag sets both walks are compared under: the default and each switch
// that changes what the walk prints.
const std::vector<std::vector<std::string>>& FlagSets();

struct Outcome {
    std::string output;  // standard output of the report
    int code = 0;        // 0, or the code of the exception that ended it
    bool cut = false;    // the walk budget cut something off
    std::uint64_t examined = 0;  // paths counted against the budget
    std::string lastKey;         // what an error report would name
    std::uint64_t printedAgain = 0;  // shared objects printed from records
};

// The report of `document` with the key list `keyFile` and the switches
// `flags`, its standard output captured; `askEveryKey` picks the walk.
// `budget` bounds the paths the run examines (0: the tool's own bound).
// `printAgain` lets shared objects print their recorded lines again.
Outcome RunReport(const std::string& document, const std::string& keyFile,
                  const std::vector<std::string>& flags, bool askEveryKey,
                  std::uint64_t budget = 0, bool printAgain = true);

// Empty when both walks printed the same bytes and ended alike (or a
// budget cut either, which the two walks meet at different points) and
// the report holds no byte below 0x20 but LF and CR; otherwise what is
// wrong and where. The walk that tries every key gets a budget
// twenty times `budget` (when one is given).
std::string Compare(const std::string& document, const std::string& keyFile,
                    const std::vector<std::string>& flags,
                    std::uint64_t budget = 0);

// Empty when the report that prints shared objects' recorded lines again
// equals the one that walks them each time: the same bytes, exit code,
// cut, count of paths examined and lastKey, with the tool's budget and,
// when records were printed and the document is small enough, with every
// budget that ends the walk before its end; otherwise where they part.
std::string ComparePrintedAgain(const std::string& document,
                                const std::string& keyFile,
                                const std::vector<std::string>& flags,
                                bool everyBudget);

}  // namespace walkcomparison

#endif  // QUILLON_FUZZ_WALK_COMPARISON_H
