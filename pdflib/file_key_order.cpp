#include "pdflib/file_key_order.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <set>
#include <stdexcept>

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFTokenizer.hh>
#include <qpdf/QPDFXRefEntry.hh>

#include "pdflib/capped_sink.h"
#include "pdflib/collections/collect_support.h"
#include "pdflib/file_source.h"

namespace pdflib {

// A dictionary as written: its keys in file order, and the dictionaries
// among its values (arrays and other values are not kept); pruned of
// what is written in sorted order (see Pruned).
struct KeyOrder::RawDict {
    std::vector<std::string> keys;
    std::map<std::string, std::unique_ptr<RawDict>> dicts;
};

namespace {

// Deeper nesting than this in one object is not followed (a hostile file
// must not exhaust the call stack); the order then falls back.
constexpr int kMaxDepth = 64;
// An object stream decoded again for its key order may not grow past this.
constexpr std::size_t kMaxObjectStream = 64u << 20;
// Decoded object streams kept for the next owners: this many bytes.
constexpr std::size_t kMaxRecentStreams = 64u << 20;
// All object-stream bytes one document may decode for key orders; past it
// the order of owners in object streams falls back to sorted.
constexpr std::size_t kMaxDecodedTotal = std::size_t{1} << 30;

// A non-negative integer token's value; false when it does not fit.
bool ReadOffset(const std::string& text, long long& value) {
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const int digit = c - '0';
        if (value > (std::numeric_limits<long long>::max() - digit) / 10) {
            return false;
        }
        value = value * 10 + digit;
    }
    return !text.empty();
}

class ParseError : public std::runtime_error {
public:
    ParseError() : std::runtime_error("unexpected token") {}
};

class RawParser {
public:
    explicit RawParser(std::shared_ptr<InputSource> input)
        : input_(std::move(input)) {
        tokenizer_.allowEOF();
    }

    QPDFTokenizer::Token Next() {
        return tokenizer_.readToken(input_, "key order", true);
    }

    // Called after a "<<": reads up to the matching ">>".
    std::unique_ptr<KeyOrder::RawDict> Dict(int depth);

private:
    // Reads one value whose first token is `first`; a dictionary comes
    // back, anything else is skipped.
    std::unique_ptr<KeyOrder::RawDict> Value(const QPDFTokenizer::Token& first,
                                             int depth);
    void SkipArray(int depth);

