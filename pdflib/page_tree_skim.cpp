#include "pdflib/page_tree_skim.h"

#include <qpdf/InputSource.hh>
#include <qpdf/QPDFXRefEntry.hh>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "pdflib/capped_sink.h"
#include "pdflib/file_source.h"

namespace pdflib {

namespace {

// An object is read in a window of this many bytes, grown fourfold up to
// the largest; an object longer than that is left to the full walk.
constexpr std::size_t kFirstWindow = 512;
constexpr std::size_t kLargestWindow = std::size_t{2} << 20;
// Nesting deeper than this inside one node or page is left to the full
// walk (qpdf's own parser has a limit of its own).
constexpr int kMaxDepth = 32;
// Object streams larger than this decoded are left to the full walk; so
// many decoded ones are kept at a time.
constexpr std::size_t kLargestObjectStream = std::size_t{64} << 20;
constexpr std::size_t kStreamsKept = 4;
// Object numbers up to this are marked in a table, beyond it in a set.
constexpr std::size_t kMostFlags = std::size_t{1} << 24;

// The tokens the skim knows; anything else ends the skim.
enum class Kind {
    kInteger,
    kReal,
    kName,
    kString,
    kDictOpen,
    kDictClose,
    kArrayOpen,
    kArrayClose,
    kTrue,
    kFalse,
    kNull,
    kR,
    kObj,
    kEndObj,
};

struct Token {
    Kind kind;
    std::string_view text;  // names: with the '/'
    bool escaped = false;   // a name with '#' in it
};

bool IsSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
}

bool IsDelimiter(char c) {
    switch (c) {
        case '(': case ')': case '<': case '>': case '[': case ']':
        case '{': case '}': case '/': case '%':
            return true;
        default:
            return false;
    }
}

// Printable ASCII that is neither space nor delimiter.
bool IsRegular(char c) {
    return c > ' ' && c < 0x7F && !IsDelimiter(c);
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
           (c >= 'A' && c <= 'F');
}

// Splits one indirect object ("N G obj ... endobj") into tokens.
class Lexer {
public:
    enum class Result { kDone, kMore, kRefused };

    // `window` holds the object's bytes from its start; `atEnd`: nothing
    // follows them in the file.
    Lexer(std::string_view window, bool atEnd)
        : text_(window), atEnd_(atEnd) {}

    // Up to and with "endobj": kMore when the window ends first and more of
    // the file follows. With `untilEndObj` false, the whole window (an
    // object in an object stream, which has no "endobj").
    Result Run(std::vector<Token>& tokens, bool untilEndObj = true) {
        for (;;) {
            while (at_ < text_.size()) {
                if (IsSpace(text_[at_])) {
                    ++at_;
                } else if (text_[at_] == '%') {
                    while (at_ < text_.size() && text_[at_] != '\n' &&
                           text_[at_] != '\r') {
                        ++at_;
                    }
                } else {
                    break;
                }
            }
            if (at_ >= text_.size()) {
                return untilEndObj ? Short() : Result::kDone;
            }
            Token token{Kind::kNull, {}, false};
            const Result got = Next(token);
            if (got != Result::kDone) return got;
            tokens.push_back(token);
            if (untilEndObj && token.kind == Kind::kEndObj) {
                return Result::kDone;
            }
        }
    }

private:
    Result Short() const { return atEnd_ ? Result::kRefused : Result::kMore; }

    // Whether a token that ended at at_ ends there for sure: a space or a
    // delimiter follows (the file's end too).
    bool Ends() const {
        return at_ < text_.size() ? IsSpace(text_[at_]) ||
                                        IsDelimiter(text_[at_])
                                  : atEnd_;
    }

