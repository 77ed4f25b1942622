/*
 * Turns each report call into one JSON object. Begin resets record_ and writes its kind, Name,
 * CodePageField and the json helpers add fields, and End closes the line and writes it to standard
 * output or, for errors and warnings, standard error. Some calls only store state for a later
 * record. Banner keeps the version and target for LibraryVersion's start record. PageStart and
 * PageWidth keep the page values that PageHeight writes out. ObjectId keeps a path and id that the
 * next BeginObject attaches when the paths match. These pairs must come in that order.
 */
#include "tool/json_report_writer.h"

#include <cmath>
#include <cstring>

#include "foundation/kal_converter.h"
#include "pdflib/pdflib.h"
#include "pdflib_binding/kal_pdflib_pdi.h"
#include "platform/code_page.h"
#include "tool/code_page_text.h"
#include "tool/json_text.h"
#include "tool/last_key.h"
#include "tool/messages.h"
#include "tool/quillon.h"

// hexDump_ is read only in StreamValue, where it sends Text and TooLong streams out in hexadecimal
// as well.
JsonReportWriter::JsonReportWriter(bool hexDump) : hexDump_(hexDump) {}

JsonReportWriter::~JsonReportWriter() = default;

// The kind is written without escaping, so callers pass only fixed ASCII names.
std::string& JsonReportWriter::Begin(const char* kind) {
    record_.assign("{\"record\":\"");
    record_ += kind;
    record_ += '"';
    return record_;
}

// Standard output is flushed before a record goes to standard error. Records already written there
// then come out first when both streams reach the same place.
void JsonReportWriter::End(std::FILE* stream) {
    record_ += "}\n";
    if (stream == stderr) std::fflush(stdout);
    std::fwrite(record_.data(), 1, record_.size(), stream);
}

// The name goes in raw, so it must need no JSON escaping.
void JsonReportWriter::Name(const char* name) {
    record_ += ",\"";
    record_ += name;
    record_ += "\":";
}

// The text is converted before the name is written, so the failing branch can still write the
// name. Example: the bytes "A\xFF" that do not convert give ,"path":"A<U+FFFD>","pathHex":"41ff".
// AppendString replaces 0xFF, which starts no sequence.
void JsonReportWriter::CodePageField(const char* name, const char* text,
                                     std::size_t length) {
    std::string utf8;
    const bool converted = codePage_.ToUtf8(text, length, utf8);
    Name(name);
    if (converted) {
        json::AppendString(record_, utf8.data(), utf8.size());
        return;
    }
    // Shown as far as it reads, and exactly in hexadecimal.
    json::AppendString(record_, text, length);
    record_ += ",\"";
    record_ += name;
    record_ += "Hex\":\"";
    json::AppendHex(record_, reinterpret_cast<const unsigned char*>(text),
                    length);
    record_ += '"';
}

// The text must be non-null and end with a zero byte.
void JsonReportWriter::CodePageField(const char* name, const char* text) {
    CodePageField(name, text, std::strlen(text));
}

// The type name is placed between quotes without escaping.
void JsonReportWriter::BeginObject(const char* path, int type,
                                   const char* typeName) {
    Begin("object");
    CodePageField("path", path);
    Name("type");
    record_ += std::to_string(type);
    Name("typeName");
    record_ += '"';
    record_ += typeName;
    record_ += '"';
    // The id is attached only when the id line named this same path. idPath_ is cleared either
    // way, so an id line applies to at most the next object record. An id line whose path is empty
    // never attaches.
    if (!idPath_.empty() && idPath_ == path) {
        Name("id");
        record_ += std::to_string(id_);
    }
    idPath_.clear();
}

// Nothing is written here, and the legal notice is dropped.
void JsonReportWriter::Banner(const char* toolVersion, const char* builtFor,
                              const char*) {
    toolVersion_ = toolVersion;
    builtFor_ = builtFor;
}

void JsonReportWriter::LibraryVersion(const char* version) {
    Begin("start");
    Name("version");
    json::AppendString(record_, toolVersion_.data(), toolVersion_.size());
    Name("builtFor");
    json::AppendString(record_, builtFor_.data(), builtFor_.size());
    Name("library");
    // A missing library version becomes JSON null rather than an empty string.
    if (version != nullptr) {
        json::AppendString(record_, version, std::strlen(version));
    } else {
        record_ += "null";
    }
    End(stdout);
}

void JsonReportWriter::UsageLine(const char* line) {
    Begin("usage");
    Name("text");
    json::AppendString(record_, line, std::strlen(line));
    End(stdout);
}

void JsonReportWriter::KeysLoaded(int count, const char* keyFile) {
    Begin("keys");
    Name("count");
    record_ += std::to_string(count);
    CodePageField("file", keyFile);
    End(stdout);
}

