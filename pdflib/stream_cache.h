// stream_cache.h - the decoded data of streams read a moment ago. A report
// reaches the same stream along many paths (a font file under every page
// that uses the font, and again under the fonts); each read would decode
// it again. Small streams are kept, most recently used first, within a
// fixed budget of bytes.
#ifndef QUILLON_PDFLIB_STREAM_CACHE_H
#define QUILLON_PDFLIB_STREAM_CACHE_H

#include <qpdf/QPDFObjGen.hh>

#include <cstddef>
#include <list>
#include <string>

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
    // Keeps a copy of `data`, read without any fault or warning, dropping
    // the least recently used entries to make room.
    void Keep(QPDFObjGen id, bool decode, std::size_t limit,
              const std::string& data);

private:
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