    std::shared_ptr<InputSource> input_;
    QPDFTokenizer tokenizer_;
};

// What of a dictionary as written needs keeping: qpdf's own order is the
// keys sorted, so a dictionary written in sorted order with nothing below it
// written otherwise reads the same without its record (null); one written
// in sorted order above others keeps only them. Most dictionaries of a
// large document are written sorted (one key is), and their records would
// hold megabytes that tell nothing.
std::unique_ptr<KeyOrder::RawDict> Pruned(
    std::unique_ptr<KeyOrder::RawDict> dict) {
    const std::vector<std::string>& keys = dict->keys;
    bool sorted = true;
    for (std::size_t i = 1; i < keys.size() && sorted; ++i) {
        sorted = keys[i - 1] < keys[i];
    }
    if (!sorted) {
        dict->keys.shrink_to_fit();
        return dict;
    }
    if (dict->dicts.empty()) return nullptr;
    std::vector<std::string>().swap(dict->keys);
    return dict;
}

std::unique_ptr<KeyOrder::RawDict> RawParser::Dict(int depth) {
    if (depth > kMaxDepth) throw ParseError();
    auto dict = std::make_unique<KeyOrder::RawDict>();
    for (;;) {
        QPDFTokenizer::Token key = Next();
        if (key.getType() == QPDFTokenizer::tt_dict_close) {
            return Pruned(std::move(dict));
        }
        if (key.getType() != QPDFTokenizer::tt_name) throw ParseError();
        QPDFTokenizer::Token first = Next();
        if (first.getType() == QPDFTokenizer::tt_dict_close) {
            // A key without a value at the end: qpdf reads it as null.
            dict->keys.push_back(key.getValue());
            return Pruned(std::move(dict));
        }
        std::unique_ptr<KeyOrder::RawDict> value = Value(first, depth);
        dict->keys.push_back(key.getValue());
        if (value) dict->dicts[key.getValue()] = std::move(value);
    }
}

std::unique_ptr<KeyOrder::RawDict> RawParser::Value(
    const QPDFTokenizer::Token& first, int depth) {
    switch (first.getType()) {
        case QPDFTokenizer::tt_dict_open:
            return Dict(depth + 1);
        case QPDFTokenizer::tt_array_open:
            SkipArray(depth + 1);
            return nullptr;
        case QPDFTokenizer::tt_integer: {
            // "N G R" is one value: look ahead two tokens, else step back.
            const qpdf_offset_t after = input_->tell();
            QPDFTokenizer::Token generation = Next();
            if (generation.getType() == QPDFTokenizer::tt_integer &&
                Next().isWord("R"))
                return nullptr;
            input_->seek(after, SEEK_SET);
            return nullptr;
        }
        case QPDFTokenizer::tt_name:
        case QPDFTokenizer::tt_string:
        case QPDFTokenizer::tt_real:
        case QPDFTokenizer::tt_bool:
        case QPDFTokenizer::tt_null:
            return nullptr;
        default:
            throw ParseError();
    }
}

void RawParser::SkipArray(int depth) {
    if (depth > kMaxDepth) throw ParseError();
    for (;;) {
        QPDFTokenizer::Token token = Next();
        switch (token.getType()) {
            case QPDFTokenizer::tt_array_close:
                return;
            case QPDFTokenizer::tt_array_open:
                SkipArray(depth + 1);
                break;
            case QPDFTokenizer::tt_dict_open:
                Dict(depth + 1);
                break;
            case QPDFTokenizer::tt_eof:
            case QPDFTokenizer::tt_bad:
            case QPDFTokenizer::tt_dict_close:
                throw ParseError();
            default:
                break;  // scalars, and the R of references
        }
    }
}

}  // namespace

Origin Origin::Child(QPDFObjectHandle child,
                     std::initializer_list<const char*> steps) const {
    if (child.isIndirect()) return Origin{child, {}};
    Origin origin{owner, path};
    for (const char* step : steps) origin.path.emplace_back(step);
    return origin;
}

KeyOrder::KeyOrder(QPDF& pdf, std::string fileName)
    : pdf_(pdf), fileName_(std::move(fileName)) {}
KeyOrder::~KeyOrder() = default;

struct KeyOrder::DecodedStream {
    int number = 0;
    std::string data;
    std::unique_ptr<Buffer> buffer;  // over `data`, not owning it
    std::shared_ptr<InputSource> input;
    // The header: where each object number's object starts.
    std::map<long long, long long> objects;
};

