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

// Writes the stream's data into `out`: decoded when `decode`, else as
// stored in the file (decrypted, no filter applied). Data past `limit`
// bytes, or after a decoding fault, is left out and `warn` is told why;
// what came before the fault stays in `out`.
void ReadStreamData(QPDFObjectHandle stream, bool decode, std::size_t limit,
                    std::string& out,
                    const std::function<void(const std::string&)>& warn);

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_STREAM_DATA_H
