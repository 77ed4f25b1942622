/*
 * Writes the report as an HTML page to standard output: the page's fixed head, then one array of
 * JSON-style records, then its fixed tail. Each event method builds one record in `record_` with
 * Begin, adds fields with Text, Utf8, Number and Integer, and sends it out with End, which writes
 * the head the first time. Object records carry a depth and a path relative to the nearest open
 * parent, tracked in `openPaths_`. An object id is held back in the id fields until the next
 * record decides whether it belongs to that object. Finish, or InternalError after a breakdown,
 * closes the array and writes the tail once.
 */
#include "tool/html_report_writer.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "pdflib_binding/kal_pdflib_pdi.h"
#include "tool/html_page.h"
#include "tool/html_text.h"
#include "tool/json_text.h"
#include "tool/last_key.h"
#include "tool/messages.h"
#include "tool/quillon.h"

namespace {

// True when `path` lies below `parent`: it goes on from it with a key or
// an index.
bool IsBelow(const std::string& parent, const char* path, std::size_t length) {
    // The parent must be a strict prefix followed by a separator: with parent "/Root",
    // "/Root/Pages" and "/Root[0]" are below it, while "/RootX" is not (the next character is 'X')
    // and "/Root" itself is not (the length must exceed the parent's).
    return length > parent.size() &&
           std::memcmp(path, parent.data(), parent.size()) == 0 &&
           (path[parent.size()] == '/' || path[parent.size()] == '[');
}

}  // namespace

HtmlReportWriter::HtmlReportWriter() = default;

HtmlReportWriter::~HtmlReportWriter() = default;

void HtmlReportWriter::WriteHead() {
    if (headWritten_) return;
    headWritten_ = true;
    std::fputs(html_page::kHead, stdout);
}

void HtmlReportWriter::Begin(const char* first) {
    // The first record also opens the outer array; later ones are separated by a comma and a
    // newline, and Finish closes the outer array with "]".
    record_.assign(firstRecord_ ? "[[" : ",\n[");
    firstRecord_ = false;
    record_ += first;
}

void HtmlReportWriter::End() {
    record_ += ']';
    // Nothing reaches standard output until a record is complete, so a record left half built is
    // never written.
    WriteHead();
    std::fwrite(record_.data(), 1, record_.size(), stdout);
}

void HtmlReportWriter::Text(const char* text, std::size_t length) {
    std::string utf8;
    record_ += ',';
    // Text the code page cannot convert is kept byte for byte as hexadecimal inside an object with
    // the key "x".
    if (codePage_.ToUtf8(text, length, utf8)) {
        html_text::AppendString(record_, utf8.data(), utf8.size());
        return;
    }
    record_ += "{\"x\":\"";
    json::AppendHex(record_, reinterpret_cast<const unsigned char*>(text),
                    length);
    record_ += "\"}";
}

void HtmlReportWriter::Text(const char* text) { Text(text, std::strlen(text)); }

void HtmlReportWriter::Utf8(const char* text) {
    record_ += ',';
    html_text::AppendString(record_, text, std::strlen(text));
}

void HtmlReportWriter::Number(double value) {
    record_ += ',';
    if (std::isfinite(value)) {
        json::AppendNumber(record_, value);
    } else {
        // JSON has no form for these values, so they are written as strings.
        record_ += std::isnan(value) ? "\"nan\""
                                     : (value > 0 ? "\"inf\"" : "\"-inf\"");
    }
}

void HtmlReportWriter::Integer(long long value) {
    record_ += ',';
    record_ += std::to_string(value);
}

void HtmlReportWriter::NewBlock() {
    // Before a new block, a pending id is written on its own, and the open paths are dropped so
    // the next object starts again at depth 0.
    FlushId(false);
    openPaths_.clear();
}

void HtmlReportWriter::FlushId(bool forObject) {
    // Fields after the kind: the path (only for "I"), the number, the truncated integer, then the
    // text or null.
    if (!idPending_) return;
    idPending_ = false;
    // An id line of the object that follows goes with it; any other
    // stands alone, with its whole path.
    if (forObject) {
        Begin("\"i\"");
    } else {
        Begin("\"I\"");
        Text(idPath_.data(), idPath_.size());
    }
    Number(idNumber_);
    Integer(id_);
    if (idTextGiven_) {
        Text(idText_.data(), idText_.size());
    } else {
        record_ += ",null";
    }
    End();
}

