// html_report_writer.h - the report as one self-contained HTML page: the
// page's markup, style and script (tool/html/, built into the program)
// around the report's records, which the page's script shows as a tree to
// fold, search and link into. The records go out as they come, as one JSON
// array inside a <script type="application/json"> element: each object
// line of the text report is one array
//   [depth, path, type, typeName, value...]
// whose path is written relative to its parent's (the nearest earlier line
// whose path it extends by "/..." or "[..."), the whole path at depth 0.
// The other records are arrays whose first field is a string that names
// their kind ("h" a heading, "p" a page's size line, "i" the id line of the
// object that follows, "E" an error line of the report, "T" an error of the
// program, "w" a warning, ...). Errors of the program and warnings are in
// the page and, as the text report tells them, on standard error.
#ifndef QUILLON_TOOL_HTML_REPORT_WRITER_H
#define QUILLON_TOOL_HTML_REPORT_WRITER_H

#include <string>
#include <vector>

#include "tool/code_page_text.h"
#include "tool/report_writer.h"
#include "tool/text_report_writer.h"

class HtmlReportWriter : public ReportWriter {
public:
    HtmlReportWriter();
    ~HtmlReportWriter() override;
    HtmlReportWriter(const HtmlReportWriter&) = delete;
    HtmlReportWriter& operator=(const HtmlReportWriter&) = delete;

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
    void WarningCount(int count) override;
    void Finish() override;

private:
    // Begins a record: [ and its first field as it stands.
    void Begin(const char* first);
    // Ends the record and writes it out, after the page's head when it is
    // the first.
    void End();
    // ,"text" for a text in the active code page; a text that is not text
    // of the code page becomes {"x":"<its bytes in hexadecimal>"}.
    void Text(const char* text, std::size_t length);
    void Text(const char* text);
    // ,"text" for a text that is UTF-8 (or ASCII) already.
    void Utf8(const char* text);
    void Number(double value);
    void Integer(long long value);
    // An object line's record up to its type name; the id line before it
    // goes out first.
    void BeginObject(const char* path, int type, const char* typeName);
    // The pending id line, as a record of its own.
    void FlushId(bool forObject);
    // A new block: no earlier path is a parent of what follows.
    void NewBlock();
    void WriteHead();

    bool headWritten_ = false;
    bool finished_ = false;
    bool firstRecord_ = true;
    std::string record_;
    std::string toolVersion_;
    std::vector<std::string> openPaths_;  // the parents of the next line
    bool idPending_ = false;
    std::string idPath_;
    double idNumber_ = 0;
    std::int32_t id_ = 0;
    bool idTextGiven_ = false;
    std::string idText_;
    int pageNumber_ = 0;
    int pageCount_ = 0;
    double pageWidth_ = 0;
    CodePageText codePage_;
    // Standard error as the text report writes it.
    TextReportWriter text_;
};

#endif  // QUILLON_TOOL_HTML_REPORT_WRITER_H
