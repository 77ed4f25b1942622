#include "pdflib/stream_data.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <qpdf/Pipeline.hh>

#include <new>
#include <stdexcept>

#include "pdflib/damage.h"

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

// Collects the data (its first `keep` bytes: past them it only counts and
// checks them) and stops the decoder, by throwing, once it passes the
// limit; qpdf turns the throw into a failed decode.
class LimitedSink : public Pipeline {
public:
    LimitedSink(std::string& out, std::size_t limit, std::size_t keep)
        : Pipeline("pdflib limited sink", nullptr),
          out_(out),
          limit_(limit),
          keep_(std::min(keep, limit)) {}
    void write(unsigned char const* data, size_t len) override {
        const std::size_t room = limit_ - count_;
        const std::size_t taken = std::min(len, room);
        try {
            Keep(data, taken);
        } catch (const std::bad_alloc&) {
            // qpdf takes any throw from a pipeline for a failed decode: the
            // reader asks outOfMemory() to tell it apart.
            outOfMemory_ = true;
            throw;
        }
        check_.Feed(data, taken);
        count_ += taken;
        if (len > room) {
            overflowed_ = true;
            throw std::length_error("decoded stream data exceeds the limit");
        }
    }
    void finish() override {}
    bool overflowed() const { return overflowed_; }
    bool outOfMemory() const { return outOfMemory_; }
    std::size_t count() const { return count_; }
    bool wellFormed() const { return check_.WellFormed(); }

private:
    void Keep(unsigned char const* data, std::size_t len) {
        const std::size_t taken = std::min(len, keep_ - out_.size());
        if (taken == 0) return;
        // Grows at most to what is kept: a doubling from an odd size near
        // the end would hold the old and the new buffer, close to twice the
        // limit, while decoders hand on pieces of any size.
        const std::size_t needed = out_.size() + taken;
        if (needed > out_.capacity()) {
            std::size_t grown = std::max(out_.capacity() * 2, needed);
            if (grown > keep_ / 2) grown = std::max(keep_, needed);
            out_.reserve(grown);
        }
        out_.append(reinterpret_cast<const char*>(data), taken);
    }

    std::string& out_;
    std::size_t limit_;
    std::size_t keep_;
    std::size_t count_ = 0;
    Utf8Check check_;
    bool overflowed_ = false;
    bool outOfMemory_ = false;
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

void Utf8Check::Feed(const unsigned char* data, std::size_t size) {
    for (std::size_t i = 0; i < size && ok_; ++i) {
        // Content streams are mostly ASCII: eight bytes below 0x80 at a
        // time pass without a look at each.
        if (need_ == 0) {
            while (size - i >= 8) {
                std::uint64_t word;
                std::memcpy(&word, data + i, 8);
                if (word & 0x8080808080808080u) break;
                i += 8;
            }
            if (i == size) break;
        }
        const unsigned char byte = data[i];
        if (need_ > 0) {
            if (byte < low_ || byte > high_) ok_ = false;
            low_ = 0x80;
            high_ = 0xBF;
            --need_;
            continue;
        }
        if (byte < 0x80) continue;
        // The lead byte fixes the length and the range of the first
        // continuation byte, which shuts out overlong forms (E0, F0),
        // surrogates (ED) and values beyond U+10FFFF (F4).
        if (byte >= 0xC2 && byte <= 0xDF) {
            need_ = 1;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            need_ = 2;
            if (byte == 0xE0) low_ = 0xA0;
            if (byte == 0xED) high_ = 0x9F;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            need_ = 3;
            if (byte == 0xF0) low_ = 0x90;
            if (byte == 0xF4) high_ = 0x8F;
        } else {
            ok_ = false;  // a continuation byte, C0, C1 or F5-FF
        }
    }
}

namespace {

// Reads the stream through `sink`, then tells `warn` what went wrong.
void PipeStreamData(QPDFObjectHandle stream, bool decode, std::size_t limit,
                    LimitedSink& sink,
                    const std::function<void(const std::string&)>& warn) {
    if (decode) {
        double row = 0;
        try {
            row = LargestPredictorRow(stream);
        } catch (const std::exception& e) {
            if (!IsDamage(e)) throw;
        }
        if (!(row <= kMaxPredictorRow)) {  // NaN too
            warn("stream data not decoded: its predictor rows are too long");
            return;
        }
    }
    bool filtered = false;
    bool ok = false;
    std::string why;
    try {
        ok = stream.pipeStreamData(&sink, &filtered, 0,
                                   decode ? qpdf_dl_specialized : qpdf_dl_none,
                                   true, false);
    } catch (const std::exception& e) {
        if (!IsDamage(e)) throw;
        // qpdf lets some faults through (reading the raw data, for one).
        why = e.what();
    }
    if (sink.outOfMemory()) throw std::bad_alloc();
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

// Well-formed UTF-8 of `length` bytes beginning with `head` is text when
// it holds more than a byte order mark (well-formed itself).
bool IsText(const std::string& head, std::size_t length, bool wellFormed) {
    static const char kByteOrderMark[] = "\xEF\xBB\xBF";
    const bool marked =
        head.size() >= 3 && head.compare(0, 3, kByteOrderMark) == 0;
    return wellFormed && length > (marked ? std::size_t{3} : 0);
}

}  // namespace

StreamSummary SummarizeBytes(const std::string& data) {
    Utf8Check check;
    check.Feed(reinterpret_cast<const unsigned char*>(data.data()),
               data.size());
    StreamSummary summary;
    summary.length = data.size();
    summary.text = IsText(data, data.size(), check.WellFormed());
    return summary;
}

void ReadStreamData(QPDFObjectHandle stream, bool decode, std::size_t limit,
                    std::string& out,
                    const std::function<void(const std::string&)>& warn) {
    out.clear();
    LimitedSink sink(out, limit, limit);
    PipeStreamData(stream, decode, limit, sink, warn);
}

void SummarizeStreamData(QPDFObjectHandle stream, bool decode,
                         std::size_t limit, std::size_t keep, std::string& out,
                         StreamSummary& summary,
                         const std::function<void(const std::string&)>& warn) {
    out.clear();
    // The first bytes tell a byte order mark.
    LimitedSink sink(out, limit, std::max<std::size_t>(keep, 3));
    PipeStreamData(stream, decode, limit, sink, warn);
    summary.length = sink.count();
    summary.cut = sink.overflowed();
    summary.text = IsText(out, summary.length, sink.wellFormed());
}

}  // namespace pdflib
