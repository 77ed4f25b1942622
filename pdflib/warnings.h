// warnings.h - what qpdf and the library said about damaged documents
// (repairs made, data that could not be read), kept for the caller in the
// order it arose: each distinct warning once, the first kKept of them.
#ifndef QUILLON_PDFLIB_WARNINGS_H
#define QUILLON_PDFLIB_WARNINGS_H

#include <cstddef>
#include <set>
#include <string>
#include <tuple>
#include <vector>

class QPDF;

namespace pdflib {

struct Warning {
    std::string object;  // "object 12 0", "trailer", ... or "" when none
    long long offset;    // byte offset in the file, -1 when unknown
    std::string message;
};

class WarningList {
public:
    // Enough for any repair report a person reads; a hostile file that
    // warns without end only raises the count beyond it.
    static constexpr std::size_t kKept = 10000;

    // A number for the warnings of one opening of a document: the same
    // warning of two documents (or of one opened twice) counts twice.
    int NewSource() { return ++sources_; }
    // Adds a warning of `source` unless the same one (object, offset and
    // message) was added for it before.
    void Add(int source, std::string object, long long offset,
             std::string message);
    // Moves the warnings qpdf holds for `pdf` into the list, emptying
    // qpdf's own, which would otherwise grow with every damaged object read.
    void TakeFrom(int source, QPDF& pdf);

    // Distinct warnings met, those beyond kKept included.
    std::size_t Count() const { return count_; }
    // Warning `index` (0 up) of the kept ones, or null.
    const Warning* At(std::size_t index) const {
        return index < kept_.size() ? &kept_[index] : nullptr;
    }

private:
    std::vector<Warning> kept_;
    std::set<std::tuple<int, std::string, long long, std::string>> seen_;
    std::size_t count_ = 0;
    int sources_ = 0;
};

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_WARNINGS_H
