// Runs the built executable and compares standard output, standard error
// and exit status for the command-line outcomes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_process.h"

namespace {

using testsupport::ProcessResult;
using testsupport::RunProcess;

const std::string kUsage =
    " Usage: Quillon [options]\n"
    "  -t ... trace mode\n"
    "  -f=pdf_name\n"
    "  -p=pdf_password\n"
    "  -k=key_file\n";

ProcessResult Quillon(const std::vector<std::string>& arguments) {
    return RunProcess(QUILLON_EXE, arguments);
}

// The banner, the legal notice and the library's version line.
void ExpectHeader(const std::string& out) {
    // ASSERT failures return from this helper early, so later checks run only when the banner
    // matches; the test body still goes on.
    const std::string banner = "Quillon v3.1.2 (Build by PDFlib 9.3.1)\n";
    ASSERT_EQ(out.substr(0, banner.size()), banner);
    // The legal notice is the second line, so it ends at the first newline after the banner.
    const std::size_t noticeEnd = out.find('\n', banner.size());
    ASSERT_NE(noticeEnd, std::string::npos);
    EXPECT_EQ(out[banner.size()], ' ');
    // The length runs from the notice's newline to the third newline, so the version line keeps
    // its own newline; if no third newline follows, npos gives the rest of the output.
    const std::string versionLine =
        out.substr(noticeEnd + 1, out.find('\n', noticeEnd + 1) - noticeEnd);
    // rfind with start 0 matches only at the beginning, making this a prefix test.
    EXPECT_EQ(versionLine.rfind(" DLL version ", 0), 0u) << versionLine;
    EXPECT_NE(versionLine.find("(qpdf "), std::string::npos) << versionLine;
}

// The result is empty when fewer than three newlines exist. For example, "a\nb\nc\nrest" leaves
// pos at 6 and returns "rest".
std::string AfterHeader(const std::string& out) {
    std::size_t pos = 0;
    for (int line = 0; line < 3 && pos != std::string::npos; ++line) {
        pos = out.find('\n', pos);
        if (pos != std::string::npos) ++pos;
    }
    return pos == std::string::npos ? "" : out.substr(pos);
}

TEST(CommandLine, UsageCases) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"-f=a.pdf", "-x"},
        {"-?", "a.pdf"},
        {"report", "a.pdf.bak"},
        {"a.pdf", "-f="},
        {"-"},
        {"-k=/nonexistent/keys.txt", "-?", "a.pdf"},  // no key list read
    };
    // Every case must print the header, then exactly the usage text, with an empty standard error
    // and exit status 0.
    for (const auto& arguments : cases) {
        ProcessResult r = Quillon(arguments);
        SCOPED_TRACE(arguments.empty() ? "(none)" : arguments.front());
        ExpectHeader(r.out);
        EXPECT_EQ(AfterHeader(r.out), kUsage);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
}

TEST(CommandLine, HostileArgumentsEndInOrder) {
    std::string longValue = "-f=" + std::string(5000, 'x') + "\x82";
    std::string binary("-p=\x01\x02\xff\xfe", 7);
    // The run must reach the final "-?" in order after a 5,000-byte value, raw non-ASCII bytes, an
    // empty argument and a bare -m value.
    ProcessResult r = Quillon({longValue, binary, "", "-m=ffffffffffff", "-?"});
    ExpectHeader(r.out);
    EXPECT_EQ(AfterHeader(r.out), kUsage);
    EXPECT_EQ(r.status, 0);
}

}  // namespace
