// resolver.h - walks a path over PDF objects and pseudo objects (Node
// trees), remembering the positions of the last path so that a query that
// extends it costs about one step.
#ifndef QUILLON_PDFLIB_RESOLVER_H
#define QUILLON_PDFLIB_RESOLVER_H

#include <qpdf/QPDFObjectHandle.hh>

#include <string>
#include <utility>
#include <vector>

#include "pdflib/node.h"
#include "pdflib/path.h"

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

// Type codes of a query.
enum TypeCode {
    kNothing = 0,
    kBoolean = 1,
    kNumber = 2,
    kName = 3,
    kString = 4,
    kArray = 5,
    kDictionary = 6,
    kStream = 7,
    kFStream = 8
};

int TypeOf(const Position& position);
// Elements of an array or pseudo array; entries of a (stream) dictionary
// or pseudo dictionary; 0 otherwise.
long LengthOf(const Position& position);
// The object number when the position is an indirect object (or a pseudo
// dictionary standing for one); -1 otherwise.
long ObjectNumberOf(const Position& position);
// The stream a position stands for, or an uninitialised handle.
QPDFObjectHandle StreamOf(const Position& position);

class Resolver {
public:
    enum class Outcome { Found, Malformed, OutOfRange, Nowhere };

    explicit Resolver(RootSource& roots) : roots_(roots) {}

    // Resolves the path `text[start...]`. On Found, `out` is where it
    // lands; otherwise FailedStep() tells where it failed. qpdf exceptions
    // from damaged data pass through.
    Outcome Resolve(const std::string& text, std::size_t start, Position& out);
    // The same, pointing `out` at the remembered position (valid until the
    // next call) instead of copying it.
    Outcome Resolve(const std::string& text, std::size_t start,
                    const Position*& out);

    // The path up to and including the step where the last Resolve failed;
    // made only when asked, for an error message.
    std::string FailedStep() const { return last_.substr(0, failedAt_); }

    // Forgets the remembered positions.
    void Clear();

private:
    Outcome StepInto(const Position& from, const Step& step, Position& to);
    const std::vector<std::pair<std::string, Position>>& EntriesOf(
        const Position& container);

    RootSource& roots_;
    std::string last_;                 // the previous path
    std::vector<std::size_t> ends_;    // where each resolved step ends
    std::vector<Position> positions_;  // what each resolved step reached
    Step step_;                        // reused between queries
    std::size_t failedAt_ = 0;         // where the last Resolve failed

    // The sorted entries of the container indexed last, for [i] passes.
    Position entriesOwner_;
    std::vector<std::pair<std::string, Position>> entries_;
};

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_RESOLVER_H