    Result Next(Token& token) {
        const std::size_t start = at_;
        const char c = text_[at_];
        if (c == '/') {
            ++at_;
            while (at_ < text_.size() && IsRegular(text_[at_])) {
                if (text_[at_] == '#') token.escaped = true;
                ++at_;
            }
            if (at_ >= text_.size()) return Short();
            // A byte beyond ASCII or a control byte: qpdf reads it into the
            // name; the skim does not guess.
            if (!IsSpace(text_[at_]) && !IsDelimiter(text_[at_]))
                return Result::kRefused;
            token.kind = Kind::kName;
        } else if (c == '(') {
            int depth = 0;
            for (; at_ < text_.size(); ++at_) {
                if (text_[at_] == '\\') {
                    ++at_;
                } else if (text_[at_] == '(') {
                    ++depth;
                } else if (text_[at_] == ')' && --depth == 0) {
                    break;
                }
            }
            if (at_ >= text_.size()) return Short();
            ++at_;
            token.kind = Kind::kString;
        } else if (c == '<' || c == '>') {
            if (at_ + 1 >= text_.size()) return Short();
            if (text_[at_ + 1] == c) {
                at_ += 2;
                token.kind = c == '<' ? Kind::kDictOpen : Kind::kDictClose;
            } else if (c == '>') {
                return Result::kRefused;
            } else {
                for (++at_; at_ < text_.size() && text_[at_] != '>'; ++at_) {
                    if (!IsHexDigit(text_[at_]) && !IsSpace(text_[at_]))
                        return Result::kRefused;
                }
                if (at_ >= text_.size()) return Short();
                ++at_;
                token.kind = Kind::kString;
            }
        } else if (c == '[' || c == ']') {
            ++at_;
            token.kind = c == '[' ? Kind::kArrayOpen : Kind::kArrayClose;
        } else if ((c >= '0' && c <= '9') || c == '+' || c == '-' ||
                   c == '.') {
            if (c == '+' || c == '-') ++at_;
            std::size_t digits = 0;
            bool point = false;
            for (; at_ < text_.size(); ++at_) {
                if (text_[at_] >= '0' && text_[at_] <= '9') {
                    ++digits;
                } else if (text_[at_] == '.' && !point) {
                    point = true;
                } else {
                    break;
                }
            }
            if (at_ >= text_.size() && !atEnd_) return Result::kMore;
            if (digits == 0 || digits > 18 || !Ends()) return Result::kRefused;
            token.kind = point ? Kind::kReal : Kind::kInteger;
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            while (at_ < text_.size() && IsRegular(text_[at_])) ++at_;
            if (at_ >= text_.size() && !atEnd_) return Result::kMore;
            if (!Ends()) return Result::kRefused;
            const std::string_view word = text_.substr(start, at_ - start);
            if (word == "true") {
                token.kind = Kind::kTrue;
            } else if (word == "false") {
                token.kind = Kind::kFalse;
            } else if (word == "null") {
                token.kind = Kind::kNull;
            } else if (word == "R") {
                token.kind = Kind::kR;
            } else if (word == "obj") {
                token.kind = Kind::kObj;
            } else if (word == "endobj") {
                token.kind = Kind::kEndObj;
            } else {
                // "stream" among them: a stream is no page or node.
                return Result::kRefused;
            }
        } else {
            return Result::kRefused;
        }
        token.text = text_.substr(start, at_ - start);
        return Result::kDone;
    }

    std::string_view text_;
    bool atEnd_;
    std::size_t at_ = 0;
};

// An integer written without a sign: what object numbers, generations
// and offsets are (a sign there is left to the full walk).
bool IsPlainInteger(const Token& token) {
    return token.kind == Kind::kInteger && token.text[0] >= '0' &&
           token.text[0] <= '9';
}

long long IntegerOf(const Token& token) {
    return std::stoll(std::string(token.text));
}

// What the skim keeps of a node or page object.
struct Skimmed {
    bool other = false;              // neither node nor page: passed over
    bool node = false;               // a pages tree node, not a page
    std::vector<QPDFObjGen> kids;    // a node's referenced kids, in order
};

// Reads a node or page dictionary from its tokens the way qpdf reads it,
// refusing wherever qpdf would warn, guess or look elsewhere.
class Reader {
public:
    explicit Reader(const std::vector<Token>& tokens) : tokens_(tokens) {}