void HtmlReportWriter::BeginObject(const char* path, int type,
                                   const char* typeName) {
    const std::size_t length = std::strlen(path);
    // The id is joined to this object only when both paths are byte-for-byte equal.
    FlushId(idPending_ && idPath_.size() == length &&
            std::memcmp(idPath_.data(), path, length) == 0);
    // Pops finished siblings and their descendants until the top of the list is an ancestor of
    // `path`, or the list is empty.
    while (!openPaths_.empty() && !IsBelow(openPaths_.back(), path, length)) {
        openPaths_.pop_back();
    }
    const std::size_t depth = openPaths_.size();
    // For example, with open paths ["/Root"] and path "/Root/Pages", the depth is 1, the start is
    // 5 and the text written is "/Pages".
    const std::size_t start = depth == 0 ? 0 : openPaths_.back().size();
    Begin(std::to_string(depth).c_str());
    Text(path + start, length - start);
    Integer(type);
    Utf8(typeName);
    openPaths_.emplace_back(path, length);
}

void HtmlReportWriter::Banner(const char* toolVersion, const char*,
                              const char*) {
    // Only the tool version is kept, for the "start" record, so Banner must come before
    // LibraryVersion.
    toolVersion_ = toolVersion;
}

void HtmlReportWriter::LibraryVersion(const char* version) {
    Begin("\"start\"");
    Utf8(toolVersion_.c_str());
    if (version != nullptr) {
        Utf8(version);
    } else {
        record_ += ",null";
    }
    End();
}

void HtmlReportWriter::UsageLine(const char* line) {
    Begin("\"usage\"");
    Text(line);
    End();
}

void HtmlReportWriter::KeysLoaded(int count, const char* keyFile) {
    Begin("\"keys\"");
    Integer(count);
    Text(keyFile);
    End();
}

void HtmlReportWriter::Heading(const char* section, const char* heading) {
    NewBlock();
    Begin("\"h\"");
    Utf8(section);
    Utf8(heading);
    End();
}

void HtmlReportWriter::PageCount(int count) {
    NewBlock();
    Begin("\"P\"");
    Integer(count);
    End();
}

void HtmlReportWriter::PageStart(int number, int count) {
    // Number and count are only stored here; PageHeight writes them, so it must come after
    // PageStart and PageWidth.
    pageNumber_ = number;
    pageCount_ = count;
}

void HtmlReportWriter::PageWidth(double width) { pageWidth_ = width; }

void HtmlReportWriter::PageHeight(double height) {
    NewBlock();
    Begin("\"p\"");
    Integer(pageNumber_);
    Integer(pageCount_);
    Number(pageWidth_);
    Number(height);
    End();
}

void HtmlReportWriter::ObjectId(const char*, const char* path, double id,
                                std::int32_t truncated, const char* text) {
    // An earlier id that no object claimed is written on its own before it is replaced.
    FlushId(false);
    idPending_ = true;
    idPath_ = path;
    idNumber_ = id;
    id_ = truncated;
    // Kept separately so that a null text gives null in the record, unlike an empty text.
    idTextGiven_ = text != nullptr;
    idText_ = text != nullptr ? text : "";
}

void HtmlReportWriter::NotDefined(const char* path) {
    BeginObject(path, 0, "not defined");
    End();
}

void HtmlReportWriter::NumberValue(const char* path, int type, double value,
                                   bool whole, std::int32_t truncated) {
    BeginObject(path, type, "number");
    Number(value);
    // A whole number is shown with the hexadecimal form of its integer.
    if (whole) Integer(truncated);
    End();
}

void HtmlReportWriter::TextValue(KalPDFlibPdi& document, const char* path,
                                 int type, const char* typeName,
                                 const char* shown, const char* text) {
    BeginObject(path, type, typeName);
    // Text the code page cannot hold shows as the library's UTF-8, as in
    // the JSON report; a hexadecimal form stays as the report shows it.
    const char* utf8 = nullptr;
    // Equal strings mean the shown form is the raw text rather than its hexadecimal form, so only
    // then is the library's UTF-8 fetched.
    if (!codePage_.IsUtf8() && std::strcmp(shown, text) == 0) {
        utf8 = document.GetUtf8String(path);
    }
    if (utf8 != nullptr) {
        Utf8(utf8);
    } else {
        Text(shown);
    }
    End();
}

void HtmlReportWriter::Dictionary(const char* path, int type) {
    BeginObject(path, type, "dictionary");
    End();
}

void HtmlReportWriter::StreamValue(KalPDFlibPdi&, const char* path, int type,
                                   const char* typeName, int length,
                                   StreamShown how, const char* shown) {
    BeginObject(path, type, typeName);
    Integer(length);
    Integer(static_cast<int>(how));
    Text(shown);
    End();
}

