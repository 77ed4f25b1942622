// The text report: every line printed with the formats it has always had.
#include "tool/text_report_writer.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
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
    // Lower-case hex digits indexed by nibble: byte 0x1B gives high nibble 1 and low nibble 0xb,
    // so "\x1b". Bytes from 0x80 up are copied unchanged.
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

// Appends a path as the report prints it. Paths carry bytes of the
// document (a name value is followed as a sibling key), so a byte below
// 0x20 is written as \xNN rather than handed to the terminal.
void AppendShownPath(std::string& out, const char* path) {
    // The path is copied straight through unless HasTerminalControl reports a byte to escape, so
    // the usual path skips the escaper.
    const std::size_t length = std::strlen(path);
    if (HasTerminalControl(path, length)) {
        out += EscapeTerminalControl(path, length);
    } else {
        out.append(path, length);
    }
}

// Digits are produced least significant first into `digits` and appended in reverse. 24 slots
// cover the 20 digits of the largest unsigned long long. Example: -305 gives rest 305, digits
// '5','0','3', then "-" and "305".
void AppendDecimal(std::string& out, long long value) {
    char digits[24];
    std::size_t count = 0;
    // Through the magnitude as unsigned, so that the most negative value
    // has one too.
    unsigned long long rest = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                        : static_cast<unsigned long long>(value);
    // A do-while, so that zero still yields the single digit "0".
    do {
        digits[count++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0) out += '-';
    while (count > 0) out += digits[--count];
}

// Same reversal as AppendDecimal, with no leading zeros: 255 gives "ff", 0 gives "0". Eight slots
// hold every digit of a 32-bit value.
void AppendHex(std::string& out, unsigned value) {
    static const char kDigits[] = "0123456789abcdef";
    char digits[8];
    std::size_t count = 0;
    do {
        digits[count++] = kDigits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    while (count > 0) out += digits[--count];
}

// Appends `value` as printf's "%.Nf" writes it, N = `decimals`: the
// value's exact decimal form rounded, as std::to_chars gives it at a
// fraction of printf's cost; a NaN through printf itself.
void AppendFixed(std::string& out, double value, int decimals) {
    // NaN goes through snprintf so its spelling matches printf's. Only a count of 0 selects "%.f";
    // any other count prints it as "%.2f". The callers here pass 0 or 2.
    char text[400];  // the largest double takes 309 digits before the point
    if (std::isnan(value)) {
        const int written = std::snprintf(
            text, sizeof text, decimals == 0 ? "%.f" : "%.2f", value);
        if (written > 0) out.append(text, static_cast<std::size_t>(written));
        return;
    }
    // Fixed notation with `decimals` digits after the point, e.g. 1.5 with 2 gives "1.50". The
    // buffer holds the 309 integer digits plus sign, point and decimals.
    const std::to_chars_result written = std::to_chars(
        text, text + sizeof text, value, std::chars_format::fixed, decimals);
    out.append(text, static_cast<std::size_t>(written.ptr - text));
}

}  // namespace

void TextReportWriter::Banner(const char* toolVersion, const char* builtFor,
                              const char* legalNotice) {
    std::printf("Quillon v%s (Build by PDFlib %s)\n", toolVersion, builtFor);
    std::printf("%s\n", legalNotice);
}

void TextReportWriter::LibraryVersion(const char* version) {
    if (version != nullptr) {
        // The leading space indents the version under the banner.
        std::printf(" DLL version %s\n", version);
    } else {
        std::printf(" DLL version unknown\n");
    }
}

void TextReportWriter::UsageLine(const char* line) {
    std::printf("%s\n", line);
}

void TextReportWriter::KeysLoaded(int count, const char* keyFile) {
    // The format string comes from messages::KeysLoaded, so it must take an int and then a string,
    // in that order.
    std::printf(messages::KeysLoaded(), count, keyFile);
}

// The section's short name is not used in the text report.
void TextReportWriter::Heading(const char*, const char* heading) {
    std::printf("%s\n", heading);
}

void TextReportWriter::PageCount(int count) {
    std::printf("Page information (%d pages)\n", count);
}

void TextReportWriter::PageStart(int number, int count) {
    // No newline: PageWidth and PageHeight finish this same line, e.g. "3/10 612.00, 792.00".
    std::printf("%d/%d", number, count);
}

void TextReportWriter::PageWidth(double width) { std::printf(" %.2f", width); }

void TextReportWriter::PageHeight(double height) {
    std::printf(", %.2f\n", height);
}

void TextReportWriter::PathLine(const char* lead, const char* path,
                                const char* tail, ...) {
    line_.assign(lead);
    // The path starts right after `lead`, e.g. at offset 7 for "pcosid:". Emit hands this to the
    // tap.
    const std::size_t pathStart = line_.size();
    AppendShownPath(line_, path);
    va_list args;
    va_start(args, tail);
    va_list again;
    // The first vsnprintf consumes `args`, so a second formatting pass needs this untouched copy.
    va_copy(again, args);
    char text[256];
    const int written = std::vsnprintf(text, sizeof text, tail, args);
    va_end(args);
    // A result under 256 means the tail was not truncated and `text` holds all of it. A result of
    // 0 or less appends nothing, but the line is still emitted.
    if (written > 0 && static_cast<std::size_t>(written) < sizeof text) {
        line_.append(text, static_cast<std::size_t>(written));
    } else if (written > 0) {
        const std::size_t at = line_.size();
        // One extra byte so vsnprintf's terminating NUL lands inside the string. It is trimmed off
        // two steps later.
        line_.resize(at + static_cast<std::size_t>(written) + 1);
        std::vsnprintf(&line_[at], static_cast<std::size_t>(written) + 1,
                       tail, again);
        line_.resize(at + static_cast<std::size_t>(written));
    }
    va_end(again);
    Emit(pathStart);
}

// Overwrites whatever line was built before. Example: path "a/b" with type 3 builds " a/b=<3:",
// and the path begins at offset 1.
void TextReportWriter::StartValueLine(const char* path, int type) {
    line_.assign(" ");
    AppendShownPath(line_, path);
    line_ += "=<";
    AppendDecimal(line_, type);
    line_ += ':';
}

// Only lines built in line_ pass through here. Lines written directly with printf, such as the
// banner, page lines or WalkStopped, never reach the tap.
void TextReportWriter::Emit(std::size_t pathStart) {
    std::fwrite(line_.data(), 1, line_.size(), stdout);
    if (tap_ == nullptr) return;
    // Offsets are taken before the bytes are appended. Example: a tap holding 100 bytes gets line
    // start 100, and a value line's path start of 100 + 1 = 101.
    const auto lineStart = static_cast<std::uint32_t>(tap_->bytes.size());
    tap_->lineStarts.push_back(lineStart);
    tap_->pathStarts.push_back(
        pathStart == Tap::kNoPath
            ? Tap::kNoPath
            : lineStart + static_cast<std::uint32_t>(pathStart));
    tap_->bytes += line_;
}

void TextReportWriter::PrintAgain(std::string_view lines,
                                  const std::vector<std::uint32_t>& lineStarts,
                                  const std::vector<std::uint32_t>& cuts,
                                  std::uint32_t begin, std::uint32_t end,
                                  std::string_view shownRoot) {
    // An empty range leaves the held bytes and the tap untouched.
    if (begin >= end) return;
    const std::size_t first = lineStarts[begin];
    // When `end` is one past the last line start, the range runs to the end of `lines`.
    const std::size_t last =
        end < lineStarts.size() ? lineStarts[end] : lines.size();
    // Each line with a cut gets one copy of shownRoot, so the output grows by rootSize per such
    // line.
    std::size_t withPath = 0;
    for (std::uint32_t i = begin; i < end; ++i) {
        if (cuts[i] != Tap::kNoPath) ++withPath;
    }
    const std::size_t rootSize = shownRoot.size();
    // Sized once, then copied into: the lines are most of the report of a
    // document that shares its objects. The bytes between two cuts (the
    // rest of one line and the start of the next) are one copy.
    const std::size_t held = againSize_;
    const std::size_t needed = held + last - first + withPath * rootSize;
    // Capacity doubles, or jumps straight to `needed` if doubling is too small. From 1000 bytes
    // with 900 held, adding 300 grows it to 2000; adding 1500 grows it to 2400. Held bytes are
    // copied over.
    if (needed > againCapacity_) {
        const std::size_t capacity =
            needed > 2 * againCapacity_ ? needed : 2 * againCapacity_;
        std::unique_ptr<char[]> grown(new char[capacity]);
        if (held > 0) std::memcpy(grown.get(), again_.get(), held);
        again_ = std::move(grown);
        againCapacity_ = capacity;
    }
    // Taken only after any growth, since growing replaces again_.
    char* const out = again_.get() + held;
    std::size_t at = 0;
    std::size_t copied = first;  // bytes of `lines` copied so far
    std::size_t rootsBefore = 0;
    // The tap takes the bytes written at its end: a line's offset there
    // is its offset in `lines` less `first`, plus this and the roots put
    // in before it.
    const std::size_t tapBase = tap_ != nullptr ? tap_->bytes.size() : 0;
    for (std::uint32_t i = begin; i < end; ++i) {
        const std::uint32_t cut = cuts[i];
        if (tap_ != nullptr) {
            // Unsigned arithmetic that wraps and comes back correct in the sum. Example: tapBase
            // 500, first 200, one 6-byte root before, line at 260: its tap start is 500 + 6 - 200
            // + 260 = 566.
            const std::size_t shift = tapBase + rootsBefore * rootSize - first;
            tap_->lineStarts.push_back(
                static_cast<std::uint32_t>(shift + lineStarts[i]));
            tap_->pathStarts.push_back(
                cut == Tap::kNoPath ? Tap::kNoPath
                                    : static_cast<std::uint32_t>(shift + cut));
        }
        // A line without a path is copied as part of the next span, not on its own.
        if (cut == Tap::kNoPath) continue;
        // Bytes up to the cut are copied, then shownRoot is written, and copying resumes at the
        // cut itself.
        std::memcpy(out + at, lines.data() + copied, cut - copied);
        at += cut - copied;
        copied = cut;
        std::memcpy(out + at, shownRoot.data(), rootSize);
        at += rootSize;
        ++rootsBefore;
    }
    // Everything after the last cut, up to `last`.
    std::memcpy(out + at, lines.data() + copied, last - copied);
    at += last - copied;
    againSize_ = held + at;
    // The tap receives these bytes now, though stdout gets them only at FlushAgain.
    if (tap_ != nullptr) tap_->bytes.append(out, at);
}

void TextReportWriter::FlushAgain() {
    // The buffer's capacity is kept for the next PrintAgain; only its size is reset.
    if (againSize_ > 0) std::fwrite(again_.get(), 1, againSize_, stdout);
    againSize_ = 0;
}

// idPath is not used; the "pcosid:" lead rebuilds the same text around the shown path.
void TextReportWriter::ObjectId(const char*, const char* path, double id,
                                std::int32_t truncated, const char* text) {
    // The id path is "pcosid:" and the path.
    PathLine("pcosid:", path, "=%.2f %d %s\n", id, truncated,
             text != nullptr ? text : "(null)");
}

void TextReportWriter::NotDefined(const char* path) {
    PathLine(" ", path, "=<not defined>\n");
}

// Example: 42.0 whole with truncated 42 gives "number>42 (0x2a)". 3.14159 not whole gives
// "number>3.14". A negative truncated value prints in two's complement, -1 as ffffffff.
void TextReportWriter::NumberValue(const char* path, int type, double value,
                                   bool whole, std::int32_t truncated) {
    // Written by hand: every other line of a report is a number.
    StartValueLine(path, type);
    line_ += "number>";
    if (!whole) {
        AppendFixed(line_, value, 2);
        line_ += '\n';
        Emit(kValuePathStart);
        return;
    }
    AppendFixed(line_, value, 0);
    line_ += " (0x";
    AppendHex(line_, static_cast<unsigned>(truncated));
    line_ += ")\n";
    Emit(kValuePathStart);
}

// Only `shown` is written; `text` and the document are not used, and `shown` must not be null.
void TextReportWriter::TextValue(KalPDFlibPdi&, const char* path, int type,
                                 const char* typeName, const char* shown,
                                 const char*) {
    StartValueLine(path, type);
    line_ += typeName;
    line_ += '>';
    line_ += shown;
    line_ += '\n';
    Emit(kValuePathStart);
}

void TextReportWriter::Dictionary(const char* path, int type) {
    StartValueLine(path, type);
    line_ += "dictionary>\n";
    Emit(kValuePathStart);
}

// The StreamShown case is not used here: `shown` already holds the caller's choice of text, e.g.
// "...(120)>" followed by it.
void TextReportWriter::StreamValue(KalPDFlibPdi&, const char* path, int type,
                                   const char* typeName, int length,
                                   StreamShown, const char* shown) {
    StartValueLine(path, type);
    line_ += typeName;
    line_ += '(';
    AppendDecimal(line_, length);
    line_ += ")>";
    line_ += shown;
    line_ += '\n';
    Emit(kValuePathStart);
}

// The type argument is not used; the line always says type 0.
void TextReportWriter::UnknownType(const char* path, int) {
    PathLine(" ", path, "=<object type:0>\n");
}

void TextReportWriter::NotReadable(const char* path) {
    PathLine(" ", path, "=<not readable>\n");
}

// The message line carries no path, so the tap records Tap::kNoPath for it.
void TextReportWriter::NothingFoundBelow(const char*) {
    line_.assign(messages::NothingFoundBelow());
    line_ += '\n';
    Emit(Tap::kNoPath);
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
    // At most kLastKeySize - 1 bytes of `examined` are printed. This goes to stdout, unlike
    // ToolError.
    std::printf("ERROR: (0x%04x) %.*s\n[%d] %s: %s\n",
                static_cast<unsigned int>(code),
                static_cast<int>(kLastKeySize - 1), examined, number, function,
                message);
}

void TextReportWriter::LibraryErrorCode(std::uint32_t code) {
    // %04x pads to four digits, e.g. code 0x12 prints "ERROR: 0x0012".
    std::printf("ERROR: 0x%04x\n", static_cast<unsigned int>(code));
}

void TextReportWriter::ToolError(const char* message, std::int32_t) {
    // stdout is flushed first so that report lines already printed come out before the error. The
    // code argument is not shown.
    std::fflush(stdout);
    std::fprintf(stderr, "ERROR: %s\r\n", message);
}

void TextReportWriter::InternalError(const char* examined,
                                     const char* message) {
    // A null key prints the message alone.
    if (examined != nullptr) {
        std::printf("checking... last key=%.*s\n",
                    static_cast<int>(kLastKeySize - 1), examined);
    }
    std::printf("%s\n", message);
}

void TextReportWriter::Warning(int number, const char* object, long long offset,
                               const char* message) {
    // `object` must not be null. With object "obj" and offset 345 the line reads "WARNING 3 (obj,
    // offset 345): msg". With an empty object and offset -1 it reads "WARNING 3: msg".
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

// The counts come in as given; this line only reports them.
void TextReportWriter::WarningsNotKept(int count, int kept) {
    std::fprintf(stderr, "WARNING: %d warnings in all, the first %d shown\n",
                 count, kept);
}
