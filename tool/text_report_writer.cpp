// The text report: every line printed with the formats it has always had.
#include "tool/text_report_writer.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "tool/control_bytes.h"
#include "tool/messages.h"
#include "tool/quillon.h"

namespace {

// A warning's text with every control byte written as \xNN, so that no
// document can send terminal controls through qpdf's words.
std::string Visible(const char* text) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const char* c = text; *c != '\0'; ++c) {
        const unsigned char byte = static_cast<unsigned char>(*c);
        if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kDigits[byte >> 4];
            out += kDigits[byte & 0x0F];
        } else {
            out += *c;
        }
    }
    return out;
}

// A path as the report prints it. Paths carry bytes of the document (a
// name value is followed as a sibling key), so a byte below 0x20 is written
// as \xNN rather than handed to the terminal.
class ShownPath {
public:
    explicit ShownPath(const char* path) : shown_(path) {
        const std::size_t length = std::strlen(path);
        if (HasTerminalControl(path, length)) {
            escaped_ = EscapeTerminalControl(path, length);
            shown_ = escaped_.c_str();
        }
    }
    const char* get() const { return shown_; }

private:
    std::string escaped_;
    const char* shown_;
};

}  // namespace

void TextReportWriter::Banner(const char* toolVersion, const char* builtFor,
                              const char* legalNotice) {
    std::printf("Quillon v%s (Build by PDFlib %s)\n", toolVersion, builtFor);
    std::printf("%s\n", legalNotice);
}

void TextReportWriter::LibraryVersion(const char* version) {
    if (version != nullptr) {
        std::printf(" DLL version %s\n", version);
    } else {
        std::printf(" DLL version unknown\n");
    }
}

void TextReportWriter::UsageLine(const char* line) {
    std::printf("%s\n", line);
}

void TextReportWriter::KeysLoaded(int count, const char* keyFile) {
    std::printf(messages::KeysLoaded(), count, keyFile);
}

void TextReportWriter::Heading(const char*, const char* heading) {
    std::printf("%s\n", heading);
}

void TextReportWriter::PageCount(int count) {
    std::printf("Page information (%d pages)\n", count);
}

void TextReportWriter::PageStart(int number, int count) {
    std::printf("%d/%d", number, count);
}

void TextReportWriter::PageWidth(double width) { std::printf(" %.2f", width); }

void TextReportWriter::PageHeight(double height) {
    std::printf(", %.2f\n", height);
}

void TextReportWriter::ObjectId(const char* idPath, const char*, double id,
                                std::int32_t truncated, const char* text) {
    std::printf("%s=%.2f %d %s\n", ShownPath(idPath).get(), id, truncated,
                text != nullptr ? text : "(null)");
}

void TextReportWriter::NotDefined(const char* path) {
    std::printf(" %s=<not defined>\n", ShownPath(path).get());
}

void TextReportWriter::NumberValue(const char* path, int type, double value,
                                   bool whole, std::int32_t truncated) {
    if (whole) {
        std::printf(" %s=<%d:number>%.f (0x%x)\n", ShownPath(path).get(), type,
                    value, static_cast<unsigned>(truncated));
    } else {
        std::printf(" %s=<%d:number>%.2f\n", ShownPath(path).get(), type,
                    value);
    }
}

void TextReportWriter::TextValue(KalPDFlibPdi&, const char* path, int type,
                                 const char* typeName, const char* shown,
                                 const char*) {
    std::printf(" %s=<%d:%s>%s\n", ShownPath(path).get(), type, typeName,
                shown);
}

void TextReportWriter::Dictionary(const char* path, int type) {
    std::printf(" %s=<%d:dictionary>\n", ShownPath(path).get(), type);
}

void TextReportWriter::StreamValue(KalPDFlibPdi&, const char* path, int type,
                                   const char* typeName, int length,
                                   StreamShown, const char* shown) {
    std::printf(" %s=<%d:%s(%d)>%s\n", ShownPath(path).get(), type, typeName,
                length, shown);
}

void TextReportWriter::UnknownType(const char* path, int) {
    std::printf(" %s=<object type:0>\n", ShownPath(path).get());
}

void TextReportWriter::NotReadable(const char* path) {
    std::printf(" %s=<not readable>\n", ShownPath(path).get());
}

void TextReportWriter::NothingFoundBelow(const char*) {
    std::printf("%s\n", messages::NothingFoundBelow());
}

void TextReportWriter::WalkStopped(unsigned long long examined) {
    std::printf(
        " ... the walk stops here: %llu paths examined, the most for this "
        "document; no object below is shown\n",
        examined);
}

void TextReportWriter::LibraryError(std::uint32_t code, const char* examined,
                                    int number, const char* function,
                                    const char* message) {
    std::printf("ERROR: (0x%04x) %.*s\n[%d] %s: %s\n",
                static_cast<unsigned int>(code),
                static_cast<int>(kLastKeySize - 1), examined, number, function,
                message);
}

void TextReportWriter::LibraryErrorCode(std::uint32_t code) {
    std::printf("ERROR: 0x%04x\n", static_cast<unsigned int>(code));
}

void TextReportWriter::ToolError(const char* message, std::int32_t) {
    std::fflush(stdout);
    std::fprintf(stderr, "ERROR: %s\r\n", message);
}

void TextReportWriter::InternalError(const char* examined,
                                     const char* message) {
    if (examined != nullptr) {
        std::printf("checking... last key=%.*s\n",
                    static_cast<int>(kLastKeySize - 1), examined);
    }
    std::printf("%s\n", message);
}

void TextReportWriter::Warning(int number, const char* object, long long offset,
                               const char* message) {
    std::string where;
    if (object[0] != '\0') where = Visible(object);
    if (offset >= 0) {
        if (!where.empty()) where += ", ";
        where += "offset " + std::to_string(offset);
    }
    std::fflush(stdout);
    if (where.empty()) {
        std::fprintf(stderr, "WARNING %d: %s\n", number,
                     Visible(message).c_str());
    } else {
        std::fprintf(stderr, "WARNING %d (%s): %s\n", number, where.c_str(),
                     Visible(message).c_str());
    }
}

void TextReportWriter::WarningsNotKept(int count, int kept) {
    std::fprintf(stderr, "WARNING: %d warnings in all, the first %d shown\n",
                 count, kept);
}
