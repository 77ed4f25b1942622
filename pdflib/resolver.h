// resolver.h - walks a path over PDF objects and pseudo objects (Node
// trees), remembering the positions of the last path so that a query that
// extends it costs about one step.
#ifndef QUILLON_PDFLIB_RESOLVER_H
#define QUILLON_PDFLIB_RESOLVER_H

#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "pdflib/node.h"
#include "pdflib/path.h"
#include "pdflib/pdflib.h"

namespace pdflib {

// Where a path lands: a pseudo object (`pseudo` set; a pseudo dictionary or
// array), or the PDF object `object`.
struct Position {
    NodePtr pseudo;
    QPDFObjectHandle object;
    // The type code, worked out once: a remembered position answers its
    // type and serves further steps without asking qpdf again.
    mutable int type = -1;

    static Position Of(const NodePtr& node);
};

// What the resolver asks of the document: the trailer and the pseudo
// objects by name (null when there is none of that name).
class RootSource {
public:
    virtual ~RootSource() = default;
    virtual QPDFObjectHandle Trailer() = 0;
    virtual NodePtr Pseudo(const std::string& name) = 0;
};

// Whether each stream met so far is one the library decodes (a type of
// PDF_TYPE_STREAM) or not (PDF_TYPE_FSTREAM), by object number: a stream
// named in many containers is reached through a new position in each, and
// its filters never change once qpdf has read it.
class StreamTypes {
public:
    // The type kept for `stream`, an indirect stream, or -1.
    int Find(QPDFObjGen stream) const;
    // Keeps it, up to kMost streams.
    void Keep(QPDFObjGen stream, int type);

private:
    static constexpr std::size_t kMost = std::size_t{1} << 16;
    static std::uint64_t Key(QPDFObjGen stream) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(
                   stream.getObj()))
                   << 32 |
               static_cast<std::uint32_t>(stream.getGen());
    }
    std::unordered_map<std::uint64_t, int> types_;
};

// TypeOf answers one of the PDF_TYPE_* codes of pdflib.h; the second form
// asks `streams` first for a stream's (and keeps it there).
int TypeOf(const Position& position);
int TypeOf(const Position& position, StreamTypes& streams);
// Elements of an array or pseudo array; entries of a (stream) dictionary
// or pseudo dictionary; 0 otherwise.
long LengthOf(const Position& position);
// The object number when the position is an indirect object (or a pseudo
// dictionary standing for one); -1 otherwise.
long ObjectNumberOf(const Position& position);
// The stream a position stands for, or an uninitialised handle.
QPDFObjectHandle StreamOf(const Position& position);

// Appends to `out`, as path steps ("/Type/Font"), the keys under which a
// "/key" step from `container` may find an object, and returns their
// number: pseudo keys first (a pseudo key shadows a real one of the same
// name), then the dictionary's own in ascending byte order. A key whose
// value is a direct null is left out; one whose value is an indirect
// object is listed without reading that object, which may turn out to be
// missing. '#', '/', '[' and NUL bytes of a key are written as "#xx", so
// that each step reads back as its key. Anything but a dictionary, stream
// or pseudo dictionary holds no keys.
int ListKeys(const Position& container, std::string& out);

// The entries of one dictionary (or pseudo dictionary) by key, for a
// container that is asked for many keys in a row: a hash table, so that a
// look-up costs one pass over the key instead of qpdf's checks and map
// search, twice for a hit.
class KeyTable {
public:
    // False when the container has too many entries to be worth copying;
    // the table is then empty and must not be used.
    bool Build(const Position& container);
    // The value under the key `name` (without qpdf's leading "/"), whose
    // KeyHash is `hash`; null when there is none.
    const Position* Find(std::string_view name, std::uint64_t hash) const;

private:
    struct Entry {
        std::uint64_t hash;
        std::string key;  // without the leading "/"
        Position value;
    };
    void Insert(std::string key, Position value);

    std::vector<Entry> entries_;
    std::vector<std::uint32_t> slots_;  // entry index + 1; 0 is free
};