    // "N G obj <value> endobj" for the object `id`.
    bool Read(QPDFObjGen id, Skimmed& out) {
        if (tokens_.size() < 3 || !IsPlainInteger(tokens_[0]) ||
            !IsPlainInteger(tokens_[1]) || !Is(2, Kind::kObj) ||
            IntegerOf(tokens_[0]) != id.getObj() ||
            IntegerOf(tokens_[1]) != id.getGen()) {
            return false;
        }
        at_ = 3;
        return Value(out) && Is(at_, Kind::kEndObj) &&
               at_ + 1 == tokens_.size();
    }

    // An object stored in an object stream: its value, and nothing after.
    bool ReadStored(Skimmed& out) {
        at_ = 0;
        return Value(out) && at_ == tokens_.size();
    }

private:
    // The object's value, from at_ on.
    bool Value(Skimmed& out) {
        if (!Is(at_, Kind::kDictOpen)) {
            // A number, a text or an array is no page and is passed over; a
            // null (which the full walk counts as an unreadable page) and a
            // reference are left to the full walk.
            if (Is(at_, Kind::kNull) || !Skip(0) || lastWasReference_)
                return false;
            out.other = true;
            return true;
        }
        ++at_;
        bool typeSeen = false;
        bool kidsSeen = false;
        std::string_view type;  // empty: /Type is no name
        bool kidsArray = false;
        for (;;) {
            if (Is(at_, Kind::kDictClose)) break;
            if (!Is(at_, Kind::kName) || tokens_[at_].escaped) return false;
            const std::string_view key = tokens_[at_++].text;
            if (Is(at_, Kind::kDictClose)) return false;  // no value
            if (key == "/Type") {
                if (typeSeen) return false;
                typeSeen = true;
                if (Is(at_, Kind::kName)) {
                    if (tokens_[at_].escaped) return false;
                    type = tokens_[at_++].text;
                    continue;
                }
                if (!Skip(0)) return false;
            } else if (key == "/Kids") {
                if (kidsSeen) return false;
                kidsSeen = true;
                if (Is(at_, Kind::kArrayOpen)) {
                    kidsArray = true;
                    ++at_;
                    if (!Kids(out.kids)) return false;
                    continue;
                }
                if (!Skip(0)) return false;
            } else if (!Skip(0)) {
                return false;
            }
            // A /Type or /Kids held elsewhere would be read from there.
            if ((key == "/Type" || key == "/Kids") && lastWasReference_)
                return false;
        }
        ++at_;
        out.node = type == "/Pages" || (type != "/Page" && kidsArray);
        if (!out.node) out.kids.clear();
        return true;
    }

    bool Is(std::size_t at, Kind kind) const {
        return at < tokens_.size() && tokens_[at].kind == kind;
    }

    bool IsReference(std::size_t at) const {
        return Is(at, Kind::kInteger) && Is(at + 1, Kind::kInteger) &&
               Is(at + 2, Kind::kR);
    }
    bool IsPlainReference(std::size_t at) const {
        return IsReference(at) && IsPlainInteger(tokens_[at]) &&
               IsPlainInteger(tokens_[at + 1]);
    }

    // The elements of a /Kids array, after its "[": references are kept;
    // other scalars stand for nothing and are passed over, as the full walk
    // does; a node or array written inside the array is refused.
    bool Kids(std::vector<QPDFObjGen>& kids) {
        for (;;) {
            if (Is(at_, Kind::kArrayClose)) {
                ++at_;
                return true;
            }
            if (IsReference(at_)) {
                if (!IsPlainReference(at_)) return false;
                const long long number = IntegerOf(tokens_[at_]);
                const long long generation = IntegerOf(tokens_[at_ + 1]);
                if (number <= 0 || number > INT32_MAX || generation < 0 ||
                    generation > INT32_MAX) {
                    return false;
                }
                kids.emplace_back(static_cast<int>(number),
                                  static_cast<int>(generation));
                at_ += 3;
                continue;
            }
            if (Is(at_, Kind::kDictOpen) || Is(at_, Kind::kArrayOpen))
                return false;
            if (!Skip(0)) return false;
        }
    }

