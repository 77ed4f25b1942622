// Output that cannot be written: a report into a full device, a closed
// standard output or a pipe whose reader is gone, a log on a full disk or
// cut off mid-run. Each ends with a message on standard error and exit
// code 74, never with 0 and the output lost; a normal run stays as it is.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/pdf_text.h"
#include "tests/support/run_process.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ProcessOptions;
using testsupport::ProcessResult;
using testsupport::RunProcess;

constexpr int kOutputLost = 74;
const std::string kSample = QUILLON_SOURCE_DIR "/samples/hello.pdf";
const std::string kReportLost =
    "ERROR: the report could not be written in full to standard output";

// A folder of its own for each test, holding a copy of the program, so
// that its log (beside the executable) is its own.
std::string Scratch(const std::string& name) {
    const fs::path folder = fs::absolute("output-faults") / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder.string();
}

TEST(OutputFaults, ReportThatCannotBeWrittenIsAnError) {
    using Output = ProcessOptions::Output;
    const struct {
        const char* what;
        Output output;
        std::vector<std::string> arguments;
        std::string message;  // standard error, whole
    } cases[] = {
        {"closed",
         Output::Closed,
         {kSample},
         "ERROR: standard output is closed; the report could not be "
         "written\r\n"},
        {"closed, usage text",
         Output::Closed,
         {"-?"},
         "ERROR: standard output is closed; the report could not be "
         "written\r\n"},
        {"full device", Output::FullDevice, {kSample}, kReportLost + "\r\n"},
        {"full device, usage text",
         Output::FullDevice,
         {},
         kReportLost + "\r\n"},
        {"reader gone", Output::ReaderGone, {kSample}, kReportLost + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProcessOptions options;
        options.output = c.output;
        options.ignoreBrokenPipe = true;
        const ProcessResult r = RunProcess(QUILLON_EXE, c.arguments, options);
        EXPECT_EQ(r.status, kOutputLost) << r.err;
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.out, "");
    }
}

// A report longer than the output buffer fails part-way, while the tool
// goes on writing; the loss is still told at the end.
TEST(OutputFaults, LongReportIntoAGoneReaderIsAnError) {
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Annots ["};
    for (int i = 0; i < 2000; ++i) objects[2] += " << /Subtype /Text >>";
    objects[2] += " ] >>";
    const std::string pdf = Scratch("long") + "/long.pdf";
    testsupport::WriteWholeFile(pdf, testsupport::PdfFromObjects(objects));

    ProcessOptions options;
    options.output = ProcessOptions::Output::ReaderGone;
    options.ignoreBrokenPipe = true;
    const ProcessResult r = RunProcess(QUILLON_EXE, {pdf}, options);
    EXPECT_EQ(r.status, kOutputLost);
    EXPECT_EQ(r.err, kReportLost + "\r\n");

    // Without SIGPIPE ignored, the signal ends the run as it always did.
    options.ignoreBrokenPipe = false;
    const ProcessResult killed = RunProcess(QUILLON_EXE, {pdf}, options);
    EXPECT_EQ(killed.signal, SIGPIPE);
}

// With standard output closed, the log must not take its descriptor and
// receive the report: the run ends before anything is opened.
TEST(OutputFaults, ClosedOutputWithTraceWritesNoLog) {
    const std::string copy =
        testsupport::CopyProgram(QUILLON_EXE, Scratch("closed-trace"));
    ProcessOptions options;
    options.output = ProcessOptions::Output::Closed;
    const ProcessResult r = RunProcess(copy, {"-t", kSample}, options);
    EXPECT_EQ(r.status, kOutputLost);
    EXPECT_FALSE(fs::exists(fs::path(copy).parent_path() / "quillon.log"));
}

TEST(OutputFaults, LogThatCannotBeWrittenIsAnError) {
    const ProcessResult plain = RunProcess(QUILLON_EXE, {kSample});
    ASSERT_EQ(plain.status, 0);

    const struct {
        const char* what;
        bool fullDisk;                // the log is the full device
        unsigned long fileSizeLimit;  // or the disk fills after some bytes
        const char* reason;
    } cases[] = {
        {"full disk", true, 0, "No space left on device"},
        {"filled mid-run", false, 600, "File too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = Scratch(c.fullDisk ? "full" : "mid-run");
        const std::string copy = testsupport::CopyProgram(QUILLON_EXE, folder);
        const std::string log = folder + "/quillon.log";
        if (c.fullDisk) fs::create_symlink("/dev/full", log);
        ProcessOptions options;
        options.fileSizeLimit = c.fileSizeLimit;
        const ProcessResult r = RunProcess(copy, {"-t", kSample}, options);
        EXPECT_EQ(r.status, kOutputLost);
        EXPECT_EQ(r.err, "ERROR: Lines of the log file '" + log +
                             "' could not be written: " + c.reason + "\r\n");
        // The report itself is whole.
        EXPECT_EQ(r.out, plain.out);
        if (!c.fullDisk) {
            // The log holds what fitted, its first line whole.
            const std::string text = testsupport::ReadWholeFile(log);
            EXPECT_EQ(text.size(), c.fileSizeLimit);
            EXPECT_NE(text.find(" log started "), std::string::npos);
        }
    }
}

}  // namespace
