// stream_data.h - a stream's kind (stream or fstream, from its filter
// names alone) and its data, decoded through a pipeline that stops at a
// size limit, since qpdf itself sets none (a decompression bomb).
#ifndef QUILLON_PDFLIB_STREAM_DATA_H
#define QUILLON_PDFLIB_STREAM_DATA_H

#include <qpdf/QPDFObjectHandle.hh>

#include <cstddef>
#include <functional>
#include <string>

namespace pdflib {

constexpr std::size_t kDefaultStreamLimit = std::size_t{256} << 20;

// True when the filter chain holds only filters this library decodes
// (Flate, LZW, ASCIIHex, ASCII85, RunLength, their abbreviations, an
// identity Crypt filter) or none at all.
bool DecodableFilters(QPDFObjectHandle stream);

// What a reader of a stream's data needs to know without holding it.
struct StreamSummary {
    std::size_t length = 0;  // bytes read, at most the limit
    bool cut = false;        // the data went on past the limit
    // The limit was the rest of the run's decoding budget (see Document),
    // lower than the one asked for.
    bool overBudget = false;
    // Non-empty well-formed UTF-8, a leading byte order mark aside.
    bool text = false;
};

// Checks bytes for well-formed UTF-8 as they come, in pieces of any size:
// no overlong form, surrogate or value past U+10FFFF.
class Utf8Check {
public:
    void Feed(const unsigned char* data, std::size_t size);
    // True when everything fed so far is well-formed and complete.
    bool WellFormed() const { return ok_ && need_ == 0; }

private:
    bool ok_ = true;
    int need_ = 0;  // continuation bytes still due
    unsigned char low_ = 0x80;
    unsigned char high_ = 0xBF;
};

// The summary of data held whole (never cut).
StreamSummary SummarizeBytes(const std::string& data);

// Reads the stream as ReadStreamData does, but holds only its first `keep`
// bytes in `out` (all of them when they fit: then out.size() equals
// summary.length), so that a stream of any size is measured in little
// memory.
void SummarizeStreamData(QPDFObjectHandle stream, bool decode,
                         std::size_t limit, std::size_t keep, std::string& out,
                         StreamSummary& summary,
                         const std::function<void(const std::string&)>& warn);

// Writes the stream's data into `out`: decoded when `decode`, else as
// stored in the file (decrypted, no filter applied). Data past `limit`
// bytes, or after a decoding fault, is left out and `warn` is told why;
// what came before the fault stays in `out`.
void ReadStreamData(QPDFObjectHandle stream, bool decode, std::size_t limit,
                    std::string& out,
                    const std::function<void(const std::string&)>& warn);

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_STREAM_DATA_H
