// pdf_writer.h - writes a PDF file object by object for the bench
// generators, with its cross-reference table and trailer.
#ifndef QUILLON_BENCH_PDF_WRITER_H
#define QUILLON_BENCH_PDF_WRITER_H

#include <cstdio>
#include <string>
#include <vector>

namespace benchpdf {

// Builds a PDF file in memory as one string. Reserve hands out object numbers from 1 upward,
// Object and Stream append numbered bodies and record each one's byte offset, and Finish appends
// the cross-reference table and trailer and returns the text. A number may be reserved long before
// its body is written, and bodies may come in any order, because offsets are stored by number.
class Writer {
public:
    int Reserve() { return ++last_; }
    void Object(int number, const std::string& body) {
        if (offsets_.size() <= static_cast<std::size_t>(number)) {
            offsets_.resize(static_cast<std::size_t>(number) + 1, 0);
        }
        // The offset is taken before appending, so it points at the "N 0 obj" line the table must
        // locate.
        offsets_[static_cast<std::size_t>(number)] = out_.size();
        out_ += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    void Stream(int number, const std::string& dict, const std::string& data) {
        Object(number, "<< " + dict + " /Length " +
                           std::to_string(data.size()) + " >>\nstream\n" +
                           data + "\nendstream");
    }
    std::string Finish(int root, int info = 0) {
        const std::size_t xref = out_.size();
        out_ += "xref\n0 " + std::to_string(last_ + 1) + "\n";
        out_ += "0000000000 65535 f \n";
        char entry[32];
        for (int n = 1; n <= last_; ++n) {
            // Each entry is exactly 20 bytes: a ten-digit offset, a five-digit generation, "n" and
            // a two-byte line ending, as the table format requires.
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n",
                          offsets_[static_cast<std::size_t>(n)]);
            out_ += entry;
        }
        out_ += "trailer\n<< /Size " + std::to_string(last_ + 1) + " /Root " +
                std::to_string(root) + " 0 R" +
                (info != 0 ? " /Info " + std::to_string(info) + " 0 R" : "") +
                " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        return out_;
    }

private:
    std::string out_ = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
    std::vector<std::size_t> offsets_;
    int last_ = 0;
};

inline std::string Ref(int n) { return std::to_string(n) + " 0 R"; }

}  // namespace benchpdf

#endif  // QUILLON_BENCH_PDF_WRITER_H
