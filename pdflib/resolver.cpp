#include "pdflib/resolver.h"

#include <qpdf/QPDF.hh>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>

#include "pdflib/stream_data.h"

namespace pdflib {

namespace {

bool Present(QPDFObjectHandle& o) { return o.isInitialized() && !o.isNull(); }

bool SamePosition(const Position& a, const Position& b) {
    if (a.pseudo || b.pseudo) return a.pseudo == b.pseudo;
    if (!a.object.isInitialized() || !b.object.isInitialized()) return false;
    return a.object.isSameObjectAs(b.object);
}

// The dictionary under a dictionary or stream handle, else uninitialised.
QPDFObjectHandle DictionaryOf(QPDFObjectHandle o) {
    if (!o.isInitialized()) return {};
    if (o.isStream()) return o.getDict();
    if (o.isDictionary()) return o;
    return {};
}

}  // namespace

Position Position::Of(const NodePtr& node) {
    Position p;
    if (node && node->kind == Node::Kind::Object) {
        p.object = node->object;
    } else {
        p.pseudo = node;
    }
    return p;
}

namespace {

int StreamType(QPDFObjectHandle stream, StreamTypes* streams) {
    if (streams == nullptr || !stream.isIndirect()) {
        return DecodableFilters(stream) ? PDF_TYPE_STREAM : PDF_TYPE_FSTREAM;
    }
    const QPDFObjGen id = stream.getObjGen();
    int type = streams->Find(id);
    if (type >= 0) return type;
    // A reading that made qpdf warn (a damaged filter list) is done again
    // each time, as each time warns again; any other answers the same.
    QPDF* owner = stream.getOwningQPDF();
    const std::size_t warnings = owner != nullptr ? owner->numWarnings() : 0;
    type = DecodableFilters(stream) ? PDF_TYPE_STREAM : PDF_TYPE_FSTREAM;
    if (owner != nullptr && owner->numWarnings() == warnings) {
        streams->Keep(id, type);
    }
    return type;
}

int ComputeType(const Position& position, StreamTypes* streams) {
    if (position.pseudo) {
        if (position.pseudo->kind == Node::Kind::PseudoArray)
            return PDF_TYPE_ARRAY;
        QPDFObjectHandle base = position.pseudo->object;
        if (base.isInitialized() && base.isStream()) {
            return StreamType(base, streams);
        }
        return PDF_TYPE_DICTIONARY;
    }
    QPDFObjectHandle o = position.object;
    if (!o.isInitialized()) return PDF_TYPE_NOTHING;
    switch (o.getTypeCode()) {
        case ot_boolean:
            return PDF_TYPE_BOOLEAN;
        case ot_integer:
        case ot_real:
            return PDF_TYPE_NUMBER;
        case ot_name:
            return PDF_TYPE_NAME;
        case ot_string:
            return PDF_TYPE_STRING;
        case ot_array:
            return PDF_TYPE_ARRAY;
        case ot_dictionary:
            return PDF_TYPE_DICTIONARY;
        case ot_stream:
            return StreamType(o, streams);
        default:
            return PDF_TYPE_NOTHING;
    }
}

}  // namespace

int TypeOf(const Position& position) {
    if (position.type < 0) position.type = ComputeType(position, nullptr);
    return position.type;
}

int TypeOf(const Position& position, StreamTypes& streams) {
    if (position.type < 0) position.type = ComputeType(position, &streams);
    return position.type;
}

int StreamTypes::Find(QPDFObjGen stream) const {
    const auto found = types_.find(Key(stream));
    return found == types_.end() ? -1 : found->second;
}

void StreamTypes::Keep(QPDFObjGen stream, int type) {
    if (types_.size() < kMost) types_.emplace(Key(stream), type);
}

namespace {

// The dictionary under a position: the dictionary itself, a stream's
// dictionary, a pseudo dictionary's underlying one; else uninitialised.
QPDFObjectHandle DictionaryFor(const Position& position) {
    const int type = TypeOf(position);
    if (position.pseudo) {
        if (position.pseudo->kind != Node::Kind::PseudoDict) return {};
        QPDFObjectHandle base = position.pseudo->object;
        if (!base.isInitialized()) return {};
        if (type == PDF_TYPE_STREAM || type == PDF_TYPE_FSTREAM)
            return base.getDict();
        return base.isDictionary() ? base : QPDFObjectHandle();
    }
    if (type == PDF_TYPE_DICTIONARY) return position.object;
    if (type == PDF_TYPE_STREAM || type == PDF_TYPE_FSTREAM) {
        QPDFObjectHandle stream = position.object;
        return stream.getDict();
    }
    return {};
}

}  // namespace

long LengthOf(const Position& position) {
    if (position.pseudo) {
        if (position.pseudo->kind == Node::Kind::PseudoArray) {
            return static_cast<long>(position.pseudo->ElementCount());
        }
        // Pseudo keys and the real keys they do not shadow, nulls left out.
        long count = 0;
        for (const auto& entry : position.pseudo->keys) {
            if (TypeOf(Position::Of(entry.second)) != PDF_TYPE_NOTHING) ++count;
        }
        QPDFObjectHandle dict = DictionaryOf(position.pseudo->object);
        if (dict.isInitialized()) {
            for (const std::string& key : dict.getKeys()) {
                const std::string bare = key.substr(1);
                const bool shadowed = std::any_of(
                    position.pseudo->keys.begin(), position.pseudo->keys.end(),
                    [&](const auto& e) { return e.first == bare; });
                if (!shadowed) ++count;
            }
        }
        return count;
    }
    QPDFObjectHandle o = position.object;
    if (!o.isInitialized()) return 0;
    if (o.isArray()) return o.getArrayNItems();
    QPDFObjectHandle dict = DictionaryOf(o);
    if (dict.isInitialized()) return static_cast<long>(dict.getKeys().size());
    return 0;
}

long ObjectNumberOf(const Position& position) {
    QPDFObjectHandle o =
        position.pseudo ? position.pseudo->object : position.object;
    if (position.pseudo && position.pseudo->kind == Node::Kind::PseudoArray) {
        return -1;
    }
    if (!o.isInitialized() || !o.isIndirect()) return -1;
    return o.getObjectID();
}

QPDFObjectHandle StreamOf(const Position& position) {
    QPDFObjectHandle o =
        position.pseudo ? position.pseudo->object : position.object;
    if (position.pseudo && position.pseudo->kind != Node::Kind::PseudoDict) {
        return {};
    }
    if (o.isInitialized() && o.isStream()) return o;
    return {};
}

namespace {

// The key as a path step: "/" and its bytes, "#xx" for the bytes that a
// step would read otherwise.
void AppendKeyStep(std::string& out, std::string_view key) {
    static const char kDigits[] = "0123456789ABCDEF";
    out += '/';
    for (const char c : key) {
        if (c == '#' || c == '/' || c == '[' || c == '\0') {
            const auto byte = static_cast<unsigned char>(c);
            out += '#';
            out += kDigits[byte >> 4];
            out += kDigits[byte & 0x0F];
        } else {
            out += c;
        }
    }
}

// Whether a value may lead somewhere: anything but a direct null. An
// indirect object is not read to find out.
bool MayLeadSomewhere(const QPDFObjectHandle& value) {
    if (!value.isInitialized()) return false;
    if (value.isIndirect()) return true;
    QPDFObjectHandle direct = value;
    return !direct.isNull();
}

}  // namespace

int ListKeys(const Position& container, std::string& out) {
    const int type = TypeOf(container);
    if (type != PDF_TYPE_DICTIONARY && type != PDF_TYPE_STREAM &&
        type != PDF_TYPE_FSTREAM)
        return 0;
    int count = 0;
    const std::vector<std::pair<std::string, NodePtr>>* pseudoKeys =
        container.pseudo ? &container.pseudo->keys : nullptr;
    auto shadowed = [&](std::string_view bare, std::size_t before) {
        if (pseudoKeys == nullptr) return false;
        for (std::size_t i = 0; i < before; ++i) {
            if ((*pseudoKeys)[i].first == bare) return true;
        }
        return false;
    };
    if (pseudoKeys != nullptr) {
        for (std::size_t i = 0; i < pseudoKeys->size(); ++i) {
            const auto& entry = (*pseudoKeys)[i];
            if (shadowed(entry.first, i)) continue;  // the first one wins
            const NodePtr& node = entry.second;
            const bool present = node && (node->kind != Node::Kind::Object ||
                                          MayLeadSomewhere(node->object));
            if (!present) continue;
            AppendKeyStep(out, entry.first);
            ++count;
        }
    }
    QPDFObjectHandle dict = DictionaryFor(container);
    if (!dict.isInitialized()) return count;
    const std::size_t pseudoCount = pseudoKeys ? pseudoKeys->size() : 0;
    // The map holds null entries too, but reads no value to make it.
    for (const auto& item : dict.getDictAsMap()) {
        const std::string_view bare = std::string_view(item.first).substr(1);
        if (shadowed(bare, pseudoCount) || !MayLeadSomewhere(item.second)) {
            continue;
        }
        AppendKeyStep(out, bare);
        ++count;
    }
    return count;
}

namespace {

// A table is worth its copy for a container asked for many keys; one of
// more entries than this is searched through qpdf instead.
constexpr std::size_t kMaxTableEntries = 512;

// The number of leading bytes `a` and `b` share: every query compares its
// path with the previous one.
std::size_t CommonPrefix(const char* a, const char* b, std::size_t n) {
    // Eight bytes at a time up to the word that differs, then by bytes.
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) {
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && \
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
            // The lowest set bit of the difference is in the first byte
            // that differs.
            return i + static_cast<std::size_t>(__builtin_ctzll(x ^ y) >> 3);
#else
            break;
#endif
        }
    }
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

}  // namespace

