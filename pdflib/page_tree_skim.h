// page_tree_skim.h - the page tree's shape read straight from the file's
// bytes.
//
// Internal to the library. Counting the pages through qpdf parses every
// page object in full; a caller that wants one page of thousands needs only
// their number and the nodes above that page. The skim reads each node and
// page object with a tokenizer of its own, keeping /Type and /Kids (an
// object in an object stream from the stream qpdf decodes), and gives up at
// anything it does not understand to the last byte: an object it cannot
// find where the cross-reference table says, an object stream that does
// not decode or lists an object twice, a node written inside its parent,
// an escape in a name, a reference where a name or an array should be, a
// null or a stream among the kids. The full walk (PageTreeWalk) then
// decides, as it does for every damaged file. Where the skim succeeds it
// finds what the full walk finds, in the same order: the same pages, each
// listing counted, loops left out, the same repeat bound.
#ifndef QUILLON_PDFLIB_PAGE_TREE_SKIM_H
#define QUILLON_PDFLIB_PAGE_TREE_SKIM_H

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include "pdflib/page_tree.h"

class InputSource;

namespace pdflib {

class PageTreeSkim {
public:
    // Skims the page tree of `pdf`, whose file `file` reads; null where
    // the full walk must decide. Throws only what qpdf throws for the
    // trailer and the catalog, and out of memory.
    static std::unique_ptr<PageTreeSkim> Read(QPDF& pdf, InputSource& file);

    std::size_t count() const { return pages_.size(); }
    // Page `index` (below count()) as the full walk gives it: the page and
    // the entries its ancestors pass on, read through qpdf on first ask.
    const PageEntry& Page(std::size_t index);

    // A page or node where a parent lists it: the object, and the listing
    // of the node above (an index into the nodes; -1: none, the root).
    struct Listing {
        QPDFObjGen id;
        int parent;
    };

private:
    PageTreeSkim(QPDF& pdf, std::vector<Listing> nodes,
                 std::vector<Listing> pages);
    using Shared = std::shared_ptr<const InheritedEntries>;
    // What the node listing `listing` passes on to its kids.
    Shared PassedOnBy(int listing);

    QPDF& pdf_;
    std::vector<Listing> nodes_;
    std::vector<Listing> pages_;
    std::vector<Shared> passedOn_;  // by node listing, made on first ask
    Shared none_;                   // what the root is given
    std::map<std::size_t, PageEntry> made_;
};

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_PAGE_TREE_SKIM_H
