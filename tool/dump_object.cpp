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
#include "tool/ascii_case.h"
#include "tool/control_bytes.h"
#include "tool/messages.h"
#include "tool/quillon.h"

namespace {

// Child paths, the pcosid path, number texts, hexadecimal forms and stream
// texts are built in a buffer of this size, terminator included.
constexpr std::size_t kWorkBufferSize = 16384;
// Activations at this nesting depth examine no children.
constexpr std::uint32_t kMaxDumpDepth = 256;

// Tree links that the walk never follows: nothing below them is examined.
const char* const kTreeLinkTexts[] = {
    "/A/AN/A", "/Parent/", "/Parent[", "/Kids/", "/Kids[",
    "/K/",     "/K[",      "/P/",      "/P[",    "/label/"};
// Last components that are never examined, in any case of letters.
const char* const kRefusedComponents[] = {"/first", "/parent", "/prev"};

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

// One activation of DumpObject past its guards: prints the object at the
// path in the form of its type, then walks on to what lies below it.
class Quillon::DumpStep {
public:
    DumpStep(Quillon& tool, KalPDFlibPdi& document, const char* path, int type)
        : tool_(tool),
          document_(document),
          path_(path),
          pathView_(path),
          type_(type),
          mayDescend_(tool.dumpDepth < kMaxDumpDepth),
          everyKey_(tool.askEveryKey ||
                    (tool.displayFlags & SHOW_UNDEFINED) != 0) {}
    DumpStep(const DumpStep&) = delete;
    DumpStep& operator=(const DumpStep&) = delete;

    // The id line of SHOW_PCOSID, for an object that is there.
    void PrintObjectId();
    // The object's line and what lies below it; true when the path held an
    // object that was handled.
    bool PrintAndDescend();

private:
    bool PrintNumber();
    bool PrintText();
    bool PrintArray();
    bool PrintDictionary();
    bool PrintStream();

    // A name or string value that names a sibling entry: that entry too.
    void DumpSibling(const char* name);
    // Children by key of the list, in the list's order; true when any of
    // them held an object.
    bool DumpKeyChildren();
    bool DumpKey(std::uint16_t k);
    // Elements (or entries) by index; true when any held an object.
    bool DumpIndexChildren();

    // The work buffer, taken only by objects that are there: most paths
    // tried through the key list lead nowhere.
    char* Work();
    // The hexadecimal form of `count` bytes, in the work buffer when it
    // fits, else in a buffer of its own.
    const char* HexForm(const char* text, std::size_t textLength,
                        std::size_t count);
    // A text value of `length` bytes as shown: itself, or its hexadecimal
    // form with all its bytes when it holds a control byte (a zero byte
    // included).
    const char* ShownText(const char* text, std::size_t length);