void KeyTable::Insert(std::string key, Position value) {
    const std::uint64_t hash = KeyHash(key);
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = static_cast<std::size_t>(hash) & mask;
    while (slots_[slot] != 0) {
        const Entry& entry = entries_[slots_[slot] - 1];
        if (entry.hash == hash && entry.key == key) return;  // first wins
        slot = (slot + 1) & mask;
    }
    entries_.push_back(Entry{hash, std::move(key), std::move(value)});
    slots_[slot] = static_cast<std::uint32_t>(entries_.size());
}

bool KeyTable::Build(const Position& container) {
    entries_.clear();
    slots_.clear();
    std::map<std::string, QPDFObjectHandle> items;
    QPDFObjectHandle dict = DictionaryFor(container);
    if (dict.isInitialized()) items = dict.getDictAsMap();
    const std::size_t pseudoCount =
        container.pseudo ? container.pseudo->keys.size() : 0;
    const std::size_t count = pseudoCount + items.size();
    if (count > kMaxTableEntries) return false;
    std::size_t slotCount = 8;
    while (slotCount < 2 * count) slotCount *= 2;
    slots_.assign(slotCount, 0);
    entries_.reserve(count);
    // Pseudo keys first: they shadow real keys of the same name.
    if (container.pseudo) {
        for (const auto& entry : container.pseudo->keys) {
            Insert(entry.first, Position::Of(entry.second));
        }
    }
    for (auto& item : items) {
        Position value;
        value.object = std::move(item.second);
        Insert(item.first.substr(1), std::move(value));  // qpdf's "/" off
    }
    return true;
}

