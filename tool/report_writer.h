// report_writer.h - where every line of the run goes: the report on
// standard output, errors and warnings on standard error. The text writer
// prints the report's lines; the JSON writer prints one JSON object per
// line instead. The dumper and the report sections decide what is shown;
// a writer decides only how.
#ifndef QUILLON_TOOL_REPORT_WRITER_H
#define QUILLON_TOOL_REPORT_WRITER_H

#include <cstdint>

class KalPDFlibPdi;

// How a stream's value is shown.
enum class StreamShown {
    Null,       // no data and length 0: "(null)"
    Binary,     // data that is not text: "(binary)"
    OverLimit,  // longer than the dump limit: "..."
    Text,       // its content as text
    Hex,        // its content in hexadecimal
    TooLong,    // within the dump limit but too long to show: empty
    Cut         // longer than the library reads: "(cut)"
};

class ReportWriter {
public:
    virtual ~ReportWriter() = default;

    // Start of the run: the tool's banner, then the library's version
    // (null when it could not be asked).
    virtual void Banner(const char* toolVersion, const char* builtFor,
                        const char* legalNotice) = 0;
    virtual void LibraryVersion(const char* version) = 0;
    virtual void UsageLine(const char* line) = 0;
    // The -d line: how many keys were loaded from which file.
    virtual void KeysLoaded(int count, const char* keyFile) = 0;

    // Report sections. `section` is the section's short name ("file",
    // "fonts", ...), `heading` the text of its heading line.
    virtual void Heading(const char* section, const char* heading) = 0;
    virtual void PageCount(int count) = 0;
    // A page's size line, written in three steps around the two queries
    // that may fail between them.
    virtual void PageStart(int number, int count) = 0;
    virtual void PageWidth(double width) = 0;
    virtual void PageHeight(double height) = 0;

    // Object lines of the dumper. `path` is the object's path (`idPath`
    // is "pcosid:" followed by it); texts are in the active code page, as
    // the document hands them out.
    virtual void ObjectId(const char* idPath, const char* path, double id,
                          std::int32_t truncated, const char* text) = 0;
    virtual void NotDefined(const char* path) = 0;
    // `whole`: the number is shown as an integer with its hexadecimal form
    // (`truncated` is the integer cut toward zero).
    virtual void NumberValue(const char* path, int type, double value,
                             bool whole, std::int32_t truncated) = 0;
    // A boolean, name or string: `shown` is what the text report shows
    // (the text or its hexadecimal form), `text` the text itself.
    virtual void TextValue(KalPDFlibPdi& document, const char* path, int type,
                           const char* typeName, const char* shown,
                           const char* text) = 0;
    virtual void Dictionary(const char* path, int type) = 0;
    virtual void StreamValue(KalPDFlibPdi& document, const char* path, int type,
                             const char* typeName, int length, StreamShown how,
                             const char* shown) = 0;
    virtual void UnknownType(const char* path, int type) = 0;
    // An object the library cannot read at all (a page qpdf cannot parse).
    virtual void NotReadable(const char* path) = 0;
    // Nothing was found below the dictionary at `path`.
    virtual void NothingFoundBelow(const char* path) = 0;
    // The walk budget ran out after `examined` paths: nothing further is
    // shown.
    virtual void WalkStopped(unsigned long long examined) = 0;

    // Failures. A library error with the library's account of it (lastKey
    // names the object being read), or with its code alone when there is
    // no library object to ask; an error of the tool; the crash hook's
    // message, with the last key when it is to be shown (else null).
    virtual void LibraryError(std::uint32_t code, const char* examined,
                              int number, const char* function,
                              const char* message) = 0;
    virtual void LibraryErrorCode(std::uint32_t code) = 0;
    virtual void ToolError(const char* message, std::int32_t code) = 0;
    virtual void InternalError(const char* examined, const char* message) = 0;

    // One warning about the document, numbered from 1; `object` may be
    // empty and `offset` -1. Then, when the library kept fewer than it
    // met, how many it met.
    virtual void Warning(int number, const char* object, long long offset,
                         const char* message) = 0;
    virtual void WarningsNotKept(int count, int kept) = 0;
    // How many warnings the library has about the document, for a writer
    // that shows the count whether or not the warnings are listed.
    virtual void WarningCount(int) {}

    // The run is over: a writer whose output has an end writes it.
    virtual void Finish() {}
};

#endif  // QUILLON_TOOL_REPORT_WRITER_H
