// DumpObject: prints one object of the open document, one line in the form
// of its type, and then, depth first, what lies under it: array elements by
// index, entries of dictionaries, streams, names and strings by the keys of
// the object key list, and dictionary entries by index where no listed key
// led anywhere.
//
// Which keys are tried: a dictionary or stream is asked once which keys it
// holds, and only the entries of the key list among them are walked, in
// the list's order; below a name or string nothing is asked, since nothing
// lies there. Every key of the list is tried under every dictionary,
// stream, name and string only where each try shows (SHOW_UNDEFINED prints
// every path that leads nowhere) or when askEveryKey is set; both walks
// print the same bytes otherwise, and lastKey names the last path actually
// asked.
//
// Path guards keep the walk out of the links of the document's tree
// structures and stop it from repeating a path component, which cuts every
// reference cycle. Three bounds of our own end what the guards let through
// (a chain of name values naming each other, very deep nesting, paths that
// multiply without end) in order, so that the rest of the report prints:
//   - every path an activation builds must fit its 16,384-byte work buffer;
//     a child path that would not fit is not examined;
//   - an activation nested 256 deep prints its own line but examines no
//     children;
//   - the whole run examines at most dumpBudget paths, sized from the
//     document's length; beyond that nothing more is examined (and no
//     dictionary claims that nothing lies below it), the report says
//     where it stopped, and the run ends with an exit code of its own.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/kal_allocator.h"
#include "pdflib_binding/kal_pdflib_pdi.h"
#include "tool/control_bytes.h"
#include "tool/messages.h"
#include "tool/quillon.h"

namespace {

// Child paths, the pcosid path, number texts, hexadecimal forms and stream
// texts are built in a buffer of this size, terminator included.
constexpr std::size_t kWorkBufferSize = 16384;
// Activations at this nesting depth examine no children.
constexpr std::uint32_t kMaxDumpDepth = 256;
// Room kept at the end of lastKey for the type and length suffixes, so that
// an error report always shows them, even after a cut path.
constexpr std::size_t kSuffixRoom = 32;

// Tree links that the walk never follows: nothing below them is examined.
const char* const kTreeLinkTexts[] = {
    "/A/AN/A", "/Parent/", "/Parent[", "/Kids/", "/Kids[",
    "/K/",     "/K[",      "/P/",      "/P[",    "/label/"};
// Last components that are never examined, in any case of letters.
const char* const kRefusedComponents[] = {"/first", "/parent", "/prev"};

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

bool TextAt(std::string_view path, std::size_t at, std::string_view text) {
    return path.size() - at >= text.size() &&
           path.compare(at, text.size(), text) == 0;
}

// Every guard text and every component begins with "/", so one pass over
// the slashes of the path finds them all: the guards run for every path
// the walk builds, most of which lead nowhere.
bool IsRefusedPath(std::string_view path) {
    const std::size_t lastSlash = path.rfind('/');
    std::string_view component;
    char componentStart = '/';  // the byte after the component's slash
    if (lastSlash != std::string_view::npos) {
        component = path.substr(lastSlash);
        if (component.size() > 1) componentStart = component[1];
        for (const char* refused : kRefusedComponents) {
            if (EqualsIgnoringAsciiCase(component, refused)) return true;
        }
    }
    for (std::size_t at = path.find('/'); at != std::string_view::npos;
         at = path.find('/', at + 1)) {
        if (at + 1 == path.size()) break;
        const char next = path[at + 1];
        if (next == 'A' || next == 'P' || next == 'K' || next == 'l') {
            for (const char* link : kTreeLinkTexts) {
                if (TextAt(path, at, link)) return true;
            }
        }
        // The last component followed by "/" earlier in the path: a walk
        // along a reference cycle comes back to the same component within
        // one turn.
        if (at < lastSlash && next == componentStart &&
            TextAt(path, at, component) && path[at + component.size()] == '/') {
            return true;
        }
    }
    return false;
}

bool EndsWithIndex(std::string_view path) {
    return !path.empty() && path.back() == ']';
}

// A value byte below 0x20 other than LF and CR.
bool IsControlByte(unsigned char byte) {
    return byte < 0x20 && byte != '\n' && byte != '\r';
}

// The first `count` bytes of a text of `textLength` bytes, read as zero past
// its end, hold a control byte.
bool HasControlByte(const char* text, std::size_t textLength,
                    std::size_t count) {
    if (count > textLength) return true;  // a zero byte past the text
    for (std::size_t i = 0; i < count; ++i) {
        if (IsControlByte(static_cast<unsigned char>(text[i]))) return true;
    }
    return false;
}

// Writes each of `count` bytes (zero past the text's end) as "%02x " into
// `out`, which holds 3 * count + 1 bytes.
void WriteHexForm(char* out, const char* text, std::size_t textLength,
                  std::size_t count) {
    static const char kDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char byte =
            i < textLength ? static_cast<unsigned char>(text[i]) : 0;
        out[3 * i] = kDigits[byte >> 4];
        out[3 * i + 1] = kDigits[byte & 0x0F];
        out[3 * i + 2] = ' ';
    }
    out[3 * count] = '\0';
}

