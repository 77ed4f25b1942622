// walk_equality - the report of one document printed by the walk that asks
// each dictionary which keys it holds must equal, byte for byte, the report
// of the walk that tries every key of the list under every object; under
// the default switches and each switch that changes what the walk prints,
// with every key list named.
//
// Usage: walk_equality DOCUMENT KEYFILE...
//   exit 0: equal, 1: they differ (described on standard error),
//   77: DOCUMENT does not exist (the test is skipped).
#include <cstdio>
#include <string>

#include "fuzz/walk_comparison.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: walk_equality DOCUMENT KEYFILE...\n");
        return 2;
    }
    const std::string document = argv[1];
    if (std::FILE* probe = std::fopen(document.c_str(), "rb")) {
        std::fclose(probe);
    } else {
        std::printf("walk_equality: %s is absent: skipped\n", document.c_str());
        return 77;
    }
    int differences = 0;
    for (int k = 2; k < argc; ++k) {
        for (const auto& flags : walkcomparison::FlagSets()) {
            std::string shown;
            for (const std::string& flag : flags) shown += " " + flag;
            const std::string difference =
                walkcomparison::Compare(document, argv[k], flags);
            if (!difference.empty()) {
                std::fprintf(stderr, "%s, keys %s, switches%s: %s\n",
                             document.c_str(), argv[k],
                             shown.empty() ? " none" : shown.c_str(),
                             difference.c_str());
                ++differences;
            }
            // Printing a shared object's lines again prints what walking
            // it again would, and counts and stops alike; every budget is
            // tried under the default switches.
            const std::string printedAgain =
                walkcomparison::ComparePrintedAgain(document, argv[k], flags,
                                                    k == 2 && flags.empty());
            if (!printedAgain.empty()) {
                std::fprintf(stderr, "%s, keys %s, switches%s: %s\n",
                             document.c_str(), argv[k],
                             shown.empty() ? " none" : shown.c_str(),
                             printedAgain.c_str());
                ++differences;
            }
        }
    }
    return differences == 0 ? 0 : 1;
}
