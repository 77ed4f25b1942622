/*
 * Answers queries about a Document: each parses its prefixes with the path functions, resolves the
 * path through doc.resolver(), then reads the object found through qpdf. QueryNumber, QueryString,
 * QueryStream and QueryStreamInfo use OnDamage to turn qpdf's damage exceptions into a runtime
 * error that names the path. QueryType, QueryKeys and QueryNumbers answer nothing, -1 or 0 on
 * damaged data instead. A position reached by pointer lives in the resolver, so each query
 * finishes with it before resolving again. Stream data and summaries go through the document's
 * stream cache.
 */
#include "pdflib/queries.h"

#include <qpdf/QPDFExc.hh>

#include <new>
#include <utility>

#include "pdflib/damage.h"
#include "pdflib/errors.h"
#include "pdflib/pdflib.h"
#include "pdflib/stream_data.h"
#include "pdflib/text.h"

namespace pdflib {

namespace {

const char* TypeName(int type) {
    static const char* const kNames[] = {"nothing",    "boolean", "number",
                                         "name",       "string",  "array",
                                         "dictionary", "stream",  "fstream"};
    // A type outside 0 to 8 gives "unknown" rather than reading past the table.
    return type >= 0 && type <= 8 ? kNames[type] : "unknown";
}

// Runs `work`, turning what qpdf throws on damaged data into a runtime
// error that names the path.
template <class Work>
auto OnDamage(std::string_view query, Work&& work) -> decltype(work()) {
    try {
        return work();
    } catch (const std::exception& e) {
        // Exceptions that IsDamage does not accept, such as out of memory, pass through unchanged.
        if (!IsDamage(e)) throw;
        Raise(PDF_RuntimeError, PDF_E_DAMAGED_DATA,
              "Damaged data at the path " + Quote(std::string(query)) + ": " +
                  e.what());
    }
}

[[noreturn]] void LeadsNowhere(Resolver::Outcome outcome,
                               std::string_view queryText,
                               const Resolver& resolver) {
    const std::string query(queryText);
    const std::string failedStep = resolver.FailedStep();
    // Malformed and OutOfRange get their own error types; every other outcome that is not Found is
    // reported as leading to no object.
    switch (outcome) {
        case Resolver::Outcome::Malformed:
            Raise(
                PDF_SyntaxError, PDF_E_PATH_SYNTAX,
                "Malformed path " + Quote(query) + " at " + Quote(failedStep));
        case Resolver::Outcome::OutOfRange:
            Raise(PDF_IndexError, PDF_E_PATH_RANGE,
                  "Index out of range in the path " + Quote(query) + " at " +
                      Quote(failedStep));
        default:
            Raise(PDF_ValueError, PDF_E_PATH_NOTHING,
                  "The path " + Quote(query) + " leads to no object (at " +
                      Quote(failedStep) + ")");
    }
}

[[noreturn]] void WrongType(std::string_view query, int type,
                            const char* wanted) {
    Raise(PDF_TypeError, PDF_E_WRONG_TYPE,
          "The object at " + Quote(std::string(query)) + " is " +
              (type == PDF_TYPE_NOTHING ? std::string("null")
                                        : std::string("a ") + TypeName(type)) +
              ", not " + wanted);
}

// Resolves the path of a value query; raises where it leads nowhere.
Position Required(Document& doc, const std::string& query, std::size_t start) {
    // A copy, unlike the position RequiredAt returns, stays valid across later resolves.
    Position position;
    const Resolver::Outcome outcome = OnDamage(
        query, [&] { return doc.resolver().Resolve(query, start, position); });
    if (outcome != Resolver::Outcome::Found) {
        LeadsNowhere(outcome, query, doc.resolver());
    }
    return position;
}

// The same, leaving the position where the resolver keeps it (valid
// until the next resolve) instead of copying it.
const Position& RequiredAt(Document& doc, std::string_view query,
                           std::size_t start) {
    const Position* found = nullptr;
    const Resolver::Outcome outcome = OnDamage(query, [&] {
        return doc.resolver().Resolve(query.substr(start), found);
    });
    if (outcome != Resolver::Outcome::Found) {
        LeadsNowhere(outcome, query, doc.resolver());
    }
    return *found;
}

}  // namespace

int QueryType(Document& doc, std::string_view query) {
    const Query q = ParseQueryMode(query, 0);
    try {
        const Position* found = nullptr;
        // QueryType does not strip "type:": QueryNumber removes it before calling here.
        const Resolver::Outcome outcome =
            doc.resolver().Resolve(query.substr(q.pathStart), found, true);
        if (outcome != Resolver::Outcome::Found) return PDF_TYPE_NOTHING;
        // A "length:" or "pcosid:" query always yields a number, so for "length:/Root/Pages/Kids"
        // this gives PDF_TYPE_NUMBER, not array.
        if (q.mode != Query::Mode::Value) return PDF_TYPE_NUMBER;
        return TypeOf(*found);
    } catch (const std::exception& e) {
        if (!IsDamage(e)) throw;
        return PDF_TYPE_NOTHING;  // damaged data: nothing there to show
    }
}

int QueryKeys(Document& doc, std::string_view path, std::string& out) {
    out.clear();
    const Position* found = nullptr;
    try {
        Resolver& resolver = doc.resolver();
        // Returns 0 with `out` empty when the path leads nowhere or ends at something other than a
        // dictionary or stream.
        if (resolver.Resolve(path, found, true) != Resolver::Outcome::Found) {
            return 0;
        }
        const int type = TypeOf(*found);
        if (type != PDF_TYPE_DICTIONARY && type != PDF_TYPE_STREAM &&
            type != PDF_TYPE_FSTREAM) {
            return 0;
        }
        // A container met under another path a moment ago (a shared
        // resource dictionary under each page) was listed then.
        ContainerMemory& memory = resolver.containers();
        if (const ContainerMemory::Entry* kept = memory.Find(*found)) {
            if (kept->listed) {
                out = kept->steps;
                return kept->count;
            }
        }
        const int count = ListKeys(*found, out);
        // For may give no entry, and then this listing is simply not remembered.
        if (ContainerMemory::Entry* entry = memory.For(*found)) {
            entry->listed = true;
            entry->count = count;
            entry->steps = out;
        }
        return count;
    } catch (const std::exception& e) {
        if (!IsDamage(e)) throw;
        // Damaged data: the caller cannot be told which keys lead
        // somewhere, and must ask them one by one.
        out.clear();
        // -1 tells this case apart from a container that has no keys, which gives 0.
        return -1;
    }
}

namespace {

// A number object's value as every number query gives it: an integer
// converted exactly, a real as qpdf reads it.
double NumberOf(QPDFObjectHandle number) {
    if (number.isInteger()) return static_cast<double>(number.getIntValue());
    return number.getNumericValue();
}

}  // namespace

// Fills two parallel vectors, one slot per array element. For [1 /A 2.5 5 0 R] the values are {1,
// 0, 2.5, 0} and the flags {1, 0, 1, 0}, and the result is 4.
int QueryNumbers(Document& doc, std::string_view path,
                 std::vector<double>& values,
                 std::vector<unsigned char>& numbers) {
    values.clear();
    numbers.clear();
    const Position* found = nullptr;
    try {
        if (doc.resolver().Resolve(path, found, true) !=
            Resolver::Outcome::Found) {
            return 0;
        }
        // A pseudo array's elements are made when asked for.
        if (found->pseudo || TypeOf(*found) != PDF_TYPE_ARRAY) return 0;
        QPDFObjectHandle array = found->object;
        const int count = array.getArrayNItems();
        // An empty array leaves both vectors empty.
        if (count <= 0) return 0;
        values.assign(static_cast<std::size_t>(count), 0.0);
        numbers.assign(static_cast<std::size_t>(count), 0);
        for (int i = 0; i < count; ++i) {
            // A reference is not followed: reading its object is the
            // caller's question.
            QPDFObjectHandle item = array.getArrayItem(i);
            if (item.isIndirect()) continue;
            if (!item.isNumber()) continue;
            const std::size_t at = static_cast<std::size_t>(i);
            values[at] = NumberOf(item);
            numbers[at] = 1;
        }
        return count;
    } catch (const std::exception& e) {
        if (!IsDamage(e)) throw;
        values.clear();
        numbers.clear();
        return 0;
    }
}

double QueryNumber(Document& doc, std::string_view query) {
    const Query q = ParseQueryPrefix(query);
    // The remainder may still carry "length:" or "pcosid:", which QueryType parses itself.
    if (q.typeOnly) return QueryType(doc, query.substr(5));
    if (q.mode != Query::Mode::Value) {
        const Position* found = nullptr;
        const Resolver::Outcome outcome = OnDamage(query, [&] {
            return doc.resolver().Resolve(query.substr(q.pathStart), found);
        });
        // Only a malformed path raises here; a path that leads nowhere gives 0 for a length and -1
        // for an object number.
        if (outcome == Resolver::Outcome::Malformed) {
            LeadsNowhere(outcome, query, doc.resolver());
        }
        if (outcome != Resolver::Outcome::Found) {
            return q.mode == Query::Mode::Length ? 0.0 : -1.0;
        }
        if (q.mode == Query::Mode::Length) {
            return static_cast<double>(
                OnDamage(query, [&] { return doc.resolver().LengthAt(*found); }));
        }
        return static_cast<double>(ObjectNumberOf(*found));
    }
    // `at` lives in the resolver and is used before anything resolves again.
    const Position& at = RequiredAt(doc, query, q.pathStart);
    return OnDamage(query, [&]() -> double {
        const int type = TypeOf(at);
        QPDFObjectHandle o = at.object;
        // A boolean reads as 1 or 0, so a number query also accepts booleans.
        if (type == PDF_TYPE_BOOLEAN) return o.getBoolValue() ? 1.0 : 0.0;
        if (type != PDF_TYPE_NUMBER) WrongType(query, type, "a number");
        return NumberOf(o);
    });
}

std::string QueryString(Document& doc, const std::string& query) {
    const Query q = ParseQueryPrefix(query);
    if (q.typeOnly || q.mode != Query::Mode::Value) {
        // Prefixed queries give numbers, so their text is QueryNumber's result formatted by
        // ShortestDecimal.
        return ShortestDecimal(QueryNumber(doc, query));
    }
    const Position& at = RequiredAt(doc, query, q.pathStart);
    return OnDamage(query, [&]() -> std::string {
        const int type = TypeOf(at);
        QPDFObjectHandle o = at.object;
        switch (type) {
            case PDF_TYPE_NAME:
                // substr(1) drops the "/" that qpdf keeps at the start of a name.
                return NameToUtf8(o.getName().substr(1));
            case PDF_TYPE_STRING:
                return DecodeTextString(o.getStringValue());
            case PDF_TYPE_BOOLEAN:
                return o.getBoolValue() ? "true" : "false";
            case PDF_TYPE_NUMBER:
                // Integers go through to_string so that large values keep every digit a double
                // could lose.
                return o.isInteger() ? std::to_string(o.getIntValue())
                                     : ShortestDecimal(o.getNumericValue());
            default:
                WrongType(query, type, "a name, string, boolean or number");
        }
    });
}

// Returns the document's shared stream buffer, which the next QueryStream overwrites.
const std::string& QueryStream(Document& doc, const std::string& query,
                               std::size_t limit) {
    const Query q = ParseQueryPrefix(query);
    std::string& buffer = doc.streamBuffer();
    if (q.typeOnly || q.mode != Query::Mode::Value) {
        // A prefixed query names a number, never a stream, so it is always the wrong type here.
        WrongType(query, PDF_TYPE_NUMBER, "a stream");
    }
    Position position = Required(doc, query, q.pathStart);
    OnDamage(query, [&] {
        const int type = TypeOf(position);
        if (type != PDF_TYPE_STREAM && type != PDF_TYPE_FSTREAM)
            WrongType(query, type, "a stream");
        Log& log = doc.log();
        QPDFObjectHandle stream = StreamOf(position);
        const bool decode = type == PDF_TYPE_STREAM;
        const QPDFObjGen id = stream.getObjGen();
        StreamCache& cache = doc.streamCache();
        // A cache hit copies the kept bytes and skips both decoding and the Decoded count.
        if (const std::string* kept = cache.Find(id, decode, limit)) {
            buffer = *kept;
            return 0;
        }
        // `warned` starts true when qpdf has already warned about this file, so nothing read after
        // any qpdf warning is cached. It is checked again after reading, because warnings may also
        // come through qpdf rather than the callback.
        bool warned = doc.pdf().anyWarnings();
        // The allowance may be below `limit`, and data read under a smaller allowance is not kept
        // for that limit.
        const std::size_t allowed = doc.DecodeAllowance(limit);
        ReadStreamData(stream, decode, allowed, buffer,
                       [&](const std::string& why) {
                           warned = true;
                           log.Write("warning: " + Quote(query) + ": " + why);
                           doc.Warn("object " + std::to_string(id.getObj()) +
                                        " " + std::to_string(id.getGen()),
                                    -1, why);
                       });
        doc.Decoded(buffer.size());
        // Data that came with a warning is read again next time, so that
        // each read logs it.
        if (allowed == limit && !warned && !doc.pdf().anyWarnings() && stream.isIndirect()) {
            // A direct stream has no object number of its own to key the cache by.
            cache.Keep(id, decode, limit, buffer);
        }
        return 0;
    });
    return buffer;
}

// Answers from the summary cache, else summarizes kept data, else reads the stream afresh, holding
// at most kMaxEntryBytes of it.
StreamSummary QueryStreamInfo(Document& doc, const std::string& query,
                              std::size_t limit) {
    const Query q = ParseQueryPrefix(query);
    if (q.typeOnly || q.mode != Query::Mode::Value) {
        // As in QueryStream, a prefixed query names a number.
        WrongType(query, PDF_TYPE_NUMBER, "a stream");
    }
    Position position = Required(doc, query, q.pathStart);
    return OnDamage(query, [&]() -> StreamSummary {
        const int type = TypeOf(position);
        if (type != PDF_TYPE_STREAM && type != PDF_TYPE_FSTREAM)
            WrongType(query, type, "a stream");
        QPDFObjectHandle stream = StreamOf(position);
        const bool decode = type == PDF_TYPE_STREAM;
        const QPDFObjGen id = stream.getObjGen();
        StreamCache& cache = doc.streamCache();
        if (const StreamSummary* known = cache.FindSummary(id, decode, limit)) {
            return *known;
        }
        StreamSummary summary;
        if (const std::string* kept = cache.Find(id, decode, limit)) {
            // Read whole a moment ago, without a fault.
            summary = SummarizeBytes(*kept);
        } else {
            // Not the stream buffer, which the caller may still hold.
            std::string buffer;
            bool warned = doc.pdf().anyWarnings();
            Log& log = doc.log();
            // Only what the data cache could keep is held; beyond it the
            // data is counted and checked as it passes.
            const std::size_t allowed = doc.DecodeAllowance(limit);
            SummarizeStreamData(
                stream, decode, allowed, StreamCache::kMaxEntryBytes, buffer,
                summary, [&](const std::string& why) {
                    warned = true;
                    log.Write("warning: " + Quote(query) + ": " + why);
                });
            doc.Decoded(summary.length);
            // The summary is over budget only when the cut came from a reduced allowance, not from
            // the caller's own limit.
            summary.overBudget = summary.cut && allowed < limit;
            // The buffer holds the whole stream only when nothing beyond kMaxEntryBytes or the
            // allowance was counted past it.
            const bool whole = buffer.size() == summary.length;
            if (whole && !summary.overBudget && !warned && !doc.pdf().anyWarnings() &&
                stream.isIndirect()) {
                // The buffer is done with: the cache takes it.
                cache.Keep(id, decode, limit, std::move(buffer));
            }
        }
        // Unlike the data, the summary is kept even after warnings or a budget cut, so later
        // summary queries for it return the kept result without reading the stream again.
        if (stream.isIndirect()) cache.KeepSummary(id, decode, limit, summary);
        return summary;
    });
}

}  // namespace pdflib