// A number cut toward zero to 32 bits; out-of-range values stop at the
// nearest end of the range and NaN gives 0, where a plain conversion would
// be undefined.
std::int32_t TruncateToInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value <= -2147483648.0) return INT32_MIN;
    if (value >= 2147483647.0) return INT32_MAX;
    return static_cast<std::int32_t>(value);
}

// Joins the first `headLength` bytes of `head` and the `tail` of
// `tailLength` bytes into `out`; false (writing nothing) when the result
// would not fit the work buffer.
bool JoinPath(char* out, const char* head, std::size_t headLength,
              const char* tail, std::size_t tailLength) {
    if (headLength + tailLength >= kWorkBufferSize) return false;
    std::memmove(out, head, headLength);
    std::memcpy(out + headLength, tail, tailLength);
    out[headLength + tailLength] = '\0';
    return true;
}

bool JoinKey(char* out, const char* parent, std::size_t parentLength,
             const char* key) {
    const std::size_t keyLength = std::strlen(key);
    if (parentLength + 1 + keyLength >= kWorkBufferSize) return false;
    std::memcpy(out, parent, parentLength);
    out[parentLength] = '/';
    std::memcpy(out + parentLength + 1, key, keyLength + 1);
    return true;
}

bool JoinIndex(char* out, const char* parent, std::size_t parentLength,
               int index) {
    char suffix[16];
    const int written = std::snprintf(suffix, sizeof suffix, "[%d]", index);
    return JoinPath(out, parent, parentLength, suffix,
                    static_cast<std::size_t>(written));
}

// Bytes of lastKey in use; only this file writes lastKey, so the suffixes
// are appended without measuring it again.
std::size_t lastKeyLength = 0;

// lastKey names the path (as shown: bytes below 0x20 escaped, since the
// error report and the crash hook print it); a path too long for it keeps
// its beginning, cut between whole characters and marked with "...", and
// leaves room for the suffixes.
void RecordPath(const char* path, std::size_t pathLength) {
    if (pathLength < kLastKeySize - kSuffixRoom) {
        std::memcpy(lastKey, path, pathLength + 1);
        lastKeyLength = pathLength;
        return;
    }
    KalAllocator::CopyBounded(
        lastKey, path,
        static_cast<std::uint32_t>(kLastKeySize - kSuffixRoom - 3));
    std::strcat(lastKey, "...");
    lastKeyLength = std::strlen(lastKey);
}

