// collect_resource_walk.h - the resource dictionaries a document's pages
// can use, in document order.
//
// Internal to the library.
#ifndef QUILLON_PDFLIB_COLLECT_RESOURCE_WALK_H
#define QUILLON_PDFLIB_COLLECT_RESOURCE_WALK_H

#include <vector>

#include <qpdf/QPDFObjectHandle.hh>

#include "pdflib/file_key_order.h"

namespace pdflib {

// A resource dictionary and where the file writes it.
struct ResourceDict {
    QPDFObjectHandle dict;
    Origin origin;
};

// Page by page: the page's own (effective) resources, then, depth first,
// the resources of the form XObjects, Type 3 fonts and tiling patterns they
// name; after those, the resources of the page's annotation appearance
// streams (and what those name in turn). Each dictionary is listed once,
// which also cuts cycles (a form that uses itself). `resources[i]` belongs
// to `pages[i]` and may be an uninitialised handle. Within a dictionary,
// entries are taken in the order the file writes them.
std::vector<ResourceDict> WalkResourceDictionaries(
    const std::vector<QPDFObjectHandle>& pages,
    const std::vector<QPDFObjectHandle>& resources, KeyOrder& order);

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_COLLECT_RESOURCE_WALK_H
