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

// What an entry of a resource dictionary's /XObject is, as the
// collections tell XObjects apart.
enum class XObjectKind : unsigned char {
    kNotStream,    // not an XObject at all
    kImage,        // /Subtype /Image
    kForm,         // /Subtype /Form
    kOtherStream,  // a stream with another /Subtype or none
};

// An entry of a resource dictionary's /XObject with its kind.
struct XObjectEntry {
    QPDFObjectHandle object;
    XObjectKind kind;
};

// A resource dictionary and where the file writes it.
struct ResourceDict {
    QPDFObjectHandle dict;
    Origin origin;
    // The entries of its /XObject in the order the file writes them, read
    // once by the walk for every collection that asks again (images,
    // templates, colour spaces). Only when `xobjectsRead`: damage met while
    // reading them leaves it false, and each collection reads the entries
    // itself, meeting the damage where it did before.
    std::vector<XObjectEntry> xobjects;
    bool xobjectsRead = false;
};

// The kind of `object` as an entry of /XObject. May throw for damage.
XObjectKind KindOfXObject(QPDFObjectHandle object);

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
