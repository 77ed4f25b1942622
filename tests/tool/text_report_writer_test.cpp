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

// Every run of lines of each record, from `begin` up to `end`: a record
// that names the records printed again inside it prints its own lines in
// such runs, with the nested ones' lines between them.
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
                // Each line as printed under `root`.
                std::vector<std::string> shown;
                for (const RecordedLine& line : record) {
                    starts.push_back(static_cast<std::uint32_t>(lines.size()));
                    cuts.push_back(line.cut == kNone
                                       ? Tap::kNoPath
                                       : static_cast<std::uint32_t>(
                                             lines.size() + line.cut));
                    lines += line.text;
                    shown.push_back(
                        line.cut == kNone
                            ? line.text
                            : line.text.substr(0, line.cut) + root +
                                  line.text.substr(line.cut));
                }
                const auto count = static_cast<std::uint32_t>(record.size());
                for (std::uint32_t begin = 0; begin <= count; ++begin) {
                    for (std::uint32_t end = begin; end <= count; ++end) {
                        std::string expected;
                        std::vector<std::size_t> expectedStarts;
                        for (std::uint32_t i = begin; i < end; ++i) {
                            expectedStarts.push_back(before.size() +
                                                     expected.size());
                            expected += shown[i];
                        }
                        TextReportWriter writer;
                        Tap tap;
                        tap.bytes = before;
                        writer.SetTap(&tap);
                        testing::internal::CaptureStdout();
                        writer.PrintAgain(lines, starts, cuts, begin, end,
                                          root);
                        writer.FlushAgain();
                        const std::string written =
                            testing::internal::GetCapturedStdout();
                        writer.SetTap(nullptr);
                        const std::string where = root + " | " + lines +
                                                  " | " +
                                                  std::to_string(begin) +
                                                  " to " + std::to_string(end);
                        EXPECT_EQ(written, expected) << where;
                        EXPECT_EQ(tap.bytes, before + expected) << where;
                        ASSERT_EQ(tap.lineStarts.size(), end - begin) << where;
                        ASSERT_EQ(tap.pathStarts.size(), end - begin) << where;
                        for (std::uint32_t i = begin; i < end; ++i) {
                            const std::size_t k = i - begin;
                            EXPECT_EQ(tap.lineStarts[k], expectedStarts[k])
                                << where << " line " << i;
                            if (record[i].cut == kNone) {
                                EXPECT_EQ(tap.pathStarts[k], Tap::kNoPath)
                                    << where;
                                continue;
                            }
                            EXPECT_EQ(tap.pathStarts[k],
                                      expectedStarts[k] + record[i].cut)
                                << where << " line " << i;
                            EXPECT_EQ(tap.bytes.compare(tap.pathStarts[k],
                                                        root.size(), root),
                                      0)
                                << where << " line " << i;
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
