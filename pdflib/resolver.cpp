#include "pdflib/resolver.h"

#include <algorithm>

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

int ComputeType(const Position& position) {
    if (position.pseudo) {
        if (position.pseudo->kind == Node::Kind::PseudoArray) return kArray;
        QPDFObjectHandle base = position.pseudo->object;
        if (base.isInitialized() && base.isStream()) {
            return DecodableFilters(base) ? kStream : kFStream;
        }
        return kDictionary;
    }
    QPDFObjectHandle o = position.object;
    if (!o.isInitialized()) return kNothing;
    switch (o.getTypeCode()) {
        case ot_boolean:
            return kBoolean;
        case ot_integer:
        case ot_real:
            return kNumber;
        case ot_name:
            return kName;
        case ot_string:
            return kString;
        case ot_array:
            return kArray;
        case ot_dictionary:
            return kDictionary;
        case ot_stream:
            return DecodableFilters(o) ? kStream : kFStream;
        default:
            return kNothing;
    }
}

}  // namespace

int TypeOf(const Position& position) {
    if (position.type < 0) position.type = ComputeType(position);
    return position.type;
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
        if (type == kStream || type == kFStream) return base.getDict();
        return base.isDictionary() ? base : QPDFObjectHandle();
    }
    if (type == kDictionary) return position.object;
    if (type == kStream || type == kFStream) {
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
            if (TypeOf(Position::Of(entry.second)) != kNothing) ++count;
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

void Resolver::Clear() {
    last_.clear();
    ends_.clear();
    positions_.clear();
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
            if (TypeOf(value) != kNothing)
                entries_.emplace_back(entry.first, value);
        }
        dict = DictionaryOf(container.pseudo->object);
    } else {
        dict = DictionaryOf(container.object);
    }
    const std::size_t pseudoCount = entries_.size();
    if (dict.isInitialized()) {
        for (const std::string& key : dict.getKeys()) {  // null values left out
            std::string bare = key.substr(1);
            const auto pseudoEnd =
                entries_.begin() + static_cast<std::ptrdiff_t>(pseudoCount);
            const bool shadowed =
                std::any_of(entries_.begin(), pseudoEnd,
                            [&](const auto& e) { return e.first == bare; });
            if (shadowed) continue;
            Position value;
            value.object = dict.getKey(key);
            entries_.emplace_back(std::move(bare), std::move(value));
        }
    }
    // Ascending byte order of the keys; std::string compares as unsigned.
    std::stable_sort(
        entries_.begin(), entries_.end(),
        [](const auto& a, const auto& b) { return a.first < b.first; });
    entriesOwner_ = container;
    return entries_;
}

Resolver::Outcome Resolver::StepInto(const Position& from, const Step& step,
                                     Position& to) {
    to = Position();
    if (step.kind == Step::Kind::Index) {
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
            if (type == kArray) {
                const int n = o.getArrayNItems();
                if (step.tooLarge ||
                    step.index >= static_cast<std::size_t>(n)) {
                    return Outcome::OutOfRange;
                }
                to.object = o.getArrayItem(static_cast<int>(step.index));
                return Outcome::Found;
            }
            if (type != kDictionary && type != kStream && type != kFStream) {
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

    if (from.pseudo) {
        if (from.pseudo->kind != Node::Kind::PseudoDict)
            return Outcome::Nowhere;
        for (const auto& entry : from.pseudo->keys) {
            if (step.key.compare(1, std::string::npos, entry.first) == 0) {
                to = Position::Of(entry.second);
                return TypeOf(to) == kNothing ? Outcome::Nowhere
                                              : Outcome::Found;
            }
        }
    }
    QPDFObjectHandle dict = DictionaryFor(from);
    if (!dict.isInitialized()) return Outcome::Nowhere;
    // hasKey first: getKey would make a null object for a missing key.
    if (!dict.hasKey(step.key)) return Outcome::Nowhere;
    to.object = dict.getKey(step.key);
    // A missing key and a null value alike lead nowhere.
    return TypeOf(to) == kNothing ? Outcome::Nowhere : Outcome::Found;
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
    const std::size_t length = text.size() - start;
    const char* path = text.data() + start;

    // The deepest remembered step whose path text this one shares.
    std::size_t common = 0;
    const std::size_t most = std::min(length, last_.size());
    while (common < most && path[common] == last_[common]) ++common;
    std::size_t keep = ends_.size();
    while (keep > 0) {
        const std::size_t end = ends_[keep - 1];
        if (end <= common &&
            (end == length || path[end] == '/' || path[end] == '[')) {
            break;
        }
        --keep;
    }
    ends_.resize(keep);
    positions_.resize(keep);
    last_.assign(path, length);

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
        failedAt_ = at;
        if (at >= last_.size()) return outcome;
        std::size_t rest = at;
        Step scratch;
        ParseResult more;
        while ((more = ParseStep(last_, rest, scratch)) == ParseResult::Ok) {
        }
        if (more == ParseResult::Malformed) {
            failedAt_ = std::min(rest + 1, last_.size());
            return Outcome::Malformed;
        }
        return outcome;
    };

    std::size_t pos = 0;
    if (keep == 0) {
        Position here;
        bool trailerKey = false;
        if (ParseRoot(last_, pos, trailerKey, step_) != ParseResult::Ok) {
            failedAt_ = pos;
            guard.armed = false;
            return Outcome::Malformed;
        }
        if (trailerKey) {
            QPDFObjectHandle trailer = roots_.Trailer();
            QPDFObjectHandle value = trailer.isDictionary()
                                         ? trailer.getKey(step_.key)
                                         : QPDFObjectHandle();
            if (!Present(value)) return fail(Outcome::Nowhere, pos);
            here.object = value;
        } else {
            NodePtr node = roots_.Pseudo(step_.key.substr(1));
            if (!node) return fail(Outcome::Nowhere, pos);
            here = Position::Of(node);
        }
        TypeOf(here);
        ends_.push_back(pos);
        positions_.push_back(std::move(here));
    } else {
        pos = ends_.back();
    }

    while (true) {
        const std::size_t stepStart = pos;
        const ParseResult parsed = ParseStep(last_, pos, step_);
        if (parsed == ParseResult::End) break;
        if (parsed == ParseResult::Malformed) {
            failedAt_ = std::min(std::max(pos, stepStart + 1), last_.size());
            guard.armed = false;
            return Outcome::Malformed;
        }
        Position next;
        const Outcome outcome = StepInto(positions_.back(), step_, next);
        if (outcome != Outcome::Found) return fail(outcome, pos);
        TypeOf(next);  // remembered with the position
        ends_.push_back(pos);
        positions_.push_back(std::move(next));
    }
    guard.armed = false;
    out = &positions_.back();
    return Outcome::Found;
}

}  // namespace pdflib
