// Lines printed again under another path: the bytes written, and what the
// tap keeps of them for a recording around them (each line's start and
// its path's start), which later records are cut from.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tool/text_report_writer.h"

namespace {

using Tap = TextReportWriter::Tap;

// Lines as a record keeps them: each line's text with the object's own
// path cut out at `cut` (npos for a line without a path).
struct RecordedLine {
    std::string text;
    std::size_t cut;
};

TEST(TextReportWriterPrintAgain, WritesTheLinesAndTapsEachLineAndPath) {
    const std::size_t kNone = std::string::npos;
    const std::vector<std::vector<RecordedLine>> records = {
        {},
        {{" =<6:dictionary>\n", 1}},
        {{" =<6:dictionary>\n", 1},
         {" /Type=<3:name>Font\n", 1},
         {"a line without a path\n", kNone},
         {" /W[0]=<2:number>1 (0x1)\n", 1},
         {"pcosid:/W=12.00 12 (null)\n", 7}},
        {{"no path\n", kNone}, {"none either\n", kNone}},
    };
    for (const std::string root : {"/r", "/Root/AcroForm/Fields[38]/AP/N"}) {
        for (const std::string before : {"", "kept before\n"}) {
            for (const auto& record : records) {
                std::string lines;
                std::vector<std::uint32_t> starts;
                std::vector<std::uint32_t> cuts;
                std::string expected;
                std::vector<std::size_t> expectedPaths;
                for (const RecordedLine& line : record) {
                    starts.push_back(static_cast<std::uint32_t>(lines.size()));
                    cuts.push_back(line.cut == kNone
                                       ? Tap::kNoPath
                                       : static_cast<std::uint32_t>(
                                             lines.size() + line.cut));
                    lines += line.text;
                    if (line.cut == kNone) {
                        expected += line.text;
                        expectedPaths.push_back(kNone);
                    } else {
                        expectedPaths.push_back(before.size() +
                                                expected.size() + line.cut);
                        expected += line.text.substr(0, line.cut) + root +
                                    line.text.substr(line.cut);
                    }
                }
                TextReportWriter writer;
                Tap tap;
                tap.bytes = before;
                writer.SetTap(&tap);
                testing::internal::CaptureStdout();
                writer.PrintAgain(lines, starts, cuts, root);
                const std::string written =
                    testing::internal::GetCapturedStdout();
                writer.SetTap(nullptr);
                const std::string where = root + " | " + lines;
                EXPECT_EQ(written, expected) << where;
                EXPECT_EQ(tap.bytes, before + expected) << where;
                ASSERT_EQ(tap.lineStarts.size(), record.size()) << where;
                ASSERT_EQ(tap.pathStarts.size(), record.size()) << where;
                std::size_t lineStart = before.size();
                for (std::size_t i = 0; i < record.size(); ++i) {
                    EXPECT_EQ(tap.lineStarts[i], lineStart) << where << i;
                    if (expectedPaths[i] == kNone) {
                        EXPECT_EQ(tap.pathStarts[i], Tap::kNoPath) << where;
                    } else {
                        EXPECT_EQ(tap.pathStarts[i], expectedPaths[i])
                            << where << i;
                        EXPECT_EQ(tap.bytes.compare(tap.pathStarts[i],
                                                    root.size(), root),
                                  0)
                            << where << i;
                    }
                    const std::size_t length =
                        record[i].text.size() +
                        (record[i].cut == kNone ? 0 : root.size());
                    lineStart += length;
                }
            }
        }
    }
}

}  // namespace