    // Passes over one value; false where it is not one the skim can read.
    bool Skip(int depth) {
        lastWasReference_ = false;
        if (depth > kMaxDepth || at_ >= tokens_.size()) return false;
        switch (tokens_[at_].kind) {
            case Kind::kInteger:
                if (IsReference(at_)) {
                    at_ += 3;
                    lastWasReference_ = true;
                    return true;
                }
                ++at_;
                return true;
            case Kind::kReal:
            case Kind::kName:
            case Kind::kString:
            case Kind::kTrue:
            case Kind::kFalse:
            case Kind::kNull:
                ++at_;
                return true;
            case Kind::kArrayOpen:
                ++at_;
                while (!Is(at_, Kind::kArrayClose)) {
                    if (!Skip(depth + 1)) return false;
                }
                ++at_;
                lastWasReference_ = false;
                return true;
            case Kind::kDictOpen:
                ++at_;
                while (!Is(at_, Kind::kDictClose)) {
                    if (!Is(at_, Kind::kName)) return false;
                    ++at_;
                    if (Is(at_, Kind::kDictClose)) return false;
                    if (!Skip(depth + 1)) return false;
                }
                ++at_;
                lastWasReference_ = false;
                return true;
            default:
                return false;
        }
    }

    const std::vector<Token>& tokens_;
    std::size_t at_ = 0;
    bool lastWasReference_ = false;
};

// Reads node and page objects through the cross-reference table.
class ObjectReader {
public:
    ObjectReader(QPDF& pdf, InputSource& file) : pdf_(pdf), file_(file) {
        xref_ = pdf.getXRefTable();
        headerOffset_ = HeaderOffset(file_);
        headerFound_ = headerOffset_ >= 0;
    }

    // One past the largest object number the table knows, within a bound
    // that a lying table cannot push up.
    std::size_t numbers() const {
        if (xref_.empty()) return 0;
        const auto last =
            static_cast<std::size_t>(xref_.rbegin()->first.getObj());
        return std::min(last + 1, kMostFlags);
    }

    // The object `id` skimmed; false where the full walk must read it.
    bool Read(QPDFObjGen id, Skimmed& out) {
        if (!headerFound_) return false;
        auto entry = xref_.find(id);
        // Missing objects are the full walk's.
        if (entry == xref_.end()) return false;
        if (entry->second.getType() == 2) {
            return ReadStored(entry->second.getObjStreamNumber(), id, out);
        }
        if (entry->second.getType() != 1) return false;
        const long long offset = entry->second.getOffset() + headerOffset_;
        if (offset < 0) return false;
        for (std::size_t size = kFirstWindow; size <= kLargestWindow;
             size *= 4) {
            window_.resize(size);
            file_.seek(offset, SEEK_SET);
            const std::size_t got = file_.read(window_.data(), size);
            tokens_.clear();
            Lexer lexer(std::string_view(window_.data(), got), got < size);
            const Lexer::Result result = lexer.Run(tokens_);
            if (result == Lexer::Result::kMore) continue;
            if (result == Lexer::Result::kRefused) return false;
            return Reader(tokens_).Read(id, out);
        }
        return false;
    }

private:
    // One object stream decoded, and where each object in it is written:
    // from its offset to the next greater offset (or the end).
    struct ObjectStream {
        int number = 0;
        std::string data;
        std::map<int, std::pair<std::size_t, std::size_t>> objects;
    };

    bool ReadStored(int stream, QPDFObjGen id, Skimmed& out) {
        if (id.getGen() != 0) return false;
        const ObjectStream* decoded = Decoded(stream);
        if (decoded == nullptr) return false;
        auto at = decoded->objects.find(id.getObj());
        if (at == decoded->objects.end()) return false;
        const std::string_view slice(decoded->data.data() + at->second.first,
                                     at->second.second - at->second.first);
        tokens_.clear();
        if (Lexer(slice, true).Run(tokens_, false) != Lexer::Result::kDone)
            return false;
        return Reader(tokens_).ReadStored(out);
    }

    // The object stream `number`, decoded by qpdf with its warnings kept
    // back (the full walk gives them if it comes to read it); null when it
    // cannot be read, or its header is not plain: N pairs of object number
    // and offset, each number once.
    const ObjectStream* Decoded(int number) {
        for (const auto& known : streams_) {
            if (known->number == number) return known.get();
        }
        if (refused_.count(number) != 0) return nullptr;
        auto decoded = std::make_unique<ObjectStream>();
        decoded->number = number;
        if (!Decode(number, *decoded)) {
            refused_.insert(number);
            return nullptr;
        }
        // Pages lie together: a few streams at a time suffice.
        if (streams_.size() >= kStreamsKept) streams_.erase(streams_.begin());
        streams_.push_back(std::move(decoded));
        return streams_.back().get();
    }

