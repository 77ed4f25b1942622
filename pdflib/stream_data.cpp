#include "pdflib/stream_data.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <qpdf/Pipeline.hh>

#include <stdexcept>

namespace pdflib {

namespace {

bool DecodableFilter(const std::string& name, QPDFObjectHandle parms) {
    static const char* const kDecodable[] = {
        "/FlateDecode",     "/Fl",  "/LZWDecode",     "/LZW",
        "/ASCIIHexDecode",  "/AHx", "/ASCII85Decode", "/A85",
        "/RunLengthDecode", "/RL"};
    for (const char* known : kDecodable) {
        if (name == known) return true;
    }
    if (name == "/Crypt") {
        // Only the identity crypt filter leaves the data as it is.
        if (!parms.isDictionary()) return true;
        QPDFObjectHandle filterName = parms.getKey("/Name");
        return !filterName.isName() || filterName.getName() == "/Identity";
    }
    return false;
}

// Collects the data and stops the decoder, by throwing, once it passes
// the limit; qpdf turns the throw into a failed decode.
class LimitedSink : public Pipeline {
public:
    LimitedSink(std::string& out, std::size_t limit)
        : Pipeline("pdflib limited sink", nullptr), out_(out), limit_(limit) {}
    void write(unsigned char const* data, size_t len) override {
        const std::size_t room = limit_ - out_.size();
        // Grows at most to the limit: a doubling from an odd size near the
        // end would hold the old and the new buffer, close to twice the
        // limit, while decoders hand on pieces of any size.
        const std::size_t needed = out_.size() + std::min(len, room);
        if (needed > out_.capacity()) {
            std::size_t grown = std::max(out_.capacity() * 2, needed);
            if (grown > limit_ / 2) grown = std::max(limit_, needed);
            out_.reserve(grown);
        }
        if (len > room) {
            out_.append(reinterpret_cast<const char*>(data), room);
            overflowed_ = true;
            throw std::length_error("decoded stream data exceeds the limit");
        }
        out_.append(reinterpret_cast<const char*>(data), len);
    }
    void finish() override {}
    bool overflowed() const { return overflowed_; }

private:
    std::string& out_;
    std::size_t limit_;
    bool overflowed_ = false;
};

}  // namespace

bool DecodableFilters(QPDFObjectHandle stream) {
    QPDFObjectHandle dict = stream.getDict();
    if (!dict.hasKey("/Filter")) return true;  // (getKey would make a null)
    QPDFObjectHandle filter = dict.getKey("/Filter");
    QPDFObjectHandle parms = dict.getKey("/DecodeParms");
    if (filter.isNull()) return true;
    if (filter.isName()) {
        return DecodableFilter(filter.getName(),
                               parms.isArray() && parms.getArrayNItems() > 0
                                   ? parms.getArrayItem(0)
                                   : parms);
    }
    if (!filter.isArray()) return false;
    const int n = filter.getArrayNItems();
    for (int i = 0; i < n; ++i) {
        QPDFObjectHandle f = filter.getArrayItem(i);
        if (!f.isName()) return false;
        QPDFObjectHandle p =
            parms.isArray() ? parms.getArrayItem(i) : QPDFObjectHandle();
        if (!DecodableFilter(f.getName(), p)) return false;
    }
    return true;
}

namespace {

// qpdf's predictor decoders hold two rows of the size the parameters give,
// whatever the data: a few bytes asking for 500 million columns would take
// a gigabyte before the first byte is decoded. Rows above this size are
// refused as a decoding fault.
constexpr double kMaxPredictorRow = 16.0 * 1024 * 1024;

double ParameterOr(QPDFObjectHandle parms, const char* key, double fallback) {
    QPDFObjectHandle value = parms.getKey(key);
    return value.isNumber() ? value.getNumericValue() : fallback;
}

// The largest predictor row that the stream's decode parameters ask for.
double LargestPredictorRow(QPDFObjectHandle stream) {
    QPDFObjectHandle dict = stream.getDict();
    if (!dict.hasKey("/DecodeParms")) return 0;
    QPDFObjectHandle parms = dict.getKey("/DecodeParms");
    std::vector<QPDFObjectHandle> all;
    if (parms.isDictionary()) {
        all.push_back(parms);
    } else if (parms.isArray()) {
        all = parms.getArrayAsVector();
    }
    double largest = 0;
    for (QPDFObjectHandle& p : all) {
        if (!p.isDictionary() || ParameterOr(p, "/Predictor", 1) < 2) continue;
        const double row = ParameterOr(p, "/Columns", 1) *
                           ParameterOr(p, "/Colors", 1) *
                           ParameterOr(p, "/BitsPerComponent", 8) / 8;
        largest = std::max(largest, std::fabs(row));
    }
    return largest;
}

}  // namespace

void ReadStreamData(QPDFObjectHandle stream, bool decode, std::size_t limit,
                    std::string& out,
                    const std::function<void(const std::string&)>& warn) {
    out.clear();
    if (decode) {
        double row = 0;
        try {
            row = LargestPredictorRow(stream);
        } catch (const std::exception&) {
        }
        if (!(row <= kMaxPredictorRow)) {  // NaN too
            warn("stream data not decoded: its predictor rows are too long");
            return;
        }
    }
    LimitedSink sink(out, limit);
    bool filtered = false;
    bool ok = false;
    std::string why;
    try {
        ok = stream.pipeStreamData(&sink, &filtered, 0,
                                   decode ? qpdf_dl_specialized : qpdf_dl_none,
                                   true, false);
    } catch (const std::exception& e) {
        // qpdf lets some faults through (reading the raw data, for one).
        why = e.what();
    }
    if (sink.overflowed()) {
        warn("stream data cut at the limit of " + std::to_string(limit) +
             " bytes");
    } else if (!ok) {
        warn("stream data incomplete after a decoding fault" +
             (why.empty() ? std::string() : ": " + why));
    } else if (decode && !filtered) {
        warn("stream filters not applied; the data is as stored");
    }
}

}  // namespace pdflib