std::shared_ptr<KeyOrder::DecodedStream> KeyOrder::Decode(int number) {
    if (decodedBytes_ >= kMaxDecodedTotal) return nullptr;
    auto decoded = std::make_shared<DecodedStream>();
    decoded->number = number;
    long long first = 0;
    long long count = 0;
    bool ok = false;
    Guarded([&] {
        // What qpdf reads an object stream for: /Type /ObjStm, integer /N
        // and /First, and the data decoded at the level qpdf decodes it.
        QPDFObjectHandle stream = pdf_.getObjectByID(number, 0);
        if (!stream.isStream()) return;
        QPDFObjectHandle dict = stream.getDict();
        if (!dict.getKey("/Type").isNameAndEquals("/ObjStm")) return;
        QPDFObjectHandle firstEntry = dict.getKey("/First");
        QPDFObjectHandle countEntry = dict.getKey("/N");
        if (!firstEntry.isInteger() || !countEntry.isInteger()) return;
        first = firstEntry.getIntValue();
        count = countEntry.getIntValue();
        CappedSink sink(decoded->data, kMaxObjectStream);
        ok = stream.pipeStreamData(&sink, 0, qpdf_dl_specialized);
    });
    decodedBytes_ += decoded->data.size();
    if (!ok || first < 0 || count < 0) return nullptr;
    decoded->buffer = std::make_unique<Buffer>(
        reinterpret_cast<unsigned char*>(decoded->data.data()),
        decoded->data.size());
    decoded->input = std::make_shared<BufferInputSource>(
        "object stream", decoded->buffer.get(), false);
    // The header: pairs of object number and offset from /First (each pair
    // takes at least four bytes, which bounds a lying /N). qpdf finds an
    // object by its number, the last pair of a number counting; a header
    // it cannot read leaves every object of the stream unread.
    QPDFTokenizer tokenizer;
    tokenizer.allowEOF();
    const long long most = static_cast<long long>(decoded->data.size() / 4);
    if (count > most) return nullptr;
    for (long long i = 0; i < count; ++i) {
        QPDFTokenizer::Token listed =
            tokenizer.readToken(decoded->input, "", true);
        QPDFTokenizer::Token at = tokenizer.readToken(decoded->input, "", true);
        if (!listed.isInteger() || !at.isInteger()) return nullptr;
        long long object = 0;
        long long offset = 0;
        if (!ReadOffset(listed.getValue(), object) ||
            !ReadOffset(at.getValue(), offset) ||
            offset > std::numeric_limits<long long>::max() - first) {
            return nullptr;
        }
        decoded->objects[object] = first + offset;
    }
    return decoded;
}

std::shared_ptr<InputSource> KeyOrder::ObjectStream(int number, int object,
                                                    long long& offset) {
    if (undecodable_.count(number) != 0) return nullptr;
    auto known = recentStreams_.begin();
    while (known != recentStreams_.end() && (*known)->number != number) {
        ++known;
    }
    std::shared_ptr<DecodedStream> decoded;
    if (known != recentStreams_.end()) {
        decoded = *known;
        recentStreams_.erase(known);
    } else {
        Guarded([&] { decoded = Decode(number); });
        if (!decoded) {
            if (decodedBytes_ < kMaxDecodedTotal) undecodable_.insert(number);
            return nullptr;
        }
        recentBytes_ += decoded->data.size();
    }
    recentStreams_.push_front(decoded);
    // The newest stays however large; older ones go past the budget.
    while (recentStreams_.size() > 1 && recentBytes_ > kMaxRecentStreams) {
        recentBytes_ -= recentStreams_.back()->data.size();
        recentStreams_.pop_back();
    }
    auto found = decoded->objects.find(object);
    if (found == decoded->objects.end()) return nullptr;
    offset = found->second;
    // Shares the stream's life: it stays readable while the caller parses,
    // whatever later calls drop from the recent ones.
    return std::shared_ptr<InputSource>(decoded, decoded->input.get());
}

