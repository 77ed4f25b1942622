// locale_run.h - running the built program under one locale, and cutting
// the three lines every run starts with, for the end-to-end tests that
// compare reports byte for byte across code pages.
#ifndef QUILLON_TESTS_BINDING_LOCALE_RUN_H
#define QUILLON_TESTS_BINDING_LOCALE_RUN_H

#include <string>
#include <vector>

#include "tests/support/run_process.h"

namespace testsupport {

// Runs `program` with LANG set to `lang` and LC_ALL and LC_CTYPE empty, so
// that LANG alone decides the code page.
inline ProcessResult RunInLocale(const std::string& program,
                                 const std::vector<std::string>& arguments,
                                 const std::string& lang,
                                 const std::string& workingDirectory = "") {
    ProcessOptions options;
    options.env = {{"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", lang}};
    options.workingDirectory = workingDirectory;
    return RunProcess(program, arguments, options);
}

// The banner, the legal notice and the library's version line.
inline std::string Header(const std::string& out) {
    std::size_t end = 0;
    for (int line = 0; line < 3; ++line) {
        end = out.find('\n', end);
        if (end == std::string::npos) return out;
        ++end;
    }
    return out.substr(0, end);
}

inline std::string AfterHeader(const std::string& out) {
    return out.substr(Header(out).size());
}

}  // namespace testsupport

#endif  // QUILLON_TESTS_BINDING_LOCALE_RUN_H