const Position* KeyTable::Find(std::string_view name,
                               std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = static_cast<std::size_t>(hash) & mask;
         slots_[slot] != 0; slot = (slot + 1) & mask) {
        const Entry& entry = entries_[slots_[slot] - 1];
        if (entry.hash == hash && entry.key.size() == name.size() &&
            std::memcmp(entry.key.data(), name.data(), name.size()) == 0) {
            return &entry.value;
        }
    }
    return nullptr;
}

ContainerMemory::Entry* ContainerMemory::Slot(const Position& position) {
    if (position.pseudo || !position.object.isInitialized()) return nullptr;
    if (slots_.empty()) slots_.resize(kSlots);
    const auto bits =
        reinterpret_cast<std::uintptr_t>(position.object.getObjectPtr());
    return &slots_[(bits >> 4 ^ bits >> 16) & (kSlots - 1)];
}

namespace {

constexpr std::size_t kLostBits = std::size_t{1} << 18;  // 32 KB

std::size_t LostBit(const void* address) {
    const auto bits = reinterpret_cast<std::uintptr_t>(address);
    return (bits >> 4 ^ bits >> 20) & (kLostBits - 1);
}

}  // namespace

bool ContainerMemory::LostBefore(const void* address) const {
    if (lost_.empty()) return false;
    const std::size_t bit = LostBit(address);
    return (lost_[bit / 64] >> (bit % 64) & 1) != 0;
}

