#include "pdflib/warnings.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>

#include <utility>

namespace pdflib {

void WarningList::Add(int source, std::string object, long long offset,
                      std::string message) {
    // Past the kept ones nothing is remembered, so that the set stays
    // bounded too: those are counted, each time they come.
    if (kept_.size() >= kKept) {
        ++count_;
        return;
    }
    if (!seen_.emplace(source, object, offset, message).second) return;
    ++count_;
    kept_.push_back(Warning{std::move(object), offset, std::move(message)});
}

void WarningList::TakeFrom(int source, QPDF& pdf) {
    if (!pdf.anyWarnings()) return;
    for (const QPDFExc& warning : pdf.getWarnings()) {
        const qpdf_offset_t position = warning.getFilePosition();
        Add(source, warning.getObject(), position > 0 ? position : -1,
            warning.getMessageDetail());
    }
}

}  // namespace pdflib