    bool Decode(int number, ObjectStream& out) {
        QPDFObjectHandle stream = pdf_.getObject(number, 0);
        if (!stream.isStream()) return false;
        QPDFObjectHandle dict = stream.getDict();
        QPDFObjectHandle count = dict.getKey("/N");
        QPDFObjectHandle first = dict.getKey("/First");
        if (!dict.getKey("/Type").isNameAndEquals("/ObjStm") ||
            !count.isInteger() || !first.isInteger()) {
            return false;
        }
        CappedSink sink(out.data, kLargestObjectStream);
        bool filtered = false;
        try {
            if (!stream.pipeStreamData(&sink, &filtered, 0,
                                       qpdf_dl_generalized, true, false)) {
                return false;
            }
        } catch (const CappedSink::TooLarge&) {
            return false;
        }
        const long long n = count.getIntValue();
        const long long start = first.getIntValue();
        if (n < 0 || start < 0 ||
            start > static_cast<long long>(out.data.size())) {
            return false;
        }
        tokens_.clear();
        const std::string_view header(out.data.data(),
                                      static_cast<std::size_t>(start));
        if (Lexer(header, true).Run(tokens_, false) != Lexer::Result::kDone ||
            tokens_.size() != static_cast<std::size_t>(n) * 2) {
            return false;
        }
        std::vector<std::size_t> starts;
        for (std::size_t i = 0; i < tokens_.size(); i += 2) {
            if (!IsPlainInteger(tokens_[i]) ||
                !IsPlainInteger(tokens_[i + 1])) {
                return false;
            }
            const long long object = IntegerOf(tokens_[i]);
            const long long offset = start + IntegerOf(tokens_[i + 1]);
            if (object <= 0 || object > INT32_MAX || offset < start ||
                offset > static_cast<long long>(out.data.size())) {
                return false;
            }
            const auto at = static_cast<std::size_t>(offset);
            if (!out.objects.emplace(static_cast<int>(object),
                                     std::make_pair(at, at))
                     .second) {
                return false;  // a number listed twice
            }
            starts.push_back(at);
        }
        std::sort(starts.begin(), starts.end());
        for (auto& object : out.objects) {
            auto next = std::upper_bound(starts.begin(), starts.end(),
                                         object.second.first);
            object.second.second =
                next == starts.end() ? out.data.size() : *next;
        }
        return true;
    }

    QPDF& pdf_;
    std::vector<std::unique_ptr<ObjectStream>> streams_;
    std::set<int> refused_;
    InputSource& file_;
    std::map<QPDFObjGen, QPDFXRefEntry> xref_;
    bool headerFound_ = false;
    long long headerOffset_ = 0;
    std::string window_;
    std::vector<Token> tokens_;
};

// The walk of PageTreeWalk over skimmed objects: the same order, the same
// repeats, the same loops left out.
class SkimWalk {
public:
    explicit SkimWalk(ObjectReader& reader)
        : reader_(reader),
          seen_(reader.numbers()),
          ancestors_(reader.numbers()) {}

    bool Run(QPDFObjGen root, std::vector<PageTreeSkim::Listing>& nodes,
             std::vector<PageTreeSkim::Listing>& pages) {
        nodes_ = &nodes;
        pages_ = &pages;
        if (!Visit(root, -1)) return false;
        while (!stack_.empty()) {
            Frame& top = stack_.back();
            const std::vector<QPDFObjGen>& kids = skimmed_[top.skimmed].kids;
            if (top.next >= kids.size()) {
                ancestors_.Erase(top.id);
                stack_.pop_back();
                continue;
            }
            const QPDFObjGen kid = kids[top.next++];
            if (!Visit(kid, top.listing)) return false;
        }
        return true;
    }

private:
    struct Frame {
        QPDFObjGen id;
        std::size_t skimmed;  // index into skimmed_
        std::size_t next;
        int listing;
    };

