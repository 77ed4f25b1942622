// capped_sink.h - a qpdf pipeline that collects decoded stream data into a
// string, up to a cap: reading an object stream again for what qpdf does
// not keep (the order of keys, the shape of the page tree) must not let a
// stream that decodes to gigabytes take the memory.
//
// Internal to the library.
#ifndef QUILLON_PDFLIB_CAPPED_SINK_H
#define QUILLON_PDFLIB_CAPPED_SINK_H

#include <qpdf/Pipeline.hh>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace pdflib {

class CappedSink : public Pipeline {
public:
    // What write throws when the data would grow past the cap (qpdf reads
    // it as a failed decode).
    class TooLarge : public std::runtime_error {
    public:
        TooLarge() : std::runtime_error("decoded stream too large") {}
    };

    // Appends to `out`, which must outlive the sink.
    CappedSink(std::string& out, std::size_t cap)
        : Pipeline("capped sink", nullptr), out_(out), cap_(cap) {}
    void write(unsigned char const* data, size_t length) override {
        if (length > cap_ - out_.size()) throw TooLarge();
        out_.append(reinterpret_cast<const char*>(data), length);
    }
    void finish() override {}

private:
    std::string& out_;
    std::size_t cap_;
};

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_CAPPED_SINK_H
