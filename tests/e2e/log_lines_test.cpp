// The library's log as parallel runs share it: every line whole, marked
// with its process id, and no control byte from a document written raw,
// qpdf's warnings included.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/pdf_text.h"
#include "tests/support/run_process.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ProcessResult;
using testsupport::RunProcess;

// A page with a key given twice, a name of 5,000 bytes that begins with
// ESC c (a terminal reset): qpdf warns about it and quotes the name, so the
// log gets a line longer than a pipe's or a buffer's atomic write.
std::string DuplicateKeyPdf(const std::string& key) {
    return testsupport::PdfFromObjects({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] " + key + " 1 " +
            key + " 2 >>",
    });
}

TEST(LogLines, ParallelRunsWriteWholeEscapedLines) {
    const fs::path folder = fs::absolute("log-lines");
    fs::remove_all(folder);
    const std::string copy =
        testsupport::CopyProgram(QUILLON_EXE, folder.string());
    const std::string pdf = (folder / "duplicate-key.pdf").string();
    const std::string tail(5000, 'x');
    testsupport::WriteWholeFile(pdf, DuplicateKeyPdf("/K#1bc" + tail));

    constexpr int kRuns = 20;
    std::vector<ProcessResult> results(kRuns);
    std::vector<std::thread> runs;
    for (int i = 0; i < kRuns; ++i) {
        runs.emplace_back([&, i] {
            results[i] = RunProcess(copy, {"-t", pdf});
        });
    }
    for (std::thread& run : runs) run.join();
    for (const ProcessResult& r : results) {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    }

    const std::string log =
        testsupport::ReadWholeFile((folder / "quillon.log").string());
    ASSERT_FALSE(log.empty());
    ASSERT_EQ(log.back(), '\n');
    for (const char c : log) {
        const auto byte = static_cast<unsigned char>(c);
        ASSERT_TRUE(byte >= 0x20 || c == '\n') << "raw byte " << int(byte);
    }

    // Lines by process: "[pid] text".
    std::map<std::string, std::vector<std::string>> byProcess;
    std::size_t start = 0;
    while (start < log.size()) {
        const std::size_t end = log.find('\n', start);
        const std::string line = log.substr(start, end - start);
        start = end + 1;
        const std::size_t close = line.find("] ");
        ASSERT_TRUE(line.size() > 3 && line[0] == '[' &&
                    close != std::string::npos)
            << line.substr(0, 200);
        const std::string id = line.substr(1, close - 1);
        ASSERT_EQ(id.find_first_not_of("0123456789"), std::string::npos)
            << line.substr(0, 200);
        byProcess[id].push_back(line.substr(close + 2));
    }
    ASSERT_EQ(byProcess.size(), static_cast<std::size_t>(kRuns));

    // Each run logged the same lines (the first holds the time), among them
    // the warning with the name, its escape byte written as \x1b.
    const std::vector<std::string>& first = byProcess.begin()->second;
    const std::string warning =
        "dictionary has duplicated key /K\\x1bc" + tail + ";";
    for (const auto& [id, lines] : byProcess) {
        SCOPED_TRACE("process " + id);
        ASSERT_EQ(lines.size(), first.size());
        EXPECT_EQ(lines[0].rfind("pdflib ", 0), 0u) << lines[0];
        for (std::size_t i = 1; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i], first[i]);
        }
        int warnings = 0;
        for (const std::string& line : lines) {
            if (line.rfind("qpdf warning: ", 0) == 0 &&
                line.find(warning) != std::string::npos) {
                ++warnings;
            }
        }
        EXPECT_GE(warnings, 1);
    }
}

}  // namespace