void HtmlReportWriter::UnknownType(const char* path, int type) {
    BeginObject(path, type, "object type:0");
    End();
}

void HtmlReportWriter::NotReadable(const char* path) {
    BeginObject(path, 0, "not readable");
    End();
}

void HtmlReportWriter::NothingFoundBelow(const char* path) {
    // A line below the dictionary at `path`, after its children.
    const std::size_t length = std::strlen(path);
    // Unlike BeginObject, this pops until the dictionary itself is on top, so the depth written
    // counts the dictionary and the line sits one level below it. If the path is not open, the
    // list empties and the depth is 0.
    while (!openPaths_.empty() &&
           !(openPaths_.back().size() == length &&
             std::memcmp(openPaths_.back().data(), path, length) == 0)) {
        openPaths_.pop_back();
    }
    Begin("\"e\"");
    Integer(static_cast<long long>(openPaths_.size()));
    Utf8(messages::NothingFoundBelowUtf8());
    End();
}

void HtmlReportWriter::WalkStopped(unsigned long long examined) {
    Begin("\"c\"");
    Integer(static_cast<long long>(examined));
    End();
}

void HtmlReportWriter::LibraryError(std::uint32_t code, const char* examined,
                                    int number, const char* function,
                                    const char* message) {
    FlushId(false);
    // "ERROR: (0x%04x) " with a 32-bit code takes at most 20 characters, so the buffer holds it.
    char head[32];
    std::snprintf(head, sizeof head, "ERROR: (0x%04x) ",
                  static_cast<unsigned int>(code));
    std::string line = head;
    // Only the last key of the examined path is copied, as far as LastKeyLength measures it.
    line.append(examined, LastKeyLength(examined));
    line += "\n[" + std::to_string(number) + "] " + function + ": " + message;
    Begin("\"E\"");
    Text(line.data(), line.size());
    End();
}

void HtmlReportWriter::LibraryErrorCode(std::uint32_t code) {
    FlushId(false);
    char line[32];
    std::snprintf(line, sizeof line, "ERROR: 0x%04x",
                  static_cast<unsigned int>(code));
    Begin("\"E\"");
    Utf8(line);
    End();
}

void HtmlReportWriter::ToolError(const char* message, std::int32_t code) {
    FlushId(false);
    Begin("\"T\"");
    const std::string line = std::string("ERROR: ") + message;
    Text(line.data(), line.size());
    End();
    // The same arguments also go to `text_`, here and in Warning and WarningsNotKept.
    text_.ToolError(message, code);
}

void HtmlReportWriter::InternalError(const char* examined,
                                     const char* message) {
    // The process may be in any state here: nothing is allocated. The
    // page is closed with a record that says the run broke off; the
    // account of it goes to standard error.
    if (!finished_) {
        // Writes directly instead of calling WriteHead and End, so that no string is built.
        if (!headWritten_) {
            headWritten_ = true;
            std::fputs(html_page::kHead, stdout);
        }
        // `firstRecord_` decides whether this record must also open the outer array; a record
        // still being built in `record_` is dropped.
        std::fputs(firstRecord_ ? "[[\"X\"]]" : ",\n[\"X\"]]", stdout);
        std::fputs(html_page::kTail, stdout);
        finished_ = true;
    }
    std::fflush(stdout);
    // At most kLastKeySize - 1 characters of the examined key are printed, so `examined` need not
    // be terminated within that size.
    if (examined != nullptr) {
        std::fprintf(stderr, "checking... last key=%.*s\n",
                     static_cast<int>(kLastKeySize - 1), examined);
    }
    std::fprintf(stderr, "%s\n", message);
}

void HtmlReportWriter::Warning(int number, const char* object, long long offset,
                               const char* message) {
    FlushId(false);
    Begin("\"w\"");
    Integer(number);
    Utf8(object);
    Integer(offset);
    Utf8(message);
    End();
    text_.Warning(number, object, offset, message);
}

void HtmlReportWriter::WarningsNotKept(int count, int kept) {
    Begin("\"W\"");
    Integer(count);
    Integer(kept);
    End();
    text_.WarningsNotKept(count, kept);
}

void HtmlReportWriter::WarningCount(int count) {
    Begin("\"n\"");
    Integer(count);
    End();
}

void HtmlReportWriter::Finish() {
    if (finished_) return;
    finished_ = true;
    // An id still pending at the end is written as a standalone record before the array closes.
    FlushId(false);
    WriteHead();
    // With no record written, "[]" gives the page an empty array; otherwise "]" closes the one
    // already opened.
    std::fputs(firstRecord_ ? "[]" : "]", stdout);
    std::fputs(html_page::kTail, stdout);
}