// Appends " (value)" or " [value]" to lastKey. Written by hand: it runs for
// every path examined, where a formatted print cost a third of the walk.
void AppendToLastKey(char open, int value, char close) {
    char digits[16];
    std::size_t count = 0;
    // Through 64 bits, so that the most negative int has a magnitude too.
    std::int64_t rest = value;
    const bool negative = rest < 0;
    if (negative) rest = -rest;
    do {
        digits[count++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    // The suffix room always holds " (-2147483648)" and " [...]".
    char* out = lastKey + lastKeyLength;
    *out++ = ' ';
    *out++ = open;
    if (negative) *out++ = '-';
    while (count > 0) *out++ = digits[--count];
    *out++ = close;
    *out = '\0';
    lastKeyLength = static_cast<std::size_t>(out - lastKey);
}

const char* TypeName(int type) {
    switch (type) {
        case PDF_TYPE_BOOLEAN:
            return "boolean";
        case PDF_TYPE_NAME:
            return "name";
        case PDF_TYPE_STREAM:
            return "stream";
        case PDF_TYPE_FSTREAM:
            return "fstream";
        default:
            return "string";
    }
}

// The paths a run over this document may examine: the floor, and so much
// for each byte of the file.
std::uint64_t WalkBudget(KalPDFlibPdi& document) {
    const double size = document.GetNumber("filesize");
    // A file of more than a terabyte would overflow nothing but is not
    // worth a larger bound.
    const double bytes = std::isnan(size) || size < 0 ? 0.0
                         : size > 1e12                ? 1e12
                                                      : size;
    return Quillon::kBudgetFloor +
           Quillon::kBudgetPerByte * static_cast<std::uint64_t>(bytes);
}

// Counts the nesting of DumpObject activations while one runs.
class DepthScope {
public:
    explicit DepthScope(std::uint32_t& depth) : depth_(depth) { ++depth_; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;
    ~DepthScope() { --depth_; }

private:
    std::uint32_t& depth_;
};

}  // namespace

bool Quillon::DumpObject(KalPDFlibPdi& document, const char* path) {
    const std::string_view pathView(path);
    if (IsRefusedPath(pathView)) return false;

    DepthScope depthScope(dumpDepth);
    if (dumpBudget == 0) dumpBudget = WalkBudget(document);
    if (dumpExamined >= dumpBudget) {
        if (!walkCut) {
            walkCut = true;
            writer->WalkStopped(static_cast<unsigned long long>(dumpExamined));
        }
        return false;
    }
    ++dumpExamined;
    const bool mayDescend = dumpDepth < kMaxDumpDepth;

    const std::size_t pathLength = pathView.size();
    // The path as shown: bytes below 0x20 (a name's or string's, when the
    // path came from a value) written escaped.
    std::string escapedPath;
    const char* shownPath = path;
    if (HasTerminalControl(path, pathLength)) {
        escapedPath = EscapeTerminalControl(path, pathLength);
        shownPath = escapedPath.c_str();
    }
    RecordPath(shownPath, shownPath == path ? pathLength : escapedPath.size());
    const int type = document.GetType(path);

    // The work buffer is taken only by objects that are there: most paths
    // tried through the key list lead nowhere.
    std::unique_ptr<char[]> workBuffer;
    auto work = [&workBuffer]() {
        if (!workBuffer) workBuffer.reset(new char[kWorkBufferSize]);
        return workBuffer.get();
    };

    // A value with a control byte is shown in its hexadecimal form, in
    // the work buffer when it fits, else in a buffer of its own.
    std::unique_ptr<char[]> longHexForm;
    auto hexForm = [&](const char* text, std::size_t textLength,
                       std::size_t count) {
        char* out = work();
        if (3 * count >= kWorkBufferSize) {
            longHexForm.reset(new char[3 * count + 1]);
            out = longHexForm.get();
        }
        WriteHexForm(out, text, textLength, count);
        return static_cast<const char*>(out);
    };
    // A text value as shown: itself, or its hexadecimal form when it holds
    // a control byte.
    auto shownText = [&](const char* text) {
        const std::size_t length = std::strlen(text);
        return HasControlByte(text, length, length)
                   ? hexForm(text, length, length)
                   : text;
    };
    if ((displayFlags & SHOW_PCOSID) != 0 && type != PDF_TYPE_NOTHING) {
        static const char kIdPrefix[] = "pcosid:";
        std::string idPath = std::string(kIdPrefix) + path;
        if (idPath.size() < kWorkBufferSize) {
            const double id = document.GetNumber(idPath.c_str());
            KalText text(document.GetString(path));
            writer->ObjectId(idPath.c_str(), path, id, TruncateToInt32(id),
                             text ? shownText(text.get()) : nullptr);
        }
    }
    AppendToLastKey('(', type, ')');

    const bool everyKey = askEveryKey || (displayFlags & SHOW_UNDEFINED) != 0;
    auto dumpKey = [&](std::uint16_t k) {
        char* child = work();
        return JoinKey(child, path, pathLength, keyList[k]) &&
               DumpObject(document, child);
    };
    // Children by key of the list, in the list's order; true when any of
    // them held an object.
    auto dumpKeyChildren = [&]() {
        bool found = false;
        if (keyCount == 0) return found;
        int held = 0;
        const char* steps = everyKey ? "" : document.GetKeys(path, &held);
        if (everyKey || held < 0) {
            for (std::uint16_t k = 0; k < keyCount; ++k) {
                if (dumpKey(k)) found = true;
            }
            return found;
        }
        // The positions are taken before the walk goes on: the listing is
        // the library's text until the next question.
        std::vector<std::uint16_t> positions;
        KeyIndex().Select(steps, positions);
        for (const std::uint16_t k : positions) {
            if (dumpKey(k)) found = true;
        }
        return found;
    };
    auto dumpIndexChildren = [&]() {
        bool found = false;
        const int count = document.GetLength(path);
        for (int i = 0; i < count; ++i) {
            char* child = work();
            if (JoinIndex(child, path, pathLength, i) &&
                DumpObject(document, child)) {
                found = true;
            }
        }
        return found;
    };

    switch (type) {
        case PDF_TYPE_NOTHING:
            if ((displayFlags & SHOW_UNDEFINED) != 0) {
                writer->NotDefined(path);
            }
            return false;

        case PDF_TYPE_NUMBER: {
            const double value = document.GetNumber(path);
            char* text = work();
            std::snprintf(text, kWorkBufferSize, "%.2f", value);
            const bool whole =
                std::strstr(text, ".00") != nullptr && std::strlen(text) < 10;
            writer->NumberValue(path, type, value, whole,
                                TruncateToInt32(value));
            return true;
        }

        case PDF_TYPE_BOOLEAN:
        case PDF_TYPE_NAME:
        case PDF_TYPE_STRING: {
            KalText text(document.GetString(path));
            if (text) {
                const std::size_t length = std::strlen(text.get());
                writer->TextValue(document, path, type, TypeName(type),
                                  shownText(text.get()), text.get());
                longHexForm.reset();

                // The value names a sibling entry: dump that entry too.
                const std::size_t lastSlash = pathView.rfind('/');
                if (mayDescend && lastSlash != std::string_view::npos &&
                    !EqualsIgnoringAsciiCase(pathView.substr(lastSlash + 1),
                                             text.get())) {
                    char* sibling = work();
                    if (JoinPath(sibling, path, lastSlash + 1, text.get(),
                                 length)) {
                        DumpObject(document, sibling);
                    }
                }
                text.reset();
            }
            // Nothing lies below a name or string; only a walk that shows
            // every try asks.
            if (type != PDF_TYPE_BOOLEAN && mayDescend && everyKey) {
                dumpKeyChildren();
                if (!EndsWithIndex(pathView)) dumpIndexChildren();
            }
            return true;
        }

        case PDF_TYPE_ARRAY:
            // Nested arrays are not opened.
            if (EndsWithIndex(pathView) || !mayDescend) return true;
            dumpIndexChildren();
            return true;

        case PDF_TYPE_DICTIONARY: {
            writer->Dictionary(path, type);
            if (!mayDescend) return true;
            bool found = dumpKeyChildren();
            if (found) return true;
            if (!EndsWithIndex(pathView)) found = dumpIndexChildren();
            // After the budget cut children off, nothing found proves
            // nothing.
            if (!found && !walkCut && (displayFlags & REPORT_EMPTY) != 0) {
                writer->NothingFoundBelow(path);
            }
            return true;
        }

        case PDF_TYPE_STREAM:
        case PDF_TYPE_FSTREAM: {
            // Only a stream of at most dumpLimit bytes that fits the work
            // buffer shows its content; for a longer one only whether it has
            // text counts, which the document tells without converting the
            // content (a stream can be hundreds of megabytes).
            const int textLimit = dumpLimit < kWorkBufferSize - 1
                                      ? static_cast<int>(dumpLimit)
                                      : static_cast<int>(kWorkBufferSize - 1);
            int length = 0;
            KalText content(document.GetStream(&length, path, textLimit));
            AppendToLastKey('[', length, ']');

            const char* value = "";
            StreamShown how = StreamShown::TooLong;
            if (document.LastStreamCut()) {
                // Longer than the library reads: the count is where it
                // stopped, not the stream's length.
                value = "(cut)";
                how = StreamShown::Cut;
            } else if (!content) {
                value = length == 0 ? "(null)" : "(binary)";
                how = length == 0 ? StreamShown::Null : StreamShown::Binary;
            } else if (length > dumpLimit) {
                value = "...";
                how = StreamShown::OverLimit;
            } else if (static_cast<std::size_t>(length < 0 ? 0 : length) <
                       kWorkBufferSize) {
                // Exactly `length` bytes: the text, then zero bytes where
                // the text is shorter than the stream.
                const std::size_t count =
                    static_cast<std::size_t>(length < 0 ? 0 : length);
                const std::size_t textLength = std::strlen(content.get());
                if (HasControlByte(content.get(), textLength, count) ||
                    ((displayFlags & HEX_DUMP) != 0 &&
                     3 * count < kWorkBufferSize)) {
                    value = hexForm(content.get(), textLength, count);
                    how = StreamShown::Hex;
                } else {
                    char* shown = work();
                    const std::size_t textCount =
                        textLength < count ? textLength : count;
                    std::memcpy(shown, content.get(), textCount);
                    shown[textCount] = '\0';
                    value = shown;
                    how = StreamShown::Text;
                }
            }
            writer->StreamValue(document, path, type, TypeName(type), length,
                                how, value);
            content.reset();
            if (mayDescend) dumpKeyChildren();
            return true;
        }

        default:
            writer->UnknownType(path, type);
            return false;
    }
}

const KeyListIndex& Quillon::KeyIndex() {
    if (!keyIndex || !keyIndex->IsFor(keyList, keyCount)) {
        keyIndex = std::make_unique<KeyListIndex>(keyList, keyCount);
    }
    return *keyIndex;
}

void Quillon::KeyListChanged() { keyIndex.reset(); }

std::int32_t Quillon::ReportWalkCut() {
    const std::string message = "the report is cut short: the walk examined " +
                                std::to_string(dumpExamined) +
                                " paths, the most for this document";
    writer->ToolError(message.c_str(), kReportCutShort);
    return kReportCutShort;
}
