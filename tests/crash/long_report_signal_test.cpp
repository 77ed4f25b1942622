// End to end: the built tool, sent SIGSEGV in the middle of a long report
// with -d, writes out what it had printed so far, then the last key and
// the internal-error message, and ends with status 255.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "tests/support/run_process.h"

namespace {

using testsupport::ProcessOptions;
using testsupport::ProcessResult;
using testsupport::RunProcess;

const char kDocument[] = "crash-long-report.pdf";
const char kPages[] = "1000";
// The signal goes out after this much output; the report must be far
// longer, so that the tool is still printing when it arrives (it cannot
// run ahead of the reader by more than a pipe and its own buffer).
constexpr std::size_t kSignalAfter = 256 * 1024;
constexpr std::size_t kLongReport = 2 * kSignalAfter;

// The message as the tool writes it on a UTF-8 system.
const char kInternalError[] = "内部エラーが発生しました\n";
const char kChecking[] = "checking... last key=";

ProcessOptions Utf8System() {
    ProcessOptions options;
    options.env = {{"LC_ALL", "C.UTF-8"}};
    return options;
}

// Where two texts first differ, for the failure message.
std::size_t FirstDifference(const std::string& a, const std::string& b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    return at;
}

TEST(LongReportSignal, PrintsWhatWasReportedThenTheHooksLines) {
    ProcessResult made =
        RunProcess(MAKE_BENCH_DOCUMENT, {kDocument, kPages}, Utf8System());
    ASSERT_EQ(made.status, 0) << made.err;

    ProcessResult full =
        RunProcess(QUILLON_EXE, {"-d", kDocument}, Utf8System());
    // The signal must land well inside the report.
    ASSERT_EQ(full.status, 0) << full.out.substr(0, 2000);
    ASSERT_GE(full.out.size(), kLongReport);

    ProcessOptions options = Utf8System();
    options.signalAfterOutput = SIGSEGV;
    options.signalAfterBytes = kSignalAfter;
    ProcessResult r = RunProcess(QUILLON_EXE, {"-d", kDocument}, options);

    ASSERT_TRUE(r.signalSent);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, "");

    // The signal may land in the middle of a line, so the hook's first
    // line need not start one.
    const std::size_t checking = r.out.rfind(kChecking);
    ASSERT_NE(checking, std::string::npos) << r.out.substr(r.out.size() - 200);
    const std::string printedSoFar = r.out.substr(0, checking);
    EXPECT_GE(printedSoFar.size(), kSignalAfter);
    EXPECT_LT(printedSoFar.size(), full.out.size());
    EXPECT_EQ(full.out.compare(0, printedSoFar.size(), printedSoFar), 0)
        << "the output before the hook's lines departs from the report at "
        << FirstDifference(full.out, printedSoFar);

    const std::string hookLines = r.out.substr(checking);
    const std::size_t keyEnd = hookLines.find('\n');
    ASSERT_NE(keyEnd, std::string::npos);
    const std::string key =
        hookLines.substr(sizeof kChecking - 1, keyEnd - (sizeof kChecking - 1));
    EXPECT_FALSE(key.empty()) << "no path examined by the time of the fault";
    EXPECT_EQ(hookLines.substr(keyEnd + 1), kInternalError);
}

}  // namespace
