// run_process.h - runs a program with arguments and environment settings
// and collects its standard output, standard error and exit status.
#ifndef QUILLON_TESTS_RUN_PROCESS_H
#define QUILLON_TESTS_RUN_PROCESS_H

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct ProcessResult {
    std::string out;
    std::string err;
    int status = -1;  // exit status 0-255, or -1 when killed by a signal
    int signal = 0;   // the signal that ended it, else 0
};

struct ProcessOptions {
    // Variables set on top of the test's own environment; an empty value
    // removes the variable.
    std::vector<std::pair<std::string, std::string>> env;
    std::string workingDirectory;  // empty: the test's own
};

ProcessResult RunProcess(const std::string& program,
                         const std::vector<std::string>& arguments,
                         const ProcessOptions& options = {});

}  // namespace testsupport

#endif  // QUILLON_TESTS_RUN_PROCESS_H
