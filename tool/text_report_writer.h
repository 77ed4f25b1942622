// text_report_writer.h - the report as text lines: the tool's own format.
#ifndef QUILLON_TOOL_TEXT_REPORT_WRITER_H
#define QUILLON_TOOL_TEXT_REPORT_WRITER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tool/report_writer.h"

class TextReportWriter : public ReportWriter {
public:
    // The object lines written while a tap is set, kept as written: the
    // bytes, and for each line where it starts and where its path starts
    // (kNoPath for a line without one).
    struct Tap {
        static constexpr std::uint32_t kNoPath = UINT32_MAX;
        std::string bytes;
        std::vector<std::uint32_t> lineStarts;
        std::vector<std::uint32_t> pathStarts;
        void Clear() {
            bytes.clear();
            lineStarts.clear();
            pathStarts.clear();
        }
    };
    // Keeps every object line in `tap` too, until set to null; the writer
    // does not own it.
    void SetTap(Tap* tap) { tap_ = tap; }

    // Lines kept earlier printed again under another path: of `lines` as
    // written, each beginning at its offset in `lineStarts`, with its
    // path's first part cut out at its offset in `cuts` (Tap::kNoPath for
    // a line without a path), the lines from `begin` up to `end` (indices
    // of lineStarts), with `shownRoot` (the new first part, as a path
    // shows) put in at the cuts. With a tap set, it keeps them too. They
    // are held until FlushAgain: a record printed in runs, with the ones
    // nested in it between them, is written at once.
    void PrintAgain(std::string_view lines,
                    const std::vector<std::uint32_t>& lineStarts,
                    const std::vector<std::uint32_t>& cuts,
                    std::uint32_t begin, std::uint32_t end,
                    std::string_view shownRoot);
    // Writes the lines PrintAgain holds.
    void FlushAgain();

    void Banner(const char* toolVersion, const char* builtFor,
                const char* legalNotice) override;
    void LibraryVersion(const char* version) override;
    void UsageLine(const char* line) override;
    void KeysLoaded(int count, const char* keyFile) override;
    void Heading(const char* section, const char* heading) override;
    void PageCount(int count) override;
    void PageStart(int number, int count) override;
    void PageWidth(double width) override;
    void PageHeight(double height) override;
    void ObjectId(const char* idPath, const char* path, double id,
                  std::int32_t truncated, const char* text) override;
    void NotDefined(const char* path) override;
    void NumberValue(const char* path, int type, double value, bool whole,
                     std::int32_t truncated) override;
    void TextValue(KalPDFlibPdi& document, const char* path, int type,
                   const char* typeName, const char* shown,
                   const char* text) override;
    void Dictionary(const char* path, int type) override;
    void StreamValue(KalPDFlibPdi& document, const char* path, int type,
                     const char* typeName, int length, StreamShown how,
                     const char* shown) override;
    void UnknownType(const char* path, int type) override;
    void NotReadable(const char* path) override;
    void NothingFoundBelow(const char* path) override;
    void WalkStopped(unsigned long long examined) override;
    void LibraryError(std::uint32_t code, const char* examined, int number,
                      const char* function, const char* message) override;
    void LibraryErrorCode(std::uint32_t code) override;
    void ToolError(const char* message, std::int32_t code) override;
    void InternalError(const char* examined, const char* message) override;
    void Warning(int number, const char* object, long long offset,
                 const char* message) override;
    void WarningsNotKept(int count, int kept) override;

private:
    // One object line: `lead`, the path as shown, then `tail` formatted.
    void PathLine(const char* lead, const char* path, const char* tail, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 4, 5)))
#endif
        ;
    // Begins a value line: " ", the path as shown, "=<", the type code
    // and ":"; its path starts at kValuePathStart.
    void StartValueLine(const char* path, int type);
    static constexpr std::size_t kValuePathStart = 1;
    // One object line's bytes, written and, with a tap, kept.
    void Emit(std::size_t pathStart);

    std::string line_;  // the line being written, reused
    // Lines printed again and held until FlushAgain; grown by hand, since
    // a string would fill every byte it grows by before they are copied.
    std::unique_ptr<char[]> again_;
    std::size_t againSize_ = 0;
    std::size_t againCapacity_ = 0;
    Tap* tap_ = nullptr;
};

#endif  // QUILLON_TOOL_TEXT_REPORT_WRITER_H