std::unique_ptr<KeyOrder::RawDict> KeyOrder::Parse(QPDFObjectHandle owner) {
    const QPDFObjGen id = owner.getObjGen();
    if (!xrefLoaded_) {
        xrefLoaded_ = true;
        Guarded([&] { xref_ = pdf_.getXRefTable(); });
    }
    auto entry = xref_.find(id);
    if (entry == xref_.end()) return nullptr;
    std::shared_ptr<InputSource> input;
    long long offset = 0;
    bool inStream = false;
    if (entry->second.getType() == 1) {
        if (!fileTried_) {
            fileTried_ = true;
            Guarded([&] {
                auto file = FileSource::Open(
                    fileName_.empty() ? pdf_.getFilename() : fileName_);
                // qpdf counts its offsets from the header it found: the
                // same rule finds it here, and the version qpdf read
                // there confirms it (a decoy before the real header must
                // not shift every offset).
                const Header header = FindHeader(*file);
                const std::string version = pdf_.getPDFVersion();
                if (header.version.empty() ? version != "1.2"
                                           : header.version != version) {
                    return;
                }
                headerOffset_ = header.offset;
                file_ = std::move(file);
            });
        }
        input = file_;
        offset = entry->second.getOffset();
        if (offset < 0 ||
            offset > std::numeric_limits<long long>::max() - headerOffset_) {
            return nullptr;
        }
        offset += headerOffset_;
    } else if (entry->second.getType() == 2) {
        input = ObjectStream(entry->second.getObjStreamNumber(), id.getObj(),
                             offset);
        inStream = true;
    }
    if (!input) return nullptr;
    input->seek(offset, SEEK_SET);
    RawParser parser(input);
    if (!inStream) {
        // "N G obj" first.
        QPDFTokenizer::Token number = parser.Next();
        QPDFTokenizer::Token generation = parser.Next();
        if (!number.isInteger() || !generation.isInteger() ||
            number.getValue() != std::to_string(id.getObj()) ||
            generation.getValue() != std::to_string(id.getGen()) ||
            !parser.Next().isWord("obj"))
            return nullptr;
    }
    if (parser.Next().getType() != QPDFTokenizer::tt_dict_open) return nullptr;
    // The dictionary must start where qpdf parsed the owner's: else this
    // reads another copy of the object than qpdf did (one its table held
    // before qpdf rebuilt it after meeting damage).
    const qpdf_offset_t start =
        input->getLastOffset() - (inStream ? 0 : headerOffset_);
    if (start != owner.getParsedOffset()) {
        if (!xrefReloaded_) {
            // qpdf rebuilds its table once at most: read it again once.
            xrefReloaded_ = true;
            xref_.clear();
            Guarded([&] { xref_ = pdf_.getXRefTable(); });
            return Parse(owner);
        }
        return nullptr;
    }
    return parser.Dict(0);
}

const KeyOrder::RawDict* KeyOrder::Parsed(QPDFObjectHandle owner) {
    auto known = parsed_.find(owner.getObjGen());
    if (known == parsed_.end()) {
        std::unique_ptr<RawDict> raw;
        Guarded([&] { raw = Parse(owner); });
        known = parsed_.emplace(owner.getObjGen(), std::move(raw)).first;
    }
    return known->second.get();
}

Entries KeyOrder::Of(QPDFObjectHandle dict, const Origin& origin) {
    Entries entries;
    std::map<std::string, QPDFObjectHandle> byKey;
    Guarded([&] {
        if (dict.isDictionary()) byKey = dict.getDictAsMap();
    });
    for (auto it = byKey.begin(); it != byKey.end();) {
        it = it->second.isNull() ? byKey.erase(it) : std::next(it);
    }
    const RawDict* raw = nullptr;
    Guarded([&] {
        // One entry or none has one order: the file need not be read.
        if (byKey.size() < 2) return;
        if (!origin.owner.isInitialized() || !origin.owner.isIndirect()) return;
        raw = Parsed(origin.owner);
        for (const std::string& step : origin.path) {
            if (!raw) return;
            auto next = raw->dicts.find(step);
            raw = next == raw->dicts.end() ? nullptr : next->second.get();
        }
    });
    if (raw) {
        // Trust the file only when it writes every key the document has.
        const std::set<std::string> written(raw->keys.begin(), raw->keys.end());
        for (auto& item : byKey) {
            if (!written.count(item.first)) {
                raw = nullptr;
                break;
            }
        }
    }
    if (raw) {
        for (const std::string& key : raw->keys) {
            auto item = byKey.find(key);
            if (item == byKey.end()) continue;
            entries.emplace_back(item->first, item->second);
            byKey.erase(item);  // a key written twice counts once
        }
    }
    for (auto& item : byKey) entries.emplace_back(item.first, item.second);
    return entries;
}

}  // namespace pdflib