void ContainerMemory::MarkLost(const void* address) {
    if (lost_.empty()) lost_.resize(kLostBits / 64);
    const std::size_t bit = LostBit(address);
    lost_[bit / 64] |= std::uint64_t{1} << (bit % 64);
}

ContainerMemory::Entry* ContainerMemory::Find(const Position& position) {
    Entry* entry = Slot(position);
    if (entry == nullptr) return nullptr;
    const void* address = position.object.getObjectPtr();
    if (entry->container.isInitialized() &&
        entry->container.getObjectPtr() == address) {
        return entry;
    }
    // Only a container that lost its slot is kept apart.
    if (metAgain_.empty() || !LostBefore(address)) return nullptr;
    const auto kept = metAgain_.find(address);
    return kept != metAgain_.end() ? &kept->second : nullptr;
}

ContainerMemory::Entry* ContainerMemory::For(const Position& position) {
    if (Entry* kept = Find(position)) return kept;
    Entry* entry = Slot(position);
    if (entry == nullptr) return nullptr;
    const void* address = position.object.getObjectPtr();
    if (LostBefore(address) && metAgain_.size() < kMostMetAgain) {
        Entry& apart = metAgain_[address];
        apart.container = position.object;
        return &apart;
    }
    if (entry->container.isInitialized()) {
        MarkLost(entry->container.getObjectPtr());
    }
    *entry = Entry();
    entry->container = position.object;
    return entry;
}

void Resolver::Clear() {
    lastLength_ = 0;
    levels_.clear();
    entriesOwner_ = Position();
    entries_.clear();
}

