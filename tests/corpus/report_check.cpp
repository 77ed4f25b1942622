// report_check - runs the built tool's report (default key list) over one
// document and judges the outcome: a report, or a proper error of the PDF
// library; never a crash, the tool's internal-error exit, or a report of
// the sanitizers (memory error, undefined behaviour, leak).
//
// Usage: report_check QUILLON DOCUMENT
//   exit 0: sound, 1: a finding (described on standard error),
//   77: DOCUMENT does not exist (the test is skipped).
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/run_process.h"

namespace {

constexpr int kSkipped = 77;

// Exit statuses of a sound run: a report (0), a document that cannot be
// opened (0x3001, whose low 8 bits are 1) and the library's error types.
bool IsSoundStatus(int status) {
    switch (status) {
        case 0:
        case 1:  // 0x3001
        case 2:  // PDF_IOError
        case 3:  // PDF_RuntimeError
        case 4:  // PDF_IndexError
        case 5:  // PDF_TypeError
        case 8:  // PDF_SyntaxError
        case 9:  // PDF_ValueError
            return true;
        default:
            return false;
    }
}

// The first line of the output that a sanitizer wrote, or empty.
std::string SanitizerLine(const std::string& output) {
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                             "runtime error:", "WARNING: AddressSanitizer"}) {
        const std::size_t at = output.find(mark);
        if (at == std::string::npos) continue;
        const std::size_t begin = output.rfind('\n', at);
        const std::size_t from = begin == std::string::npos ? 0 : begin + 1;
        return output.substr(from, output.find('\n', at) - from);
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: report_check QUILLON DOCUMENT\n");
        return 2;
    }
    const std::string quillon = argv[1];
    const std::string document = argv[2];
    if (std::FILE* probe = std::fopen(document.c_str(), "rb")) {
        std::fclose(probe);
    } else {
        std::printf("report_check: %s is absent: skipped\n", document.c_str());
        return kSkipped;
    }

    testsupport::ProcessOptions options;
    // A sanitizer's exit status of its own, so that its report can never
    // pass for the library's status 1; leak checking on.
    options.env = {{"ASAN_OPTIONS", "detect_leaks=1:exitcode=86"},
                   {"UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1"},
                   {"LC_ALL", "C.UTF-8"}};
    const testsupport::ProcessResult run =
        testsupport::RunProcess(quillon, {"-f=" + document}, options);

    std::vector<std::string> findings;
    if (run.signal != 0) {
        findings.push_back("ended by signal " + std::to_string(run.signal));
    } else if (!IsSoundStatus(run.status)) {
        findings.push_back("exit status " + std::to_string(run.status) +
                           " is neither a report nor a library error");
    }
    for (const std::string* output : {&run.err, &run.out}) {
        const std::string line = SanitizerLine(*output);
        if (!line.empty()) findings.push_back("sanitizer: " + line);
    }
    if (run.status == 0 &&
        run.out.find("\nFile information\n") == std::string::npos) {
        findings.push_back("exit status 0 without a report");
    }

    std::printf("%s: exit status %d, %zu bytes of report\n", document.c_str(),
                run.status, run.out.size());
    if (findings.empty()) return 0;
    for (const std::string& finding : findings) {
        std::fprintf(stderr, "FINDING %s: %s\n", document.c_str(),
                     finding.c_str());
    }
    std::fprintf(stderr, "--- standard error of quillon ---\n%s\n",
                 run.err.c_str());
    return 1;
}