    bool Visit(QPDFObjGen id, int parent) {
        if (!seen_.Insert(id) && ++repeats_ > PageTreeWalk::kRepeatLimit) return true;
        std::size_t index = 0;
        auto known = indexOf_.find(id);
        if (known != indexOf_.end()) {
            index = known->second;
        } else {
            Skimmed skimmed;
            if (!reader_.Read(id, skimmed)) return false;
            index = skimmed_.size();
            skimmed_.push_back(std::move(skimmed));
            indexOf_.emplace(id, index);
        }
        if (skimmed_[index].other) return true;
        if (!skimmed_[index].node) {
            pages_->push_back({id, parent});
            return true;
        }
        // A node inside itself is a loop: its second listing is left out.
        if (!ancestors_.Insert(id)) return true;
        if (nodes_->size() >= static_cast<std::size_t>(INT32_MAX)) return false;
        const int listing = static_cast<int>(nodes_->size());
        nodes_->push_back({id, parent});
        stack_.push_back({id, index, 0, listing});
        return true;
    }

    ObjectReader& reader_;
    std::vector<PageTreeSkim::Listing>* nodes_ = nullptr;
    std::vector<PageTreeSkim::Listing>* pages_ = nullptr;
    std::vector<Skimmed> skimmed_;  // the nodes and pages read so far
    std::map<QPDFObjGen, std::size_t> indexOf_;
    ObjectIdSet seen_;
    ObjectIdSet ancestors_;
    std::size_t repeats_ = 0;
    std::vector<Frame> stack_;
};

}  // namespace

PageTreeSkim::PageTreeSkim(QPDF& pdf, std::vector<Listing> nodes,
                           std::vector<Listing> pages)
    : pdf_(pdf),
      nodes_(std::move(nodes)),
      pages_(std::move(pages)),
      passedOn_(nodes_.size()),
      none_(std::make_shared<const InheritedEntries>()) {}

std::unique_ptr<PageTreeSkim> PageTreeSkim::Read(QPDF& pdf,
                                                 InputSource& file) {
    QPDFObjectHandle root = pdf.getTrailer().getKey("/Root");
    if (!root.isDictionary()) return nullptr;
    // The /Pages entry is not resolved here: the skim reads it.
    QPDFObjectHandle tree = root.getKey("/Pages");
    if (!tree.isIndirect()) return nullptr;
    ObjectReader reader(pdf, file);
    std::vector<Listing> nodes;
    std::vector<Listing> pages;
    if (!SkimWalk(reader).Run(tree.getObjGen(), nodes, pages)) return nullptr;
    return std::unique_ptr<PageTreeSkim>(
        new PageTreeSkim(pdf, std::move(nodes), std::move(pages)));
}

PageTreeSkim::Shared PageTreeSkim::PassedOnBy(int listing) {
    // From the nearest listing already known down to this one, without
    // recursion: a tree may be deep.
    std::vector<int> chain;
    for (int at = listing;
         at >= 0 && !passedOn_[static_cast<std::size_t>(at)];
         at = nodes_[static_cast<std::size_t>(at)].parent) {
        chain.push_back(at);
    }
    for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
        const Listing& node = nodes_[static_cast<std::size_t>(*at)];
        const Shared given =
            node.parent < 0 ? none_
                            : passedOn_[static_cast<std::size_t>(node.parent)];
        passedOn_[static_cast<std::size_t>(*at)] =
            PassedOn(pdf_.getObject(node.id), given);
    }
    return listing < 0 ? none_ : passedOn_[static_cast<std::size_t>(listing)];
}

const PageEntry& PageTreeSkim::Page(std::size_t index) {
    auto made = made_.find(index);
    if (made != made_.end()) return made->second;
    const Listing& listing = pages_.at(index);
    PageEntry entry;
    entry.page = pdf_.getObject(listing.id);
    entry.inherited = PassedOnBy(listing.parent);
    PageSize(entry, entry.width, entry.height);
    return made_.emplace(index, std::move(entry)).first->second;
}

}  // namespace pdflib