void JsonReportWriter::Heading(const char* section, const char* heading) {
    Begin("heading");
    Name("section");
    json::AppendString(record_, section, std::strlen(section));
    Name("text");
    json::AppendString(record_, heading, std::strlen(heading));
    End(stdout);
}

// The page count goes out as a heading record. Its section is fixed, its text is built here and
// the count is also given as a number. Example: 3 gives "Page information (3 pages)" and
// "pages":3.
void JsonReportWriter::PageCount(int count) {
    Begin("heading");
    Name("section");
    record_ += "\"pages\"";
    Name("text");
    const std::string text =
        "Page information (" + std::to_string(count) + " pages)";
    json::AppendString(record_, text.data(), text.size());
    Name("pages");
    record_ += std::to_string(count);
    End(stdout);
}

// Only stored: the page record is written by PageHeight. Without these calls first, it shows zeros
// or the previous page's values.
void JsonReportWriter::PageStart(int number, int count) {
    pageNumber_ = number;
    pageCount_ = count;
}

void JsonReportWriter::PageWidth(double width) { pageWidth_ = width; }

void JsonReportWriter::PageHeight(double height) {
    Begin("page");
    Name("page");
    record_ += std::to_string(pageNumber_);
    Name("pages");
    record_ += std::to_string(pageCount_);
    Name("width");
    json::AppendNumber(record_, pageWidth_);
    Name("height");
    json::AppendNumber(record_, height);
    End(stdout);
}

// The id path and the double id are not used; the record carries the 32-bit value.
void JsonReportWriter::ObjectId(const char*, const char* path, double,
                                std::int32_t truncated, const char* text) {
    Begin("id");
    CodePageField("path", path);
    Name("id");
    record_ += std::to_string(truncated);
    if (text != nullptr) {
        CodePageField("text", text);
    } else {
        Name("text");
        record_ += "null";
    }
    End(stdout);
    // Kept so that the object record that follows can repeat the id.
    idPath_ = path;
    id_ = truncated;
}

void JsonReportWriter::NotDefined(const char* path) {
    BeginObject(path, 0, "not defined");
    End(stdout);
}

// The whole and truncated arguments are not used. AppendNumber writes null for a NaN or an
// infinity, so the text field tells which. Example: negative infinity gives
// "value":null,"text":"-inf".
void JsonReportWriter::NumberValue(const char* path, int type, double value,
                                   bool, std::int32_t) {
    BeginObject(path, type, "number");
    Name("value");
    json::AppendNumber(record_, value);
    if (!std::isfinite(value)) {
        Name("text");
        record_ += std::isnan(value) ? "\"nan\""
                                     : (value > 0 ? "\"inf\"" : "\"-inf\"");
    }
    End(stdout);
}

// The shown text is not used.
void JsonReportWriter::TextValue(KalPDFlibPdi& document, const char* path,
                                 int type, const char* typeName, const char*,
                                 const char* text) {
    BeginObject(path, type, typeName);
    // The library's UTF-8 itself: on a UTF-8 system the text in hand is
    // that, elsewhere it was converted and is asked for again.
    // A zero byte in it does not end it.
    const char* utf8 = text;
    std::size_t length = document.LastStringLength();
    if (!codePage_.IsUtf8()) {
        utf8 = document.GetUtf8String(path);
        length = document.LastUtf8Length();
        if (utf8 == nullptr) utf8 = "";
    }
    // A boolean is JSON true only when its text is exactly "true"; any other text gives false.
    if (type == PDF_TYPE_BOOLEAN) {
        Name("value");
        record_ += std::strcmp(utf8, "true") == 0 ? "true" : "false";
    } else if (json::IsPlainText(utf8, length)) {
        Name("value");
        json::AppendString(record_, utf8, length);
    } else {
        Name("hex");
        record_ += '"';
        json::AppendHex(record_, reinterpret_cast<const unsigned char*>(utf8),
                        length);
        record_ += '"';
    }
    End(stdout);
}

void JsonReportWriter::Dictionary(const char* path, int type) {
    BeginObject(path, type, "dictionary");
    End(stdout);
}