// What the walk asks again of a container that it meets under many paths
// (a resource dictionary shared by every page, a font shared by every
// resource dictionary): its key listing and its key table, kept by the
// container's identity, up to kSlots at a time. A container met again
// after another took its slot (a widget's appearance stream, under its
// field, among the document's forms and under its page) is kept apart from
// then on, up to kMostMetAgain of them. The entries of a dictionary or
// stream that qpdf has read never change, so what is kept is what asking
// again would give. Pseudo objects are made anew for each path and are
// not kept.
class ContainerMemory {
public:
    struct Entry {
        QPDFObjectHandle container;  // held, so that its address is not
                                     // reused for another object
        bool listed = false;         // steps and count are ListKeys'
        int count = 0;
        std::string steps;
        std::shared_ptr<const KeyTable> table;
    };
    // The entry kept for the PDF object at `position`, or null (always
    // for a pseudo object). Valid until the next call of For.
    Entry* Find(const Position& position);
    // The same, made empty when none is kept (another container may lose
    // its entry); null for a pseudo object.
    Entry* For(const Position& position);

    static constexpr std::size_t kSlots = 1024;
    static constexpr std::size_t kMostMetAgain = 4096;

private:
    Entry* Slot(const Position& position);
    // Whether a container at this address lost its slot before: a bit
    // stands for many addresses, so another container may pass for one
    // that did, and is then kept apart too.
    bool LostBefore(const void* address) const;
    void MarkLost(const void* address);
    std::vector<Entry> slots_;
    std::vector<std::uint64_t> lost_;
    // Node-based: an entry stays where it is while others are added.
    std::unordered_map<const void*, Entry> metAgain_;
};

class Resolver {
public:
    enum class Outcome { Found, Malformed, OutOfRange, Nowhere };

    explicit Resolver(RootSource& roots) : roots_(roots) {}

    // Resolves `path`. On Found, `out` points at where it lands (valid
    // until the next call); otherwise FailedStep() tells where it failed.
    // With `typeOnly` the caller needs only whether the path leads
    // somewhere: a failure is then reported as Nowhere, whatever its kind,
    // and FailedStep() is not kept. qpdf exceptions from damaged data pass
    // through.
    Outcome Resolve(std::string_view path, const Position*& out,
                    bool typeOnly = false);
    // The path `text[start...]`, copying the position into `out`.
    Outcome Resolve(const std::string& text, std::size_t start, Position& out);
    Outcome Resolve(const std::string& text, std::size_t start,
                    const Position*& out);

    // The path up to and including the step where the last Resolve failed;
    // made only when asked, for an error message.
    std::string FailedStep() const {
        return std::string(last_.data(), std::min(failedAt_, lastLength_));
    }

    // Whether the last Resolve read any object (and so may have made qpdf
    // warn); false when remembered positions answered it all.
    bool Stepped() const { return stepped_; }

    // Forgets the remembered positions.
    void Clear();

    // The key listings and key tables of containers met before.
    ContainerMemory& containers() { return containers_; }

    // LengthOf(position); a dictionary or stream is counted through the
    // entries that the index steps after it take ([0], [1], ...), made
    // once for both.
    long LengthAt(const Position& position);

private:
    // One resolved step of the previous path.
    struct Level {
        std::size_t end = 0;  // where the step ends in the path text
        Position position;    // what it reached
        unsigned keyLookups = 0;
        // Made once keys are asked often, or found in containers_.
        std::shared_ptr<const KeyTable> table;
    };

    Outcome StepInto(Level& from, Step& step, Position& to);
    Outcome KeyStep(Level& from, Step& step, Position& to);
    const std::vector<std::pair<std::string, Position>>& EntriesOf(
        const Position& container);

    RootSource& roots_;
    std::vector<char> last_;      // the previous path: its first
    std::size_t lastLength_ = 0;  // lastLength_ bytes
    std::vector<Level> levels_;   // its resolved steps, root first
    Step step_;                   // reused between queries
    std::size_t failedAt_ = 0;    // where the last Resolve failed
    bool stepped_ = false;
    ContainerMemory containers_;
    StreamTypes streamTypes_;

    // The sorted entries of the container indexed last, for [i] passes.
    Position entriesOwner_;
    std::vector<std::pair<std::string, Position>> entries_;
};

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_RESOLVER_H
