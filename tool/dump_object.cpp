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
//
// A shared object (an indirect dictionary, array or stream: the resources
// of many pages, a page many destinations name, a form used on every
// page) is walked whole the first two times (what is sure to be met again,
// a form field, its appearance stream, a form among the templates, only
// the first time); the second walk records its lines, and
// from then on they are printed again under the new path instead of
// asking the document again, where every decision of the walk comes out
// the same there: the guards keep out the same paths, every path fits the
// work buffer and the nesting bound, the budget counts each line and
// holds them all, and every stream below reads alike. Elsewhere the
// object is walked as before (see WalkRecords).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/kal_allocator.h"
#include "pdflib_binding/kal_pdflib.h"
#include "pdflib_binding/kal_pdflib_exception.h"
#include "pdflib_binding/kal_pdflib_pdi.h"
#include "tool/ascii_case.h"
#include "tool/control_bytes.h"
#include "tool/messages.h"
#include "tool/quillon.h"
#include "tool/text_report_writer.h"

namespace {

// Child paths, the pcosid path, number texts, hexadecimal forms and stream
// texts are built in a buffer of this size, terminator included.
constexpr std::size_t kWorkBufferSize = 16384;
// Activations at this nesting depth examine no children.
constexpr std::uint32_t kMaxDumpDepth = 256;

// Tree links that the walk never follows: nothing below them is examined.
// Views: the guard compares each without measuring it first.
constexpr std::string_view kTreeLinkTexts[] = {
    "/A/AN/A", "/Parent/", "/Parent[", "/Kids/", "/Kids[",
    "/K/",     "/K[",      "/P/",      "/P[",    "/label/"};
// The guard below compares a link text only after a slash followed by
// one of these letters.
constexpr bool IsLinkLetter(char c) {
    return c == 'A' || c == 'P' || c == 'K' || c == 'l';
}
constexpr bool EveryLinkBeginsWithALinkLetter() {
    for (const std::string_view link : kTreeLinkTexts) {
        if (!IsLinkLetter(link[1])) return false;
    }
    return true;
}
static_assert(EveryLinkBeginsWithALinkLetter(),
              "a tree-link text the guard would never compare");
// Last components that are never examined, in any case of letters.
constexpr std::string_view kRefusedComponents[] = {"/first", "/parent",
                                                   "/prev"};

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
        for (const std::string_view refused : kRefusedComponents) {
            if (EqualsIgnoringAsciiCase(component, refused)) return true;
        }
    }
    for (std::size_t at = path.find('/'); at != std::string_view::npos;
         at = path.find('/', at + 1)) {
        if (at + 1 == path.size()) break;
        const char next = path[at + 1];
        // Only the texts that go on with the same byte are compared.
        if (IsLinkLetter(next)) {
            for (const std::string_view link : kTreeLinkTexts) {
                if (link[1] == next && TextAt(path, at, link)) return true;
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

// Which proper beginnings of the tree-link texts ("/", "/A", "/A/", ...,
// "/label") the path ends with, one bit each: a path below it may complete
// such a link across the end of this one, and does so alike under any path
// ending with the same beginnings.
std::uint32_t PendingLinks(std::string_view path) {
    struct Beginnings {
        std::vector<std::string> texts;  // sorted: 21 of them, one bit each
        std::size_t longest = 0;
    };
    static const Beginnings beginnings = [] {
        Beginnings all;
        for (const std::string_view link : kTreeLinkTexts) {
            const std::string text(link);
            for (std::size_t k = 1; k < text.size(); ++k) {
                all.texts.push_back(text.substr(0, k));
                all.longest = std::max(all.longest, k);
            }
        }
        std::sort(all.texts.begin(), all.texts.end());
        all.texts.erase(std::unique(all.texts.begin(), all.texts.end()),
                        all.texts.end());
        return all;
    }();
    // Each beginning starts with "/": the path ends with one only from a
    // slash among its last bytes, and the text from there is that one.
    std::uint32_t bits = 0;
    const std::vector<std::string>& texts = beginnings.texts;
    const std::size_t from =
        path.size() > beginnings.longest ? path.size() - beginnings.longest : 0;
    for (std::size_t at = path.find('/', from); at != std::string_view::npos;
         at = path.find('/', at + 1)) {
        const std::string_view tail = path.substr(at);
        const auto found = std::lower_bound(texts.begin(), texts.end(), tail);
        if (found != texts.end() && *found == tail) {
            const auto index = static_cast<std::size_t>(found - texts.begin());
            if (index < 32) bits |= std::uint32_t{1} << index;
        }
    }
    return bits;
}

// Where the digits from `at` on end in `path`.
std::size_t EndOfDigits(std::string_view path, std::size_t at) {
    while (at < path.size() && path[at] >= '0' && path[at] <= '9') ++at;
    return at;
}

// Where a form field's path, "/Root/AcroForm/Fields[i]", ends at the
// beginning of `path` (past its "]"); 0 when it does not begin with one.
std::size_t EndOfFormField(std::string_view path) {
    constexpr std::string_view kFields = "/Root/AcroForm/Fields[";
    if (path.compare(0, kFields.size(), kFields) != 0) return 0;
    const std::size_t end = EndOfDigits(path, kFields.size());
    return end > kFields.size() && end < path.size() && path[end] == ']'
               ? end + 1
               : 0;
}

// An appearance stream of a form field: below "/Root/AcroForm/Fields[i]/AP/".
bool IsFieldAppearance(std::string_view path) {
    constexpr std::string_view kAppearance = "/AP/";
    const std::size_t end = EndOfFormField(path);
    return end != 0 && path.compare(end, kAppearance.size(), kAppearance) == 0;
}

// A form field at the top of the form: "/Root/AcroForm/Fields[i]".
bool IsFormField(std::string_view path) {
    return EndOfFormField(path) == path.size() && !path.empty();
}

// An element of a collection whose elements are the document's objects
// themselves, with no entry of the library's own: "templates[i]" and the
// like.
bool IsCollectedObject(std::string_view path) {
    constexpr std::string_view kCollections[] = {
        "templates[", "images[", "extgstates[", "patterns[", "shadings["};
    if (path.empty()) return false;
    for (const std::string_view collection : kCollections) {
        // Most paths the walk asks about begin with "/" or "pages[".
        if (path[0] != collection[0] ||
            path.compare(0, collection.size(), collection) != 0) {
            continue;
        }
        const std::size_t end = EndOfDigits(path, collection.size());
        return end > collection.size() && end + 1 == path.size() &&
               path[end] == ']';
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

// Whether a number shows as a whole one: its two-decimal form (written
// into `text`, a work buffer, when it is needed) holds ".00" and is
// shorter than ten bytes. An integral value below 2^53 writes its digits
// then ".00", so its length tells without writing it (most numbers of a
// report are such).
bool ShownWhole(double value, char* text) {
    const double magnitude = std::fabs(value);
    if (magnitude < 9007199254740992.0 && value == std::trunc(value)) {
        // "-" for a negative value, a negative zero included.
        std::size_t length = std::signbit(value) ? 1 : 0;
        std::uint64_t rest = static_cast<std::uint64_t>(magnitude);
        do {
            ++length;
            rest /= 10;
        } while (rest != 0);
        return length + 3 < 10;
    }
    std::size_t length = 0;
    if (std::isnan(value)) {
        length = static_cast<std::size_t>(
            std::snprintf(text, kWorkBufferSize, "%.2f", value));
    } else {
        // What "%.2f" writes (the value's exact decimal rounded), without
        // printf's cost; a double's form is at most 312 bytes.
        const std::to_chars_result written =
            std::to_chars(text, text + kWorkBufferSize - 1, value,
                          std::chars_format::fixed, 2);
        *written.ptr = '\0';
        length = static_cast<std::size_t>(written.ptr - text);
    }
    return length < 10 && std::strstr(text, ".00") != nullptr;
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
    // Formatted by hand: the walk joins an index for every array element,
    // and a formatted print costs more than the rest of the join.
    char suffix[16];
    suffix[0] = '[';
    char* end = std::to_chars(suffix + 1, suffix + sizeof suffix - 1, index).ptr;
    *end++ = ']';
    return JoinPath(out, parent, parentLength, suffix,
                    static_cast<std::size_t>(end - suffix));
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
std::uint64_t WalkBudget(KalPDFlibPdi& document, double& size) {
    size = document.GetNumber("filesize");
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

// The lines a walk printed below shared objects, to print them again when
// the walk reaches the same object under another path. A subtree is
// recorded the second time the walk reaches its object and printed from
// the record from the third time on; a form field, its appearance stream
// and an element of a collection of the document's objects are recorded
// the first time, since each is met again (see ReplayObject). A record
// printed again inside a subtree being recorded is copied into its
// record, or, past a few kilobytes, named there, and printed from its own
// record each time the one that names it is; so is a record kept inside
// a form field's (NameInRecordAround). Only the text report's lines are
// recorded (as the writer wrote them, with the object's path cut out of
// each), and only a subtree that met no error, no warning, no budget cut,
// no path too long for the work buffer, no nesting bound, no stream whose
// reading could come out otherwise another time (one cut, or short enough
// for its content to be read) and no decision that looked at the path
// above its object. A recording that outgrows what could be kept is given
// up at once: the walk below it logs nothing more for it.
class WalkRecords {
public:
    // A path the walk built below a subtree being recorded.
    // Kept small: a record holds hundreds of them.
    struct Step {
        std::uint32_t path = 0;  // offset and length in the pool: every
        std::uint16_t pathLength = 0;  // path fits the work buffer
        std::uint16_t depth = 0;  // examined: the activation's nesting
        std::int32_t streamLength = 0;
        std::int32_t type = 0;  // examined: its type
        bool refused = false;  // the guards kept it out; else examined
        bool stream = false;   // examined, and a stream of streamLength
    };
    struct Record {
        // The printed lines, each beginning at its offset in lineStarts,
        // and each path's first part (the object's own path as shown) cut
        // out at its offset in cuts (kNoPath for a line without a path).
        std::string lines;
        std::vector<std::uint32_t> lineStarts;
        std::vector<std::uint32_t> cuts;
        // Paths relative to the object's path; depths relative to its.
        std::vector<Step> steps;
        std::string pool;
        std::uint64_t examined = 0;  // examined steps
        std::size_t longest = 0;     // the longest relative path tried
        std::uint32_t deepest = 0;   // the deepest relative nesting
        // The last examined step, which leaves lastKey; -1 for none.
        std::ptrdiff_t lastExamined = -1;
        // The object is a stream of streamLength: with no step examined,
        // lastKey ends with its length.
        bool stream = false;
        std::int32_t streamLength = 0;
        // What the guards' outcomes below the object depend on in its
        // path (see GuardsAgree): the last component of each step's path,
        // sorted, one after another (each ends at its offset in
        // componentEnds); whether a step is an index of the object itself;
        // and of the path recorded under, the link beginnings it ends
        // with, its last component, which of the steps' components that
        // is (kNone for none) and which of its other components the steps
        // end with.
        std::string components;
        std::vector<std::uint32_t> componentEnds;
        // Two bits for each component (ComponentBits), one in each word:
        // a component of a path with either bit clear is none of them.
        std::uint64_t componentBits[2] = {0, 0};
        bool indexSteps = false;
        std::uint32_t rootLinks = 0;
        std::string rootLastComponent;
        std::uint32_t rootLastHit = 0;
        std::vector<std::uint32_t> rootHits;
        // Records printed again inside this one, in order: each is named,
        // not copied, so that a record holds only the lines and paths of
        // its own. Its lines go before line `line` of this record's, and
        // its object is step `step`, whose path it goes on from. The
        // counts and bounds above (examined, longest, deepest) take them
        // in; the lines, steps and components do not.
        struct Nested {
            const Record* record = nullptr;  // in `records`, never erased
            std::uint32_t step = 0;
            std::uint32_t line = 0;
            // Its components (all of them, its nested ones' too) are in
            // this record's, as they read below this record's object.
            bool merged = false;
        };
        std::vector<Nested> nested;
        // The nested record printed again at the last examined step, when
        // lastKey ends inside it; -1 for none.
        std::ptrdiff_t lastNested = -1;
        // Every nested record is merged: the components hold the fates of
        // all the steps below the object.
        bool nestedMerged = true;
        // The bytes of its lines and steps with the nested ones' copied in.
        std::size_t flatBytes = 0;
    };
    // A subtree being recorded: its steps are those of the log from
    // firstStep on, its lines those of the tap from firstTapLine on.
    struct Active {
        std::uint64_t key = 0;
        std::string root;
        std::string shownRoot;
        std::uint32_t rootDepth = 0;
        std::size_t firstStep = 0;
        std::size_t firstTapLine = 0;
        // Where the log's pool and the tap's bytes stood when it began.
        std::size_t firstPoolByte = 0;
        std::size_t firstTapByte = 0;
        std::size_t firstMark = 0;  // of `marks`
        int warnings = 0;
        bool ahead = false;  // begun before the object was met again
        bool failed = false;
        // The object is a stream of streamLength (lastKey shows it).
        bool stream = false;
        std::int32_t streamLength = 0;
    };

    // Bounds of what is held: the log of the subtrees being recorded, one
    // record, and all records together (half the document's size, within
    // kLeastKept and kMostKept: the library holds several times the size
    // of the file).
    // They keep the peak memory of a run within a few percent of what
    // the walk alone needs; a subtree past them is walked each time.
    static constexpr std::size_t kMaxLogLines = 40000;
    static constexpr std::size_t kMaxLogBytes = std::size_t{2} << 20;
    static constexpr std::size_t kMaxRecordLines = 20000;
    static constexpr std::size_t kLeastKept = std::size_t{2} << 20;
    static constexpr std::size_t kMostKept = std::size_t{32} << 20;
    static std::size_t KeptBound(double fileSize) {
        const double half = std::isnan(fileSize) ? 0 : fileSize / 2;
        return half <= static_cast<double>(kLeastKept)  ? kLeastKept
               : half >= static_cast<double>(kMostKept) ? kMostKept
                                                        : static_cast<std::size_t>(half);
    }

    WalkRecords(TextReportWriter* text, std::size_t keptBound,
                std::size_t mostCopied)
        : keptBound_(keptBound), mostCopied_(mostCopied), text_(text) {}
    WalkRecords(const WalkRecords&) = delete;
    WalkRecords& operator=(const WalkRecords&) = delete;
    ~WalkRecords() {
        if (text_ != nullptr) text_->SetTap(nullptr);
    }

    // Whether the run's writer is the text report's (the only one whose
    // lines are recorded).
    bool TextReport() const { return text_ != nullptr; }
    // Whether a record could still be kept: the smallest takes a Record.
    bool Room() const { return kept + sizeof(Record) <= keptBound_; }
    // Whether a record made before its object is met again (ahead) may
    // be begun. Such records have room of their own (AheadBound), so that
    // they never crowd out the records of objects met twice already.
    bool RoomAhead() const {
        return keptAhead_ + sizeof(Record) <= AheadBound();
    }
    TextReportWriter& Text() { return *text_; }
    // Whether a subtree being recorded may still be kept: the paths and
    // lines go to the log and the tap only then.
    bool Logging() const { return live_ > 0; }

    // A path the walk built, examined or kept out by the guards; the
    // step is valid until the next.
    Step& Add(bool refused, const char* path) {
        return Add(refused, std::string_view(path), std::string_view());
    }
    // The same for the path `head` and `tail` make.
    Step& Add(bool refused, std::string_view head, std::string_view tail) {
        std::size_t length = head.size() + tail.size();
        log.emplace_back();
        Step& step = log.back();
        step.refused = refused;
        step.path = static_cast<std::uint32_t>(pool.size());
        if (length > UINT16_MAX) {
            // Longer than any path the walk builds: a root of a caller's.
            FailAll();
            length = 0;
        } else {
            pool.append(head);
            pool.append(tail);
        }
        step.pathLength = static_cast<std::uint16_t>(length);
        if (log.size() > kMaxLogLines || pool.size() > kMaxLogBytes ||
            tap.bytes.size() > kMaxLogBytes) {
            // Too large to keep: nothing being recorded now is kept, and
            // what was held for it goes.
            FailAll();
            log.clear();
            pool.clear();
            tap.Clear();
            marks.clear();
            for (Active& a : active) {
                a.firstStep = 0;
                a.firstTapLine = 0;
                a.firstPoolByte = 0;
                a.firstTapByte = 0;
                a.firstMark = 0;
            }
            log.emplace_back(Step{});
            return log.back();
        }
        FailPastBounds();
        return step;
    }
    void FailAll() {
        for (Active& a : active) Fail(a);
    }
    // Whether `record`, printed again inside the subtrees being recorded,
    // is copied into them, its lines through the tap and its steps by
    // AddPrintedAgain: while the innermost that may be kept stays within
    // mostCopied_ bytes with it. Past that they name it (AddNested): a
    // name costs a little each time the record is printed, a copy the
    // memory of its lines in each record that holds it.
    bool CopyInto(const Record& record) const {
        const Active* innermost = InnermostLive();
        return innermost != nullptr &&
               HeldBy(*innermost, tap.bytes.size(), pool.size(),
                      log.size()) +
                       record.flatBytes <=
                   mostCopied_;
    }
    // The steps of `record`, printed again under `root` at `depth`, as
    // the walk would have added them: those of the records nested in it
    // after their objects' steps.
    void AddPrintedAgain(const Record& record, std::string_view root,
                         std::uint32_t depth) {
        // The object's own step, the last the walk added: a stream's
        // length shows in lastKey.
        if (record.stream && !log.empty()) {
            log.back().stream = true;
            log.back().streamLength = record.streamLength;
        }
        AddStepsAgain(record, root, depth, 0);
    }
    // `record` was printed again at the object of the last step added:
    // the subtrees being recorded name it there instead of taking its
    // steps and lines (the writer's tap was off while it printed).
    void AddNested(const Record& record) {
        if (log.empty()) return;
        // A stream's length shows in lastKey when nothing below it was
        // examined.
        if (record.stream) {
            log.back().stream = true;
            log.back().streamLength = record.streamLength;
        }
        marks.push_back(Mark{&record, log.size() - 1, tap.lineStarts.size()});
    }
    // A decision at `position` of the current path looked at the bytes
    // before it: the subtrees whose object lies below it cannot be
    // printed again elsewhere.
    void LookedAbove(std::size_t position) {
        for (Active& a : active) {
            if (position < a.root.size()) Fail(a);
        }
    }

    void Begin(std::uint64_t key, std::string_view root, std::uint32_t depth,
               int warnings, bool ahead) {
        if (live_ == 0) text_->SetTap(&tap);
        ++live_;
        Active a;
        a.key = key;
        a.root.assign(root);
        std::string escaped;
        a.shownRoot.assign(Shown(root, escaped));
        a.rootDepth = depth;
        a.firstStep = log.size();
        a.firstTapLine = tap.lineStarts.size();
        a.firstPoolByte = pool.size();
        a.firstTapByte = tap.bytes.size();
        a.firstMark = marks.size();
        a.warnings = warnings;
        a.ahead = ahead;
        active.push_back(std::move(a));
    }
    // Ends the innermost subtree being recorded; keeps its record when
    // `complete` and nothing spoiled it.
    void End(bool complete, int warnings, std::size_t workBufferSize,
             std::uint32_t maxDepth) {
        Active a = std::move(active.back());
        active.pop_back();
        if (!a.failed) {
            const Record* stored = complete && a.warnings == warnings
                                       ? Store(a, workBufferSize, maxDepth)
                                       : nullptr;
            if (--live_ == 0) text_->SetTap(nullptr);
            if (stored != nullptr && live_ > 0) {
                NameInRecordAround(a, *stored);
            }
        }
        if (active.empty()) {
            text_->SetTap(nullptr);
            log.clear();
            pool.clear();
            tap.Clear();
            marks.clear();
        }
    }

    // Whether the guards keep out, under `root`, exactly the paths they
    // kept out under the path the record was made under. A path's fate
    // hangs on the object's path only through a tree link that begins in
    // its last eight bytes and ends below it, and through the component
    // repeated: a step's last component seen as a whole component of the
    // object's path. Where those agree with the path recorded under, so
    // does every step; elsewhere each step goes through the guards again.
    // So for the records nested in it too, each under its own path.
    bool GuardsAgree(const Record& record, std::string_view root,
                     std::size_t level = 0);
    // Prints `record` again under the path that lines show as `shownRoot`,
    // and the records nested in it under their paths below it.
    void PrintAgain(const Record& record, std::string_view shownRoot);
    // The last step `record` examined, at any nesting, with its whole path
    // under `root` made in `path`; null when it examined none.
    const Step* LastExamined(const Record& record, std::string_view root,
                             std::string& path) const;

    // The path as a line shows it: itself, or its escaped form made in
    // `escaped`.
    static std::string_view Shown(std::string_view path, std::string& escaped) {
        if (!HasTerminalControl(path.data(), path.size())) return path;
        escaped = EscapeTerminalControl(path.data(), path.size());
        return escaped;
    }

    // By object number, type and whether the path ends with an index.
    std::unordered_map<std::uint64_t, Record> records;
    // Objects numbered past this are walked each time: their visits take
    // a byte per number.
    static constexpr double kMostObjects = 1 << 22;
    // Visits of each object not recorded, by object number: 1, then 2
    // once tried.
    std::vector<std::uint8_t> seen;
    std::vector<Active> active;
    std::vector<Step> log;  // paths whole
    std::string pool;
    // A record printed again while subtrees were being recorded: at the
    // object of log step `step`, its lines before tap line `tapLine`.
    struct Mark {
        const Record* record;
        std::size_t step;
        std::size_t tapLine;
    };
    std::vector<Mark> marks;
    TextReportWriter::Tap tap;
    std::size_t kept = 0;
    std::string full;    // a path under a new root, reused

private:
    // The innermost subtree being recorded that may still be kept, or null.
    const Active* InnermostLive() const {
        for (auto it = active.rbegin(); it != active.rend(); ++it) {
            if (!it->failed) return &*it;
        }
        return nullptr;
    }
    // What `a` holds of the tap, the pool and the log up to these
    // positions: the bytes its record would take before cutting paths.
    std::size_t HeldBy(const Active& a, std::size_t tapByte,
                       std::size_t poolByte, std::size_t step) const {
        return tapByte - a.firstTapByte + poolByte - a.firstPoolByte +
               (step - a.firstStep) * sizeof(Step);
    }
    // Ends what recording `a` costs; it will not be kept.
    void Fail(Active& a) {
        if (a.failed) return;
        a.failed = true;
        if (--live_ == 0) text_->SetTap(nullptr);
    }
    // Fails the subtrees that have grown past what Store would keep: more
    // lines than a record holds, or, counting only what a kept record is
    // sure to hold (each step with its path below the object, each line
    // less the object's path as shown), past the room that is left. From
    // the outermost on, up to the first that still fits: one inside it
    // holds less, and Store turns away any that passed even so.
    void FailPastBounds() {
        for (Active& a : active) {
            if (a.failed) continue;
            const std::size_t steps = log.size() - a.firstStep;
            const std::size_t lines = tap.lineStarts.size() - a.firstTapLine;
            const std::size_t pathBytes = pool.size() - a.firstPoolByte;
            const std::size_t pathCut = steps * a.root.size();
            const std::size_t lineBytes = tap.bytes.size() - a.firstTapByte;
            const std::size_t lineCut = lines * a.shownRoot.size();
            const std::size_t least =
                sizeof(Record) + steps * sizeof(Step) +
                (pathBytes > pathCut ? pathBytes - pathCut : 0) +
                (lineBytes > lineCut ? lineBytes - lineCut : 0);
            if (steps + lines <= kMaxRecordLines &&
                KeptFor(a) + least <= BoundFor(a)) {
                return;
            }
            Fail(a);
        }
    }

    static std::string_view LastComponent(std::string_view path) {
        const std::size_t slash = path.rfind('/');
        return slash == std::string_view::npos ? path : path.substr(slash);
    }
    static constexpr std::uint32_t kNone = UINT32_MAX;
    // A component's bit in each word of Record::componentBits.
    static void ComponentBits(std::string_view component,
                              std::uint64_t (&bits)[2]) {
        std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
        for (const char c : component) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
        bits[0] = std::uint64_t{1} << (hash & 63);
        bits[1] = std::uint64_t{1} << (hash >> 6 & 63);
    }
    // The index of `wanted` in the record's components, or kNone; the
    // second form is given its ComponentBits.
    static std::uint32_t Find(const Record& record, std::string_view wanted);
    static std::uint32_t Find(const Record& record, std::string_view wanted,
                              const std::uint64_t (&bits)[2]);
    // The components of a path that a slash follows, with their bits.
    struct RootParts {
        struct Part {
            std::uint32_t begin = 0;
            std::uint32_t length = 0;
            std::uint64_t bits[2] = {0, 0};
        };
        std::string head;  // the path up to its last slash
        std::vector<Part> parts;
        bool valid = false;
        // Made for `root`, unless made for a path of the same head.
        void Take(std::string_view root);
    };
    // Indices in the record's components of the components of `root`
    // that a slash follows, ascending.
    static void Hits(const Record& record, std::string_view root,
                     std::vector<std::uint32_t>& hits);
    static void Hits(const Record& record, const RootParts& root,
                     std::vector<std::uint32_t>& hits);

    // Keeps the record of `a`; the record kept, or null when it is not.
    const Record* Store(const Active& a, std::size_t workBufferSize,
                        std::uint32_t maxDepth);
    // `record`, just kept for `a`, was walked inside a subtree still being
    // recorded. When that subtree is recorded ahead (a form field), past
    // mostCopied_ it names the record as if it had been printed again
    // there (AddNested) instead of holding its lines and steps, which go
    // from the log and the tap: the records made ahead share one room,
    // which a copy of each appearance stream in each field would fill.
    // Other subtrees copy it as before: a record printed in one run
    // prints faster (named, the page records of dests-100.pdf cost 2.4 %
    // more instructions).
    void NameInRecordAround(const Active& a, const Record& record);

    // Whether the record's components (its own steps' and the merged
    // ones of the records nested in it) meet `root` as they met the path
    // it was recorded under: then every such step's fate is the same.
    bool SummaryAgrees(const Record& record, std::string_view root);
    // Whether the guards keep out the record's own steps under `root` as
    // they did.
    bool StepsAgree(const Record& record, std::string_view root);
    // The path of a nested record's object, for each level of nesting
    // that GuardsAgree asks; a deque, so that the paths of the levels
    // above stay where they are while deeper ones are added.
    struct NestedRoot {
        std::string root;
    };
    NestedRoot& NestedRootAt(std::size_t level) {
        while (nestedRoots_.size() <= level) nestedRoots_.emplace_back();
        return nestedRoots_[level];
    }
    std::deque<NestedRoot> nestedRoots_;
    void AddStepsAgain(const Record& record, std::string_view root,
                       std::uint32_t depth, std::size_t level);
    void PrintNested(const Record& record);
    std::string shownAgain_;    // PrintNested's path, as lines show it
    std::string escapedAgain_;  // Shown's, for PrintNested
    std::vector<std::uint32_t> hits_;  // GuardsAgree's, reused
    RootParts rootParts_;              // GuardsAgree's last root
    std::string guarded_;              // GuardsAgree's, reused
    const std::size_t keptBound_;
    const std::size_t mostCopied_;
    std::size_t keptAhead_ = 0;  // by records made ahead, beside `kept`
    // What the records of `a`'s kind hold already, and may hold.
    std::size_t KeptFor(const Active& a) const {
        return a.ahead ? keptAhead_ : kept;
    }
    // Twice the room of the others: a document of forms holds hundreds
    // of fields and appearance streams, each recorded ahead of one or two
    // more meetings (a field's record names its appearance stream's).
    std::size_t AheadBound() const { return 2 * keptBound_; }
    std::size_t BoundFor(const Active& a) const {
        return a.ahead ? AheadBound() : keptBound_;
    }
    TextReportWriter* const text_;
    std::size_t live_ = 0;  // subtrees being recorded that may be kept
};

std::uint32_t WalkRecords::Find(const Record& record,
                                std::string_view wanted) {
    std::uint64_t bits[2];
    ComponentBits(wanted, bits);
    return Find(record, wanted, bits);
}

std::uint32_t WalkRecords::Find(const Record& record, std::string_view wanted,
                                const std::uint64_t (&bits)[2]) {
    if ((record.componentBits[0] & bits[0]) == 0 ||
        (record.componentBits[1] & bits[1]) == 0) {
        return kNone;
    }
    const std::string_view all(record.components);
    const std::vector<std::uint32_t>& ends = record.componentEnds;
    const auto component = [&](std::size_t i) {
        const std::size_t begin = i == 0 ? 0 : ends[i - 1];
        return all.substr(begin, ends[i] - begin);
    };
    std::size_t low = 0;
    std::size_t high = ends.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (component(middle) < wanted) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low < ends.size() && component(low) == wanted
               ? static_cast<std::uint32_t>(low)
               : kNone;
}

void WalkRecords::RootParts::Take(std::string_view root) {
    // The components a slash follows all lie before the last slash.
    const std::size_t lastSlash = root.rfind('/');
    const std::string_view upToLast =
        root.substr(0, lastSlash == std::string_view::npos ? 0 : lastSlash);
    if (valid && upToLast == std::string_view(head)) return;
    head.assign(upToLast);
    parts.clear();
    std::size_t at = root.find('/');
    while (at != std::string_view::npos) {
        const std::size_t next = root.find('/', at + 1);
        if (next == std::string_view::npos) break;  // the last component
        Part part;
        part.begin = static_cast<std::uint32_t>(at);
        part.length = static_cast<std::uint32_t>(next - at);
        ComponentBits(root.substr(at, next - at), part.bits);
        parts.push_back(part);
        at = next;
    }
    valid = true;
}

void WalkRecords::Hits(const Record& record, std::string_view root,
                       std::vector<std::uint32_t>& hits) {
    RootParts parts;
    parts.Take(root);
    Hits(record, parts, hits);
}

void WalkRecords::Hits(const Record& record, const RootParts& root,
                       std::vector<std::uint32_t>& hits) {
    hits.clear();
    const std::string_view head(root.head);
    for (const RootParts::Part& part : root.parts) {
        const std::uint32_t found =
            Find(record, head.substr(part.begin, part.length), part.bits);
        if (found != kNone) hits.push_back(found);
    }
    std::sort(hits.begin(), hits.end());
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
}

void WalkRecords::AddStepsAgain(const Record& record, std::string_view root,
                                std::uint32_t depth, std::size_t level) {
    std::size_t next = 0;  // the next nested record
    for (std::size_t i = 0; i < record.steps.size(); ++i) {
        if (!Logging()) return;  // no subtree left that may be kept
        const Step& step = record.steps[i];
        const std::string_view relative(record.pool.data() + step.path,
                                        step.pathLength);
        Step& added = Add(step.refused, root, relative);
        if (!step.refused) {
            added.depth = static_cast<std::uint16_t>(depth + step.depth);
            added.type = step.type;
            added.stream = step.stream;
            added.streamLength = step.streamLength;
        }
        for (; next < record.nested.size() && record.nested[next].step == i;
             ++next) {
            std::string& below = NestedRootAt(level).root;
            below.assign(root);
            below.append(relative);
            AddStepsAgain(*record.nested[next].record, below,
                          depth + step.depth, level + 1);
        }
    }
}

bool WalkRecords::GuardsAgree(const Record& record, std::string_view root,
                              std::size_t level) {
    // The components of the records nested in this one that are merged
    // into its own agree with its steps'; the others are asked under
    // their own paths.
    const bool summary = SummaryAgrees(record, root);
    if (!summary && !StepsAgree(record, root)) return false;
    for (const Record::Nested& nested : record.nested) {
        if (summary && nested.merged) continue;
        const Step& step = record.steps[nested.step];
        std::string& below = NestedRootAt(level).root;
        below.assign(root);
        below.append(record.pool.data() + step.path, step.pathLength);
        if (!GuardsAgree(*nested.record, below, level + 1)) return false;
    }
    return true;
}

void WalkRecords::PrintAgain(const Record& record, std::string_view shownRoot) {
    shownAgain_.assign(shownRoot);
    PrintNested(record);
    text_->FlushAgain();
}

void WalkRecords::PrintNested(const Record& record) {
    // shownAgain_ holds the record's object's path as lines show it; each
    // nested record's own goes on from it while that record prints.
    const std::size_t rootSize = shownAgain_.size();
    std::uint32_t from = 0;
    for (const Record::Nested& nested : record.nested) {
        text_->PrintAgain(record.lines, record.lineStarts, record.cuts, from,
                          nested.line, shownAgain_);
        from = nested.line;
        const Step& step = record.steps[nested.step];
        const std::string_view relative(record.pool.data() + step.path,
                                        step.pathLength);
        shownAgain_.append(Shown(relative, escapedAgain_));
        PrintNested(*nested.record);
        shownAgain_.resize(rootSize);
    }
    text_->PrintAgain(record.lines, record.lineStarts, record.cuts, from,
                      static_cast<std::uint32_t>(record.lineStarts.size()),
                      shownAgain_);
}

const WalkRecords::Step* WalkRecords::LastExamined(const Record& record,
                                                   std::string_view root,
                                                   std::string& path) const {
    if (record.lastExamined < 0) return nullptr;
    path.assign(root);
    const Record* at = &record;
    for (;;) {
        const Step& last =
            at->steps[static_cast<std::size_t>(at->lastExamined)];
        path.append(at->pool.data() + last.path, last.pathLength);
        // A record printed again at that step ends lastKey when it
        // examined something itself.
        if (at->lastNested < 0) return &last;
        const Record* inner =
            at->nested[static_cast<std::size_t>(at->lastNested)].record;
        if (inner->lastExamined < 0) return &last;
        at = inner;
    }
}

bool WalkRecords::SummaryAgrees(const Record& record, std::string_view root) {
    // A step below a slash meets the object's path only through a link
    // begun at its end and through its components: the last one (followed
    // by the step's slash) and the others. An index of the object itself
    // ends with the object's last component.
    const std::string_view last = LastComponent(root);
    if (PendingLinks(root) != record.rootLinks ||
        Find(record, last) != record.rootLastHit ||
        (record.indexSteps && last != record.rootLastComponent)) {
        return false;
    }
    // Paths printed again one after another mostly share all but their
    // last component.
    rootParts_.Take(root);
    Hits(record, rootParts_, hits_);
    return hits_ == record.rootHits;
}

bool WalkRecords::StepsAgree(const Record& record, std::string_view root) {
    std::string& below = guarded_;
    below.assign(root);
    for (const Step& step : record.steps) {
        below.resize(root.size());
        below.append(record.pool.data() + step.path, step.pathLength);
        if (IsRefusedPath(below) != step.refused) return false;
    }
    return true;
}

const WalkRecords::Record* WalkRecords::Store(const Active& a,
                                             std::size_t workBufferSize,
                                             std::uint32_t maxDepth) {
    const std::size_t rootLength = a.root.size();
    const std::size_t stepCount = log.size() - a.firstStep;
    const std::size_t lineCount = tap.lineStarts.size() - a.firstTapLine;
    // Each line loses at most the object's path, and each step takes a
    // Step: when even that would pass the bound, the work below is saved.
    const std::size_t lineBytes =
        lineCount == 0 ? 0 : tap.bytes.size() - tap.lineStarts[a.firstTapLine];
    const std::size_t cutAtMost = lineCount * a.shownRoot.size();
    const std::size_t least = sizeof(Record) + stepCount * sizeof(Step) +
                              (lineBytes > cutAtMost ? lineBytes - cutAtMost : 0);
    if (stepCount + lineCount > kMaxRecordLines ||
        KeptFor(a) + least > BoundFor(a)) {
        return nullptr;
    }
    Record record;
    record.stream = a.stream;
    record.streamLength = a.streamLength;
    record.steps.reserve(stepCount);
    // Each step's path less the object's: the pool's exact size, so that
    // it grows once and needs no shrinking.
    const std::size_t pathBytes = pool.size() - a.firstPoolByte;
    if (pathBytes >= stepCount * rootLength) {
        record.pool.reserve(pathBytes - stepCount * rootLength);
    }
    for (std::size_t i = a.firstStep; i < log.size(); ++i) {
        const Step& step = log[i];
        const char* path = pool.data() + step.path;
        // Every step lies below the object: its path goes on from the
        // object's path with a key or an index (the object itself was
        // examined before the recording began).
        if (step.pathLength <= rootLength ||
            std::memcmp(path, a.root.data(), rootLength) != 0 ||
            (path[rootLength] != '/' && path[rootLength] != '[')) {
            return nullptr;
        }
        Step copy = step;
        const std::size_t relative = step.pathLength - rootLength;
        copy.path = static_cast<std::uint32_t>(record.pool.size());
        copy.pathLength = static_cast<std::uint16_t>(relative);
        record.pool.append(path + rootLength, relative);
        if (relative > record.longest) record.longest = relative;
        if (!step.refused) {
            ++record.examined;
            if (step.depth >= maxDepth || step.depth < a.rootDepth) {
                return nullptr;
            }
            const std::uint32_t depth = step.depth - a.rootDepth;
            if (depth > record.deepest) record.deepest = depth;
            copy.depth = static_cast<std::uint16_t>(depth);
            record.lastExamined =
                static_cast<std::ptrdiff_t>(record.steps.size());
        }
        record.steps.push_back(copy);
    }
    // The records printed again below the object count as the steps they
    // hold would, at their objects' paths and depths.
    record.nested.reserve(marks.size() - a.firstMark);
    for (std::size_t m = a.firstMark; m < marks.size(); ++m) {
        const Mark& mark = marks[m];
        if (mark.step < a.firstStep || mark.tapLine < a.firstTapLine) {
            return nullptr;
        }
        Record::Nested nested;
        nested.record = mark.record;
        nested.step = static_cast<std::uint32_t>(mark.step - a.firstStep);
        nested.line = static_cast<std::uint32_t>(mark.tapLine - a.firstTapLine);
        const Step& at = record.steps[nested.step];
        // Only an examined object is printed again.
        if (at.refused) return nullptr;
        record.examined += mark.record->examined;
        record.longest =
            std::max<std::size_t>(record.longest,
                                  at.pathLength + mark.record->longest);
        const std::uint32_t deepest = at.depth + mark.record->deepest;
        if (a.rootDepth + deepest >= maxDepth) return nullptr;
        if (deepest > record.deepest) record.deepest = deepest;
        if (static_cast<std::ptrdiff_t>(nested.step) == record.lastExamined) {
            record.lastNested =
                static_cast<std::ptrdiff_t>(record.nested.size());
        }
        record.nested.push_back(nested);
    }
    // The id lines ("pcosid:" and the path) must have fitted.
    if (rootLength + record.longest + 7 >= workBufferSize) return nullptr;

    // Every line shows the object's path or one below it: the shown path
    // begins with the object's, followed by a key, an index or the end
    // of the path ("=" begins every line's rest).
    const std::string& shownRoot = a.shownRoot;
    record.lineStarts.reserve(lineCount);
    record.cuts.reserve(lineCount);
    // Each line less the object's path where it shows one: the exact size.
    std::size_t cut = 0;
    for (std::size_t i = a.firstTapLine; i < tap.lineStarts.size(); ++i) {
        if (tap.pathStarts[i] != TextReportWriter::Tap::kNoPath) {
            cut += shownRoot.size();
        }
    }
    if (lineBytes >= cut) record.lines.reserve(lineBytes - cut);
    for (std::size_t i = a.firstTapLine; i < tap.lineStarts.size(); ++i) {
        const std::size_t start = tap.lineStarts[i];
        const std::size_t end = i + 1 < tap.lineStarts.size()
                                    ? tap.lineStarts[i + 1]
                                    : tap.bytes.size();
        const std::uint32_t pathStart = tap.pathStarts[i];
        record.lineStarts.push_back(
            static_cast<std::uint32_t>(record.lines.size()));
        if (pathStart == TextReportWriter::Tap::kNoPath) {
            record.cuts.push_back(TextReportWriter::Tap::kNoPath);
            record.lines.append(tap.bytes, start, end - start);
            continue;
        }
        const std::size_t rest = pathStart + shownRoot.size();
        if (rest >= end ||
            tap.bytes.compare(pathStart, shownRoot.size(), shownRoot) != 0 ||
            (tap.bytes[rest] != '/' && tap.bytes[rest] != '[' &&
             tap.bytes[rest] != '=')) {
            return nullptr;
        }
        record.lines.append(tap.bytes, start, pathStart - start);
        record.cuts.push_back(static_cast<std::uint32_t>(record.lines.size()));
        record.lines.append(tap.bytes, rest, end - rest);
    }

    const std::string_view rootLast = LastComponent(a.root);
    // Views into the pool, or into `joined` for an index below the
    // object itself (its last component begins with the object's).
    std::vector<std::string_view> components;
    components.reserve(record.steps.size());
    std::vector<std::unique_ptr<std::string>> joined;
    for (const Step& step : record.steps) {
        const std::string_view relative(record.pool.data() + step.path,
                                        step.pathLength);
        if (relative.find('/') != std::string_view::npos) {
            components.push_back(LastComponent(relative));
        } else {
            record.indexSteps = true;
            joined.push_back(std::make_unique<std::string>(rootLast));
            joined.back()->append(relative);
            components.emplace_back(*joined.back());
        }
    }
    std::sort(components.begin(), components.end());
    components.erase(std::unique(components.begin(), components.end()),
                     components.end());
    // A nested record's components stand here too when they name the
    // same components below this object: an index of its object begins
    // with its object's last component, which must read the same here.
    // Each record's are sorted already: they are merged in, once for
    // each record however often it is nested.
    std::vector<const Record*> merged;
    std::vector<std::string_view> inner;
    std::vector<std::string_view> both;
    for (Record::Nested& nested : record.nested) {
        const Record& in = *nested.record;
        const Step& at = record.steps[nested.step];
        const std::string_view relative(record.pool.data() + at.path,
                                        at.pathLength);
        bool sameLast = !in.indexSteps;
        if (!sameLast) {
            if (relative.find('/') != std::string_view::npos) {
                sameLast = LastComponent(relative) == in.rootLastComponent;
            } else {
                sameLast = in.rootLastComponent.size() ==
                               rootLast.size() + relative.size() &&
                           in.rootLastComponent.compare(
                               0, rootLast.size(), rootLast) == 0 &&
                           in.rootLastComponent.compare(
                               rootLast.size(), relative.size(), relative) == 0;
            }
        }
        nested.merged = in.nestedMerged && sameLast;
        if (!nested.merged) {
            record.nestedMerged = false;
            continue;
        }
        // Records of objects alike (the frames of an animation) hold the
        // same components.
        if (std::find_if(merged.begin(), merged.end(), [&](const Record* m) {
                return m->componentEnds == in.componentEnds &&
                       m->components == in.components;
            }) != merged.end()) {
            continue;
        }
        merged.push_back(&in);
        inner.clear();
        const std::string_view all(in.components);
        std::uint32_t begin = 0;
        for (const std::uint32_t end : in.componentEnds) {
            inner.push_back(all.substr(begin, end - begin));
            begin = end;
        }
        both.clear();
        std::set_union(components.begin(), components.end(), inner.begin(),
                       inner.end(), std::back_inserter(both));
        components.swap(both);
    }
    record.componentEnds.reserve(components.size());
    for (const std::string_view component : components) {
        record.components += component;
        record.componentEnds.push_back(
            static_cast<std::uint32_t>(record.components.size()));
        std::uint64_t bits[2];
        ComponentBits(component, bits);
        record.componentBits[0] |= bits[0];
        record.componentBits[1] |= bits[1];
    }
    record.rootLinks = PendingLinks(a.root);
    record.rootLastComponent.assign(rootLast);
    record.rootLastHit = Find(record, rootLast);
    Hits(record, a.root, record.rootHits);
    record.lines.shrink_to_fit();
    record.pool.shrink_to_fit();
    record.components.shrink_to_fit();

    record.flatBytes = record.lines.size() + record.pool.size() +
                       record.steps.size() * sizeof(Step);
    for (const Record::Nested& nested : record.nested) {
        record.flatBytes += nested.record->flatBytes;
    }
    const std::size_t bytes =
        sizeof(Record) + record.lines.size() + record.pool.size() +
        record.components.size() +
        (record.lineStarts.size() + record.cuts.size() +
         record.componentEnds.size() +
         record.rootHits.size()) * sizeof(std::uint32_t) +
        record.steps.size() * sizeof(Step) +
        record.nested.size() * sizeof(Record::Nested);
    std::size_t& room = a.ahead ? keptAhead_ : kept;
    if (room + bytes > BoundFor(a)) return nullptr;
    // A recording begins only for an object without a record.
    const auto added = records.try_emplace(a.key, std::move(record));
    if (!added.second) return nullptr;
    room += bytes;
    return &added.first->second;
}

void WalkRecords::NameInRecordAround(const Active& a, const Record& record) {
    // The object's own step, added before its recording began, stays.
    if (a.firstStep == 0 || a.firstStep > log.size()) return;
    // Decided as CopyInto decides, on what the recording around held
    // before `a` began.
    const Active* around = InnermostLive();
    if (around == nullptr || !around->ahead ||
        HeldBy(*around, a.firstTapByte, a.firstPoolByte, a.firstStep) +
                record.flatBytes <=
            mostCopied_) {
        return;
    }
    log.resize(a.firstStep);
    pool.resize(a.firstPoolByte);
    tap.bytes.resize(a.firstTapByte);
    tap.lineStarts.resize(a.firstTapLine);
    tap.pathStarts.resize(a.firstTapLine);
    marks.resize(a.firstMark);
    AddNested(record);
}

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
          depth_(tool.dumpDepth),
          mayDescend_(tool.dumpDepth < kMaxDumpDepth),
          everyKey_(tool.askEveryKey ||
                    (tool.displayFlags & SHOW_UNDEFINED) != 0) {}
    DumpStep(const DumpStep&) = delete;
    DumpStep& operator=(const DumpStep&) = delete;

    // The id line of SHOW_PCOSID, for an object that is there.
    void PrintObjectId();
    // The recording's step of this activation's path.
    void SetStep(std::size_t step) { step_ = step; }
    // This activation's object is the one the innermost recording began
    // with.
    void SetRecordingRoot() { recordingRoot_ = true; }
    // The object is a number of this value, known from its array.
    void SetKnownNumber(double value) {
        hasKnownNumber_ = true;
        knownNumber_ = value;
    }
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

    // The records taking this subtree's lines, or null.
    WalkRecords* Log() {
        WalkRecords* records = tool_.walkRecords.get();
        return records != nullptr && records->Logging() ? records : nullptr;
    }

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
    const std::uint32_t depth_;
    const bool mayDescend_;
    const bool everyKey_;
    char* work_ = nullptr;
    std::unique_ptr<char[]> longHexForm_;
    static constexpr std::size_t kNoStep = SIZE_MAX;
    std::size_t step_ = kNoStep;
    bool recordingRoot_ = false;
    bool hasKnownNumber_ = false;
    double knownNumber_ = 0;
};

namespace {

int WarningCount() {
    PDF* handle =
        currentLibrary != nullptr ? currentLibrary->GetHandle() : nullptr;
    return handle != nullptr ? PDF_get_warning_count(handle) : 0;
}

// Ends a recording begun for one activation, also when an error leaves it.
class RecordingScope {
public:
    explicit RecordingScope(WalkRecords* records) : records_(records) {}
    RecordingScope(const RecordingScope&) = delete;
    RecordingScope& operator=(const RecordingScope&) = delete;
    ~RecordingScope() {
        if (records_ != nullptr) records_->End(false, 0, 0, 0);
    }
    void Finish(bool complete) {
        records_->End(complete, WarningCount(), kWorkBufferSize,
                      kMaxDumpDepth);
        records_ = nullptr;
    }
    bool Recording() const { return records_ != nullptr; }

private:
    WalkRecords* records_;
};

}  // namespace

bool Quillon::DumpObject(KalPDFlibPdi& document, const char* path) {
    // Taken at once: an element's number is for this call alone.
    const bool known = knownNumber.path != nullptr && knownNumber.path == path;
    const double knownValue = knownNumber.value;
    knownNumber.path = nullptr;
    WalkRecords* const records = walkRecords.get();
    if (IsRefusedPath(path)) {
        if (records != nullptr && records->Logging()) {
            records->Add(true, path);
        }
        return false;
    }
    DepthScope depthScope(dumpDepth);
    if (!ExamineOneMorePath(document)) {
        if (records != nullptr) records->FailAll();
        return false;
    }
    lastKeyRecorder.Record(path, std::strlen(path));
    const int type = known ? PDF_TYPE_NUMBER : document.GetType(path);
    DumpStep step(*this, document, path, type);
    if (known) step.SetKnownNumber(knownValue);
    if (records != nullptr && records->Logging()) {
        WalkRecords::Step& examined = records->Add(false, path);
        // Nesting stops at kMaxDumpDepth, far below 65,536.
        examined.depth = static_cast<std::uint16_t>(dumpDepth);
        examined.type = type;
        step.SetStep(records->log.size() - 1);
    }
    if (type != PDF_TYPE_NOTHING) step.PrintObjectId();
    lastKeyRecorder.Append('(', type, ')');
    bool begun = false;
    if (ReplayObject(document, path, type, begun)) return true;
    if (begun) step.SetRecordingRoot();
    RecordingScope recording(begun ? walkRecords.get() : nullptr);
    const bool walkWasCut = walkCut;
    const bool result = step.PrintAndDescend();
    if (recording.Recording()) recording.Finish(!walkWasCut && !walkCut);
    return result;
}

bool Quillon::ReplayObject(KalPDFlibPdi& document, const char* path, int type,
                           bool& recording) {
    // Only the text report's lines are recorded; the walks that show every
    // try, the library's log and the comparison of walks take no records.
    if ((type != PDF_TYPE_DICTIONARY && type != PDF_TYPE_ARRAY &&
         type != PDF_TYPE_STREAM && type != PDF_TYPE_FSTREAM) ||
        !printAgain || askEveryKey ||
        (displayFlags & (SHOW_UNDEFINED | TRACE)) != 0 || walkCut) {
        return false;
    }
    if (!walkRecords) {
        auto* text = dynamic_cast<TextReportWriter*>(writer.get());
        walkRecords = std::make_shared<WalkRecords>(
            text, WalkRecords::KeptBound(documentBytes), mostCopiedIntoRecord);
    }
    WalkRecords& records = *walkRecords;
    if (!records.TextReport()) return false;
    const std::string_view pathView(path);
    // The object must be reached through a key below a root, or be an
    // element of a collection of the document's own objects: a root of
    // the library's own (a page, a font of the fonts section) shows an
    // object with entries of its own, and nothing below a root does.
    if ((pathView.find('/', 1) == std::string_view::npos &&
         !IsCollectedObject(pathView)) ||
        pathView.size() + 7 >= kWorkBufferSize) {
        return false;
    }
    double id = -1;
    try {
        id = document.GetObjectNumber(path);
    } catch (const KalPDFlibException&) {
        // The walk asks nothing of the kind: it goes on as it would.
        return false;
    }
    if (!(id >= 0) || id >= WalkRecords::kMostObjects) return false;
    // A dictionary or array at an index does not walk its elements; a
    // stream walks alike anywhere.
    const bool stream = type == PDF_TYPE_STREAM || type == PDF_TYPE_FSTREAM;
    const std::uint64_t key = static_cast<std::uint64_t>(id) << 5 |
                              static_cast<std::uint64_t>(type & 0xF) << 1 |
                              (!stream && EndsWithIndex(pathView) ? 1u : 0u);

    const auto found = records.records.find(key);
    if (found == records.records.end()) {
        // The first time only notes the object; the second records it; a
        // subtree that could not be recorded is not tried again. What is
        // sure to be met again is recorded the first time: a form field's
        // appearance stream (met again among the templates and under its
        // widget's page), a form field (its widget, under its page) and an
        // element of a collection of the document's objects (under the
        // page or form that uses it).
        const std::size_t number = static_cast<std::size_t>(id);
        if (number >= records.seen.size()) records.seen.resize(number + 1);
        std::uint8_t& visits = records.seen[number];
        const bool ahead =
            visits == 0 &&
            ((stream && IsFieldAppearance(pathView)) || IsFormField(pathView) ||
             IsCollectedObject(pathView)) &&
            records.RoomAhead();
        if (visits != 1 && !ahead) {
            if (visits == 0) visits = 1;
            return false;
        }
        visits = 2;
        // With no room left, a recording would only cost its work.
        if (!ahead && !records.Room()) return false;
        records.Begin(key, pathView, dumpDepth, WarningCount(), ahead);
        recording = true;
        return false;
    }
    const WalkRecords::Record& record = found->second;
    const std::size_t rootLength = pathView.size();
    // The same paths fit the work buffer, nest within the bound, are
    // counted within the budget and are kept out by the guards alike.
    if (rootLength + record.longest + 7 >= kWorkBufferSize ||
        dumpDepth + record.deepest >= kMaxDumpDepth ||
        dumpExamined + record.examined > dumpBudget ||
        !records.GuardsAgree(record, pathView)) {
        return false;
    }
    ++printedAgainCount;
    std::string escaped;
    const std::string_view shown = WalkRecords::Shown(pathView, escaped);
    if (records.Logging() && records.CopyInto(record)) {
        // Inside a subtree being recorded, the writer keeps the lines and
        // the record takes the paths as if they had been walked.
        records.PrintAgain(record, shown);
        records.AddPrintedAgain(record, pathView, dumpDepth);
    } else if (records.Logging()) {
        // Or its record names this one.
        records.Text().SetTap(nullptr);
        records.PrintAgain(record, shown);
        records.Text().SetTap(&records.tap);
        records.AddNested(record);
    } else {
        records.PrintAgain(record, shown);
    }
    dumpExamined += record.examined;
    std::string& full = records.full;
    if (const WalkRecords::Step* last =
            records.LastExamined(record, pathView, full)) {
        // lastKey as the walk leaves it: its last examined path, with its
        // type and a stream's length.
        lastKeyRecorder.Record(full.c_str(), full.size());
        lastKeyRecorder.Append('(', last->type, ')');
        if (last->stream) lastKeyRecorder.Append('[', last->streamLength, ']');
    } else if (record.stream) {
        lastKeyRecorder.Append('[', record.streamLength, ']');
    }
    return true;
}

bool Quillon::ExamineOneMorePath(KalPDFlibPdi& document) {
    if (dumpBudget == 0) dumpBudget = WalkBudget(document, documentBytes);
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
    const char* shown =
        text ? ShownText(text.get(), document_.LastStringLength()) : nullptr;
    tool_.writer->ObjectId(idPath.c_str(), path_, id, TruncateToInt32(id),
                           shown);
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
    const double value =
        hasKnownNumber_ ? knownNumber_ : document_.GetNumber(path_);
    const bool whole = ShownWhole(value, Work());
    tool_.writer->NumberValue(path_, type_, value, whole,
                              TruncateToInt32(value));
    return true;
}

bool Quillon::DumpStep::PrintText() {
    KalText text(document_.GetString(path_));
    if (text) {
        const std::size_t length = document_.LastStringLength();
        const char* shown = ShownText(text.get(), length);
        tool_.writer->TextValue(document_, path_, type_, TypeName(type_),
                                shown, text.get());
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
    if (WalkRecords* records = Log()) {
        records->LookedAbove(lastSlash == std::string_view::npos ? 0
                                                                  : lastSlash);
    }
    if (lastSlash == std::string_view::npos ||
        EqualsIgnoringAsciiCase(pathView_.substr(lastSlash + 1), name)) {
        return;
    }
    char* sibling = Work();
    if (JoinPath(sibling, path_, lastSlash + 1, name, std::strlen(name))) {
        tool_.DumpObject(document_, sibling);
    } else if (WalkRecords* records = Log()) {
        records->FailAll();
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
    if (WalkRecords* records = Log()) {
        // The library measures a stream once per document and answers
        // from that later, spending nothing: a stream longer than the text
        // limit, not cut, reads the same another time. The content of a
        // shorter one is read again each time, which may spend the
        // decoding budget otherwise.
        if (document_.LastStreamCut() || length <= textLimit ||
            (!recordingRoot_ && step_ >= records->log.size())) {
            records->FailAll();
        } else {
            // The stream is the object of the innermost recording, or a
            // step of the recordings around it, or both.
            if (recordingRoot_) {
                records->active.back().stream = true;
                records->active.back().streamLength = length;
            }
            if (step_ < records->log.size()) {
                WalkRecords::Step& examined = records->log[step_];
                examined.stream = true;
                examined.streamLength = length;
            }
        }
    }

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
    if (!JoinKey(child, path_, pathView_.size(), tool_.keyList[k])) {
        if (WalkRecords* records = Log()) records->FailAll();
        return false;
    }
    return tool_.DumpObject(document_, child);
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
    // The numbers an array holds itself come in one question, asked once
    // the array has answered its length; the library's log (TRACE) shows
    // every question as the walk asked it before.
    std::vector<double> values;
    std::vector<unsigned char> numbers;
    if (type_ == PDF_TYPE_ARRAY && count > 0 &&
        (tool_.displayFlags & TRACE) == 0) {
        const double* answered = nullptr;
        const unsigned char* flags = nullptr;
        const int listed = document_.GetNumbers(path_, &answered, &flags);
        // Copied: the walk below asks the library again.
        if (listed == count) {
            values.assign(answered, answered + listed);
            numbers.assign(flags, flags + listed);
        }
    }
    for (int i = 0; i < count; ++i) {
        char* child = Work();
        if (!JoinIndex(child, path_, pathView_.size(), i)) {
            if (WalkRecords* records = Log()) records->FailAll();
            continue;
        }
        const std::size_t at = static_cast<std::size_t>(i);
        if (at < numbers.size() && numbers[at] != 0) {
            tool_.knownNumber.path = child;
            tool_.knownNumber.value = values[at];
        }
        if (tool_.DumpObject(document_, child)) found = true;
        // Not taken by an override that did not call this class's.
        tool_.knownNumber.path = nullptr;
    }
    return found;
}

char* Quillon::DumpStep::Work() {
    if (work_ == nullptr) {
        std::vector<std::unique_ptr<char[]>>& buffers = tool_.dumpWorkBuffers;
        if (buffers.size() <= depth_) buffers.resize(depth_ + 1);
        std::unique_ptr<char[]>& buffer = buffers[depth_];
        if (!buffer) buffer.reset(new char[kWorkBufferSize]);
        work_ = buffer.get();
    }
    return work_;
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
