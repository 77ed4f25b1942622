// collect_resource_walk.h - the resource dictionaries a document's pages
// can use, in document order.
//
// Internal to the library.
#ifndef QUILLON_PDFLIB_COLLECT_RESOURCE_WALK_H
#define QUILLON_PDFLIB_COLLECT_RESOURCE_WALK_H

#include <vector>

#include <qpdf/QPDFObjectHandle.hh>

namespace pdflib {

// Page by page: the page's own (effective) resources, then, depth first,
// the resources of the form XObjects, Type 3 fonts and tiling patterns they
// name; after those, the resources of the page's annotation appearance
// streams (and what those name in turn). Each dictionary is listed once,
// which also cuts cycles (a form that uses itself). `resources[i]` belongs
// to `pages[i]` and may be an uninitialised handle.
std::vector<QPDFObjectHandle> WalkResourceDictionaries(
    const std::vector<QPDFObjectHandle>& pages,
    const std::vector<QPDFObjectHandle>& resources);

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_COLLECT_RESOURCE_WALK_H
