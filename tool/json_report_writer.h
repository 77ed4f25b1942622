// json_report_writer.h - the report as JSON Lines: one JSON object per
// line of the text report, in the same order, on standard output; errors
// and warnings as JSON objects on standard error. Every text is UTF-8,
// whatever the code page; bytes that are not text go in a field of their
// own, in hexadecimal. quillon-report.schema.json describes each record.
#ifndef QUILLON_TOOL_JSON_REPORT_WRITER_H
#define QUILLON_TOOL_JSON_REPORT_WRITER_H

#include <cstdio>
#include <string>

#include "tool/code_page_text.h"
#include "tool/report_writer.h"

typedef struct PDF_s PDF;

class JsonReportWriter : public ReportWriter {
public:
    // `hexDump`: streams are shown in hexadecimal (the -m flag).
    explicit JsonReportWriter(bool hexDump);
    ~JsonReportWriter() override;
    JsonReportWriter(const JsonReportWriter&) = delete;
    JsonReportWriter& operator=(const JsonReportWriter&) = delete;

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
    // Begins a record: {"record":"<kind>"
    std::string& Begin(const char* kind);
    // Ends the record and writes it as one line to `stream`.
    void End(std::FILE* stream);
    // ,"name":
    void Name(const char* name);
    // ,"name":"text" for a text in the active code page; a text that does
    // not convert to UTF-8 adds "<name>Hex" with its bytes.
    void CodePageField(const char* name, const char* text, std::size_t length);
    void CodePageField(const char* name, const char* text);
    // An object record's start: its path, type code and type name, and its
    // object id when the id line just before it named the same path.
    void BeginObject(const char* path, int type, const char* typeName);

    bool hexDump_;
    CodePageText codePage_;  // texts of the code page made into UTF-8
    std::string record_;
    std::string toolVersion_;
    std::string builtFor_;
    std::string idPath_;  // the path of the last id line, until its object
    std::int32_t id_ = 0;
    int pageNumber_ = 0;
    int pageCount_ = 0;
    double pageWidth_ = 0;
};

#endif  // QUILLON_TOOL_JSON_REPORT_WRITER_H