// Null, Binary, OverLimit and Cut give only a content marker, with no bytes. The other three kinds
// fetch the stream's bytes.
void JsonReportWriter::StreamValue(KalPDFlibPdi& document, const char* path,
                                   int type, const char* typeName, int length,
                                   StreamShown how, const char*) {
    BeginObject(path, type, typeName);
    Name("length");
    record_ += std::to_string(length);
    switch (how) {
        case StreamShown::Null:
            Name("content");
            record_ += "\"null\"";
            break;
        case StreamShown::Binary:
            Name("content");
            record_ += "\"binary\"";
            break;
        case StreamShown::OverLimit:
            Name("content");
            record_ += "\"omitted\"";
            break;
        case StreamShown::Cut:
            Name("content");
            record_ += "\"cut\"";
            break;
        case StreamShown::Text:
        case StreamShown::Hex:
        case StreamShown::TooLong: {
            // The stream's own bytes, not the text made of them for the
            // code page: a zero byte or a byte that is not text stays what
            // it is.
            int count = 0;
            const unsigned char* bytes = document.GetStreamBytes(&count, path);
            // With no bytes or a count of zero or less, the size is 0, so the helpers below append
            // nothing from the pointer.
            const std::size_t size = bytes != nullptr && count > 0
                                         ? static_cast<std::size_t>(count)
                                         : 0;
            const char* text = reinterpret_cast<const char*>(bytes);
            // A Hex stream or the -m flag always gives hexadecimal; otherwise plain text goes in
            // as a string value.
            if (how != StreamShown::Hex && !hexDump_ &&
                json::IsPlainText(text, size)) {
                Name("value");
                json::AppendString(record_, text, size);
            } else {
                Name("hex");
                record_ += '"';
                json::AppendHex(record_, bytes, size);
                record_ += '"';
            }
            break;
        }
    }
    End(stdout);
}

void JsonReportWriter::UnknownType(const char* path, int type) {
    BeginObject(path, type, "unknown");
    End(stdout);
}

void JsonReportWriter::NotReadable(const char* path) {
    BeginObject(path, 0, "not readable");
    End(stdout);
}

// The notice comes already in UTF-8, so it skips the code page.
void JsonReportWriter::NothingFoundBelow(const char* path) {
    Begin("empty");
    CodePageField("path", path);
    Name("text");
    const char* notice = messages::NothingFoundBelowUtf8();
    json::AppendString(record_, notice, std::strlen(notice));
    End(stdout);
}

void JsonReportWriter::WalkStopped(unsigned long long examined) {
    Begin("cut");
    Name("examined");
    record_ += std::to_string(examined);
    End(stdout);
}

// The code is printed as a signed 32-bit value, so 0xFFFFFFFF shows as -1. The path's length comes
// from LastKeyLength, not strlen.
void JsonReportWriter::LibraryError(std::uint32_t code, const char* examined,
                                    int number, const char* function,
                                    const char* message) {
    Begin("error");
    Name("code");
    record_ += std::to_string(static_cast<std::int32_t>(code));
    CodePageField("path", examined, LastKeyLength(examined));
    Name("number");
    record_ += std::to_string(number);
    Name("function");
    json::AppendString(record_, function, std::strlen(function));
    Name("message");
    json::AppendString(record_, message, std::strlen(message));
    End(stderr);
}

void JsonReportWriter::LibraryErrorCode(std::uint32_t code) {
    Begin("error");
    Name("code");
    record_ += std::to_string(static_cast<std::int32_t>(code));
    End(stderr);
}

void JsonReportWriter::ToolError(const char* message, std::int32_t code) {
    Begin("error");
    Name("code");
    record_ += std::to_string(code);
    CodePageField("message", message);
    End(stderr);
}

// Writes straight to the stream without record_ and prints the fixed code -1. The message argument
// is not used; the fixed text from messages is printed unescaped inside quotes.
void JsonReportWriter::InternalError(const char* examined, const char*) {
    // The process may be in any state here: nothing is allocated, and the
    // path is given only when it is UTF-8.
    std::fflush(stdout);
    std::fputs("{\"record\":\"error\",\"code\":-1", stderr);
    const std::size_t length =
        examined != nullptr ? LastKeyLength(examined) : 0;
    if (examined != nullptr &&
        KalConverter::IsWellFormedUtf8(examined, length)) {
        std::fputs(",\"path\":\"", stderr);
        for (std::size_t i = 0; i < length; ++i) {
            const unsigned char byte = static_cast<unsigned char>(examined[i]);
            if (byte < 0x20) {
                std::fprintf(stderr, "\\u%04x", byte);
            } else {
                if (byte == '"' || byte == '\\') std::fputc('\\', stderr);
                std::fputc(byte, stderr);
            }
        }
        std::fputc('"', stderr);
    }
    std::fprintf(stderr, ",\"message\":\"%s\"}\n",
                 messages::InternalErrorUtf8());
}

// The object must be non-null. An empty object leaves out the object field, and a negative offset
// leaves out the offset field.
void JsonReportWriter::Warning(int number, const char* object, long long offset,
                               const char* message) {
    Begin("warning");
    Name("number");
    record_ += std::to_string(number);
    if (object[0] != '\0') {
        Name("object");
        json::AppendString(record_, object, std::strlen(object));
    }
    if (offset >= 0) {
        Name("offset");
        record_ += std::to_string(offset);
    }
    Name("message");
    json::AppendString(record_, message, std::strlen(message));
    End(stderr);
}

// Both numbers go to standard error with the warnings.
void JsonReportWriter::WarningsNotKept(int count, int kept) {
    Begin("warnings");
    Name("count");
    record_ += std::to_string(count);
    Name("kept");
    record_ += std::to_string(kept);
    End(stderr);
}
