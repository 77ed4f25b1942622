// stream_cache.h - the decoded data of streams read a moment ago. A report
// reaches the same stream along many paths (a font file under every page
// that uses the font, and again under the fonts); each read would decode
// it again. Small streams are kept, most recently used first, within a
// fixed budget of bytes. Of every stream measured, what a report needs
// (length, text or not, cut or not) is kept for the whole run, so that a
// large stream reached along many paths is decoded once: a bomb of a
// quarter gigabyte shared by a thousand pages must not be decoded a
// thousand times.
#ifndef QUILLON_PDFLIB_STREAM_CACHE_H
#define QUILLON_PDFLIB_STREAM_CACHE_H

#include <qpdf/QPDFObjGen.hh>

#include <cstddef>
#include <list>
#include <map>
#include <string>
#include <tuple>

#include "pdflib/stream_data.h"

namespace pdflib {

class StreamCache {
public:
    // A stream of more decoded bytes than this is not kept.
    static constexpr std::size_t kMaxEntryBytes = std::size_t{1} << 20;
    // All kept data together stays within this, in so many entries at
    // most (a look-up goes through them all).
    static constexpr std::size_t kBudgetBytes = std::size_t{4} << 20;
    static constexpr std::size_t kMaxEntries = 64;

    // The data kept for the stream `id` read with these settings, or null.
    const std::string* Find(QPDFObjGen id, bool decode, std::size_t limit);
    // Keeps `data`, read without any fault or warning, dropping the least
    // recently used entries to make room. A caller done with its buffer
    // moves it in; one that goes on with it passes a copy.
    void Keep(QPDFObjGen id, bool decode, std::size_t limit,
              std::string data);

    // The summary kept for the stream, or null; and keeping one.
    const StreamSummary* FindSummary(QPDFObjGen id, bool decode,
                                     std::size_t limit) const;
    void KeepSummary(QPDFObjGen id, bool decode, std::size_t limit,
                     const StreamSummary& summary);

private:
    using SummaryKey = std::tuple<int, int, bool, std::size_t>;
    // One per stream of the file at most: bounded by the file's size.
    std::map<SummaryKey, StreamSummary> summaries_;

    struct Entry {
        QPDFObjGen id;
        bool decode;
        std::size_t limit;
        std::string data;
    };
    std::list<Entry> entries_;  // most recently used first
    std::size_t bytes_ = 0;
};

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_STREAM_CACHE_H
