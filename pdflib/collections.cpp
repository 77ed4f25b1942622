// Placeholder until the collections are built: the constructor keeps the
// document and pages, and no collection is known yet.
#include "pdflib/collections.h"

#include <utility>

namespace pdflib {

Collections::Collections(QPDF& pdf, std::vector<QPDFObjectHandle> pages,
                         std::vector<QPDFObjectHandle> resources)
    : pdf_(pdf), pages_(std::move(pages)), resources_(std::move(resources)) {}

NodePtr Collections::Get(const std::string&) { return nullptr; }

}  // namespace pdflib
