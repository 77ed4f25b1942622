// collections.h - the document-wide collections: fonts, images, colour
// spaces, graphics states, patterns, shadings, properties, templates,
// articles, bookmarks and name trees.
//
// Internal to the library. The path resolver hands a Collections object the
// document and its pages (as found by its own read-only page-tree walk) and
// asks it for a pseudo object by name. Each collection is computed once, on
// first use, and only the collection asked for.
#ifndef QUILLON_PDFLIB_COLLECTIONS_H
#define QUILLON_PDFLIB_COLLECTIONS_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pdflib/collections/collect_resource_walk.h"
#include "pdflib/node.h"

class QPDF;

namespace pdflib {

class Collections {
public:
    // pages: the page dictionaries in document order; resources: the
    // effective (inherited) /Resources of each page, same length, an
    // uninitialised handle where a page has none. `pdf` must outlive this.
    // fileName: the name the file system knows the document by, where
    // the key order of dictionaries is read again (empty: the name qpdf
    // was given).
    Collections(QPDF& pdf, std::vector<QPDFObjectHandle> pages,
                std::vector<QPDFObjectHandle> resources,
                std::string fileName = "");

    // Whether `name` names a collection; Get answers null for every other.
    static bool IsCollectionName(const std::string& name);

    // The collection called `name` ("fonts", "images", "colorspaces",
    // "extgstates", "patterns", "shadings", "properties", "templates",
    // "articles", "bookmarks": pseudo arrays; "names": a pseudo dictionary),
    // or null for any other name. Never throws for damaged data: what cannot
    // be read is left out.
    NodePtr Get(const std::string& name);

private:
    // Builds the collection `name`; null for an unknown name.
    NodePtr Compute(const std::string& name);
    // The resource dictionaries the pages use, walked once and shared by
    // the collections read from resources.
    const std::vector<ResourceDict>& ResourceDictionaries();
    QPDFObjectHandle Catalog();
    // Drops what no collection left to build needs: the resource walk and
    // the file's key orders once every collection read from resources is
    // built, the pages once the bookmarks are too. The report goes on to
    // walk every page, and this memory is better spent there.
    void ReleaseWhatIsDone();

    QPDF& pdf_;
    std::vector<QPDFObjectHandle> pages_;
    std::vector<QPDFObjectHandle> resources_;
    std::map<std::string, NodePtr> computed_;
    bool resourcesWalked_ = false;
    std::vector<ResourceDict> resourceDictionaries_;
    std::unique_ptr<KeyOrder> keyOrder_;
};

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_COLLECTIONS_H