const std::vector<std::pair<std::string, Position>>& Resolver::EntriesOf(
    const Position& container) {
    if (SamePosition(container, entriesOwner_)) return entries_;
    entries_.clear();
    entriesOwner_ = Position();
    QPDFObjectHandle dict;
    if (container.pseudo) {
        for (const auto& entry : container.pseudo->keys) {
            Position value = Position::Of(entry.second);
            if (TypeOf(value) != PDF_TYPE_NOTHING)
                entries_.emplace_back(entry.first, value);
        }
        dict = DictionaryOf(container.pseudo->object);
    } else {
        dict = DictionaryOf(container.object);
    }
    const std::size_t pseudoCount = entries_.size();
    if (dict.isInitialized()) {
        // The entries with their values in one copy, in the order of
        // getKeys(), whose test for a null value (which reads a referenced
        // object) each entry passes here in the same order: a value looked
        // up again by its key cost as much as the rest together.
        for (auto& entry : dict.getDictAsMap()) {
            if (entry.second.isNull()) continue;  // null values left out
            std::string bare = entry.first.substr(1);
            const auto pseudoEnd =
                entries_.begin() + static_cast<std::ptrdiff_t>(pseudoCount);
            const bool shadowed =
                std::any_of(entries_.begin(), pseudoEnd,
                            [&](const auto& e) { return e.first == bare; });
            if (shadowed) continue;
            Position value;
            value.object = std::move(entry.second);
            entries_.emplace_back(std::move(bare), std::move(value));
        }
    }
    // Ascending byte order of the keys; std::string compares as unsigned.
    // qpdf lists a dictionary's keys in that order already (all begin with
    // its "/"): only pseudo keys put before them need the sort.
    if (pseudoCount > 0) {
        std::stable_sort(
            entries_.begin(), entries_.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    entriesOwner_ = container;
    return entries_;
}

long Resolver::LengthAt(const Position& position) {
    if (!position.pseudo) {
        const int type = TypeOf(position, streamTypes_);
        if (type == PDF_TYPE_DICTIONARY || type == PDF_TYPE_STREAM ||
            type == PDF_TYPE_FSTREAM) {
            return static_cast<long>(EntriesOf(position).size());
        }
    }
    return LengthOf(position);
}

Resolver::Outcome Resolver::StepInto(Level& level, Step& step, Position& to) {
    const Position& from = level.position;
    to = Position();
    if (step.kind == Step::Kind::Key) return KeyStep(level, step, to);
    if (from.pseudo && from.pseudo->kind == Node::Kind::PseudoArray) {
        NodePtr element =
            step.tooLarge ? nullptr : from.pseudo->Element(step.index);
        if (!element) return Outcome::OutOfRange;
        to = Position::Of(element);
        return Outcome::Found;
    }
    if (!from.pseudo) {
        QPDFObjectHandle o = from.object;
        const int type = TypeOf(from);
        if (type == PDF_TYPE_ARRAY) {
            const int n = o.getArrayNItems();
            if (step.tooLarge || step.index >= static_cast<std::size_t>(n)) {
                return Outcome::OutOfRange;
            }
            to.object = o.getArrayItem(static_cast<int>(step.index));
            return Outcome::Found;
        }
        if (type != PDF_TYPE_DICTIONARY && type != PDF_TYPE_STREAM &&
            type != PDF_TYPE_FSTREAM) {
            return Outcome::Nowhere;
        }
    }
    const auto& entries = EntriesOf(from);
    if (step.tooLarge || step.index >= entries.size()) {
        return Outcome::OutOfRange;
    }
    to = entries[step.index].second;
    return Outcome::Found;
}

Resolver::Outcome Resolver::KeyStep(Level& level, Step& step, Position& to) {
    const Position& from = level.position;
    if (from.pseudo && from.pseudo->kind != Node::Kind::PseudoDict) {
        return Outcome::Nowhere;
    }
    if (!from.pseudo) {
        const int type = TypeOf(from);
        if (type != PDF_TYPE_DICTIONARY && type != PDF_TYPE_STREAM &&
            type != PDF_TYPE_FSTREAM) {
            return Outcome::Nowhere;
        }
    }
    // A container asked for a few keys is likely asked for many more (an
    // object walk tries a whole key list): from the fourth on, its
    // entries come from a table made once, and kept for the next path
    // that meets the same container.
    if (!level.table && level.keyLookups != UINT_MAX) {
        const ContainerMemory::Entry* kept =
            level.keyLookups == 0 ? containers_.Find(from) : nullptr;
        if (kept != nullptr && kept->table) {
            level.table = kept->table;
        } else if (++level.keyLookups >= 4) {
            auto table = std::make_shared<KeyTable>();
            if (table->Build(from)) {
                level.table = table;
                if (ContainerMemory::Entry* entry = containers_.For(from))
                    entry->table = std::move(table);
            } else {
                level.keyLookups = UINT_MAX;  // too large: never again
            }
        }
    }
    if (level.table) {
        const Position* found = level.table->Find(step.name, step.hash);
        if (found == nullptr) return Outcome::Nowhere;
        // Worked out in the table, whose entries every path through the
        // same container shares: a value's type never changes once read.
        const int type = TypeOf(*found, streamTypes_);
        to = *found;
        return type == PDF_TYPE_NOTHING ? Outcome::Nowhere : Outcome::Found;
    }
    if (from.pseudo) {
        for (const auto& entry : from.pseudo->keys) {
            if (step.name == entry.first) {
                to = Position::Of(entry.second);
                return TypeOf(to, streamTypes_) == PDF_TYPE_NOTHING
                           ? Outcome::Nowhere
                           : Outcome::Found;
            }
        }
    }
    QPDFObjectHandle dict = DictionaryFor(from);
    if (!dict.isInitialized()) return Outcome::Nowhere;
    // hasKey first: getKey would make a null object for a missing key.
    const std::string& key = step.QpdfKey();
    if (!dict.hasKey(key)) return Outcome::Nowhere;
    to.object = dict.getKey(key);
    // A missing key and a null value alike lead nowhere.
    return TypeOf(to, streamTypes_) == PDF_TYPE_NOTHING ? Outcome::Nowhere
                                                        : Outcome::Found;
}

Resolver::Outcome Resolver::Resolve(const std::string& text, std::size_t start,
                                    Position& out) {
    const Position* found = nullptr;
    const Outcome outcome = Resolve(text, start, found);
    if (outcome == Outcome::Found) out = *found;
    return outcome;
}

Resolver::Outcome Resolver::Resolve(const std::string& text, std::size_t start,
                                    const Position*& out) {
    return Resolve(std::string_view(text).substr(start), out);
}

Resolver::Outcome Resolver::Resolve(std::string_view path, const Position*& out,
                                    bool typeOnly) {
    const std::size_t length = path.size();
    const char* data = path.data();

    // The path asked a moment ago, asked again for its value after its
    // type: where the last path landed.
    if (length == lastLength_ && !levels_.empty() &&
        levels_.back().end == length &&
        std::memcmp(data, last_.data(), length) == 0) {
        stepped_ = true;  // as the full walk below leaves it
        out = &levels_.back().position;
        return Outcome::Found;
    }

    // The deepest remembered step whose path text this one shares.
    const std::size_t common =
        CommonPrefix(data, last_.data(), std::min(length, lastLength_));
    std::size_t keep = levels_.size();
    while (keep > 0) {
        const std::size_t end = levels_[keep - 1].end;
        if (end <= common &&
            (end == length || data[end] == '/' || data[end] == '[')) {
            break;
        }
        --keep;
    }
    stepped_ = false;
    // Nothing lies below a boolean, number, name or string: the walk of an
    // object tries a whole key list under each of them. The remembered
    // path and steps stay as they are: they still describe each other.
    if (typeOnly && keep > 0 && levels_[keep - 1].end < length) {
        const int type = levels_[keep - 1].position.type;
        if (type >= PDF_TYPE_BOOLEAN && type <= PDF_TYPE_STRING)
            return Outcome::Nowhere;
    }

    levels_.resize(keep);
    // The new path replaces the old one from where they differ; the
    // buffer only grows.
    if (last_.size() < length) last_.resize(std::max(length, 2 * last_.size()));
    if (length > common) {
        std::memcpy(last_.data() + common, data + common, length - common);
    }
    lastLength_ = length;

    struct ClearOnThrow {
        Resolver* self;
        bool armed = true;
        ~ClearOnThrow() {
            if (armed) self->Clear();
        }
    } guard{this};

    // A path that leads nowhere must still be well-formed to the end to be
    // reported as out of range or missing rather than malformed.
    auto fail = [&](Outcome outcome, std::size_t at) {
        guard.armed = false;
        if (typeOnly) return Outcome::Nowhere;
        failedAt_ = at;
        if (at >= length) return outcome;
        std::size_t rest = at;
        Step scratch;
        ParseResult more;
        while ((more = ParseStep(path, rest, scratch)) == ParseResult::Ok) {
        }
        if (more == ParseResult::Malformed) {
            failedAt_ = std::min(rest + 1, length);
            return Outcome::Malformed;
        }
        return outcome;
    };

    std::size_t pos = 0;
    stepped_ = true;
    if (keep == 0) {
        Position here;
        bool trailerKey = false;
        if (ParseRoot(path, pos, trailerKey, step_) != ParseResult::Ok) {
            failedAt_ = pos;
            guard.armed = false;
            return Outcome::Malformed;
        }
        if (trailerKey) {
            QPDFObjectHandle trailer = roots_.Trailer();
            QPDFObjectHandle value = trailer.isDictionary()
                                         ? trailer.getKey(step_.QpdfKey())
                                         : QPDFObjectHandle();
            if (!Present(value)) return fail(Outcome::Nowhere, pos);
            here.object = value;
        } else {
            NodePtr node = roots_.Pseudo(std::string(step_.name));
            if (!node) return fail(Outcome::Nowhere, pos);
            here = Position::Of(node);
        }
        TypeOf(here, streamTypes_);
        Level root;
        root.end = pos;
        root.position = std::move(here);
        levels_.push_back(std::move(root));
    } else {
        pos = levels_.back().end;
    }

    while (true) {
        const std::size_t stepStart = pos;
        const ParseResult parsed = ParseStep(path, pos, step_);
        if (parsed == ParseResult::End) break;
        if (parsed == ParseResult::Malformed) {
            failedAt_ = std::min(std::max(pos, stepStart + 1), length);
            guard.armed = false;
            return Outcome::Malformed;
        }
        Position next;
        const Outcome outcome = StepInto(levels_.back(), step_, next);
        if (outcome != Outcome::Found) return fail(outcome, pos);
        TypeOf(next, streamTypes_);  // remembered with the position
        Level level;
        level.end = pos;
        level.position = std::move(next);
        levels_.push_back(std::move(level));
    }
    guard.armed = false;
    out = &levels_.back().position;
    return Outcome::Found;
}

}  // namespace pdflib