    Quillon& tool_;
    KalPDFlibPdi& document_;
    const char* const path_;
    const std::string_view pathView_;
    const int type_;
    const bool mayDescend_;
    const bool everyKey_;
    std::unique_ptr<char[]> workBuffer_;
    std::unique_ptr<char[]> longHexForm_;
};

bool Quillon::DumpObject(KalPDFlibPdi& document, const char* path) {
    if (IsRefusedPath(path)) return false;
    DepthScope depthScope(dumpDepth);
    if (!ExamineOneMorePath(document)) return false;
    lastKeyRecorder.Record(path, std::strlen(path));
    const int type = document.GetType(path);
    DumpStep step(*this, document, path, type);
    if (type != PDF_TYPE_NOTHING) step.PrintObjectId();
    lastKeyRecorder.Append('(', type, ')');
    return step.PrintAndDescend();
}

bool Quillon::ExamineOneMorePath(KalPDFlibPdi& document) {
    if (dumpBudget == 0) dumpBudget = WalkBudget(document);
    if (dumpExamined >= dumpBudget) {
        if (!walkCut) {
            walkCut = true;
            writer->WalkStopped(static_cast<unsigned long long>(dumpExamined));
        }
        return false;
    }
    ++dumpExamined;
    return true;
}

void Quillon::DumpStep::PrintObjectId() {
    if ((tool_.displayFlags & SHOW_PCOSID) == 0) return;
    static const char kIdPrefix[] = "pcosid:";
    const std::string idPath = std::string(kIdPrefix) + path_;
    if (idPath.size() >= kWorkBufferSize) return;
    const double id = document_.GetNumber(idPath.c_str());
    KalText text(document_.GetString(path_));
    tool_.writer->ObjectId(
        idPath.c_str(), path_, id, TruncateToInt32(id),
        text ? ShownText(text.get(), document_.LastStringLength()) : nullptr);
}

bool Quillon::DumpStep::PrintAndDescend() {
    switch (type_) {
        case PDF_TYPE_NOTHING:
            if ((tool_.displayFlags & SHOW_UNDEFINED) != 0) {
                tool_.writer->NotDefined(path_);
            }
            return false;
        case PDF_TYPE_NUMBER:
            return PrintNumber();
        case PDF_TYPE_BOOLEAN:
        case PDF_TYPE_NAME:
        case PDF_TYPE_STRING:
            return PrintText();
        case PDF_TYPE_ARRAY:
            return PrintArray();
        case PDF_TYPE_DICTIONARY:
            return PrintDictionary();
        case PDF_TYPE_STREAM:
        case PDF_TYPE_FSTREAM:
            return PrintStream();
        default:
            tool_.writer->UnknownType(path_, type_);
            return false;
    }
}

bool Quillon::DumpStep::PrintNumber() {
    const double value = document_.GetNumber(path_);
    char* text = Work();
    std::snprintf(text, kWorkBufferSize, "%.2f", value);
    const bool whole =
        std::strstr(text, ".00") != nullptr && std::strlen(text) < 10;
    tool_.writer->NumberValue(path_, type_, value, whole,
                              TruncateToInt32(value));
    return true;
}

bool Quillon::DumpStep::PrintText() {
    KalText text(document_.GetString(path_));
    if (text) {
        const std::size_t length = document_.LastStringLength();
        tool_.writer->TextValue(document_, path_, type_, TypeName(type_),
                                ShownText(text.get(), length), text.get());
        longHexForm_.reset();
        // A value with a zero byte names no entry: no key holds one.
        if (mayDescend_ && std::strlen(text.get()) == length) {
            DumpSibling(text.get());
        }
        text.reset();
    }
    // Nothing lies below a name or string; only a walk that shows every try
    // asks.
    if (type_ != PDF_TYPE_BOOLEAN && mayDescend_ && everyKey_) {
        DumpKeyChildren();
        if (!EndsWithIndex(pathView_)) DumpIndexChildren();
    }
    return true;
}

void Quillon::DumpStep::DumpSibling(const char* name) {
    const std::size_t lastSlash = pathView_.rfind('/');
    if (lastSlash == std::string_view::npos ||
        EqualsIgnoringAsciiCase(pathView_.substr(lastSlash + 1), name)) {
        return;
    }
    char* sibling = Work();
    if (JoinPath(sibling, path_, lastSlash + 1, name, std::strlen(name))) {
        tool_.DumpObject(document_, sibling);
    }
}

bool Quillon::DumpStep::PrintArray() {
    // Nested arrays are not opened.
    if (EndsWithIndex(pathView_) || !mayDescend_) return true;
    DumpIndexChildren();
    return true;
}

bool Quillon::DumpStep::PrintDictionary() {
    tool_.writer->Dictionary(path_, type_);
    if (!mayDescend_) return true;
    bool found = DumpKeyChildren();
    if (found) return true;
    if (!EndsWithIndex(pathView_)) found = DumpIndexChildren();
    // After the budget cut children off, nothing found proves nothing.
    if (!found && !tool_.walkCut && (tool_.displayFlags & REPORT_EMPTY) != 0) {
        tool_.writer->NothingFoundBelow(path_);
    }
    return true;
}

bool Quillon::DumpStep::PrintStream() {
    // Only a stream of at most dumpLimit bytes that fits the work buffer
    // shows its content; for a longer one only whether it has text counts,
    // which the document tells without converting the content (a stream can
    // be hundreds of megabytes).
    const std::uint16_t dumpLimit = tool_.dumpLimit;
    const int textLimit = dumpLimit < kWorkBufferSize - 1
                              ? static_cast<int>(dumpLimit)
                              : static_cast<int>(kWorkBufferSize - 1);
    int length = 0;
    KalText content(document_.GetStream(&length, path_, textLimit));
    tool_.lastKeyRecorder.Append('[', length, ']');

    const char* value = "";
    StreamShown how = StreamShown::TooLong;
    if (document_.LastStreamCut()) {
        // Longer than the library reads: the count is where it stopped, not
        // the stream's length.
        value = "(cut)";
        how = StreamShown::Cut;
        if (document_.LastStreamOverBudget()) tool_.decodeCut = true;
    } else if (!content) {
        value = length == 0 ? "(null)" : "(binary)";
        how = length == 0 ? StreamShown::Null : StreamShown::Binary;
    } else if (length > dumpLimit) {
        value = "...";
        how = StreamShown::OverLimit;
    } else if (static_cast<std::size_t>(length < 0 ? 0 : length) <
               kWorkBufferSize) {
        // Exactly `length` bytes: the text, then zero bytes where the text
        // is shorter than the stream.
        const std::size_t count =
            static_cast<std::size_t>(length < 0 ? 0 : length);
        const std::size_t textLength = document_.LastStreamTextLength();
        if (HasControlByte(content.get(), textLength, count) ||
            ((tool_.displayFlags & HEX_DUMP) != 0 &&
             3 * count < kWorkBufferSize)) {
            value = HexForm(content.get(), textLength, count);
            how = StreamShown::Hex;
        } else {
            char* shown = Work();
            const std::size_t textCount =
                textLength < count ? textLength : count;
            std::memcpy(shown, content.get(), textCount);
            shown[textCount] = '\0';
            value = shown;
            how = StreamShown::Text;
        }
    }
    tool_.writer->StreamValue(document_, path_, type_, TypeName(type_), length,
                              how, value);
    content.reset();
    if (mayDescend_) DumpKeyChildren();
    return true;
}

bool Quillon::DumpStep::DumpKey(std::uint16_t k) {
    char* child = Work();
    return JoinKey(child, path_, pathView_.size(), tool_.keyList[k]) &&
           tool_.DumpObject(document_, child);
}

bool Quillon::DumpStep::DumpKeyChildren() {
    bool found = false;
    if (tool_.keyCount == 0) return found;
    int held = 0;
    const char* steps = everyKey_ ? "" : document_.GetKeys(path_, &held);
    if (everyKey_ || held < 0) {
        for (std::uint16_t k = 0; k < tool_.keyCount; ++k) {
            if (DumpKey(k)) found = true;
        }
        return found;
    }
    // The positions are taken before the walk goes on: the listing is the
    // library's text until the next question.
    std::vector<std::uint16_t> positions;
    tool_.KeyIndex().Select(steps, positions);
    for (const std::uint16_t k : positions) {
        if (DumpKey(k)) found = true;
    }
    return found;
}

bool Quillon::DumpStep::DumpIndexChildren() {
    bool found = false;
    const int count = document_.GetLength(path_);
    for (int i = 0; i < count; ++i) {
        char* child = Work();
        if (JoinIndex(child, path_, pathView_.size(), i) &&
            tool_.DumpObject(document_, child)) {
            found = true;
        }
    }
    return found;
}

char* Quillon::DumpStep::Work() {
    if (!workBuffer_) workBuffer_.reset(new char[kWorkBufferSize]);
    return workBuffer_.get();
}

const char* Quillon::DumpStep::HexForm(const char* text, std::size_t textLength,
                                       std::size_t count) {
    char* out = Work();
    if (3 * count >= kWorkBufferSize) {
        longHexForm_.reset(new char[3 * count + 1]);
        out = longHexForm_.get();
    }
    WriteHexForm(out, text, textLength, count);
    return out;
}

const char* Quillon::DumpStep::ShownText(const char* text,
                                         std::size_t length) {
    return HasControlByte(text, length, length) ? HexForm(text, length, length)
                                                : text;
}

const KeyListIndex& Quillon::KeyIndex() {
    if (!keyIndex || !keyIndex->IsFor(keyList, keyCount)) {
        keyIndex = std::make_unique<KeyListIndex>(keyList, keyCount);
    }
    return *keyIndex;
}

void Quillon::KeyListChanged() { keyIndex.reset(); }

std::int32_t Quillon::ReportWalkCut() {
    const std::string message =
        walkCut ? "the report is cut short: the walk examined " +
                      std::to_string(dumpExamined) +
                      " paths, the most for this document"
                : std::string("the report is cut short: the streams it read "
                              "decoded to the most for this document; the "
                              "streams after them show as cut");
    writer->ToolError(message.c_str(), kReportCutShort);
    return kReportCutShort;
}
