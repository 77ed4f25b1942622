// outline_walk.h - the "bookmarks" collection: the document outline read
// depth first by a walk of our own.
//
// Internal to the library. qpdf's outline helper runs away on a /Next loop,
// so the items are followed here with a visited set.
#ifndef QUILLON_PDFLIB_OUTLINE_WALK_H
#define QUILLON_PDFLIB_OUTLINE_WALK_H

#include <vector>

#include <qpdf/QPDFObjectHandle.hh>

#include "pdflib/node.h"

namespace pdflib {

// One pseudo dictionary per outline item, depth first: the item's entries
// but First, Last, Next, Prev and Parent, plus `level` (0 at the top) and
// `destpage` (1-based page of its destination in `pages`, direct, named or
// through a GoTo action; 0 if none). An item met a second time (a /Next
// back to an earlier item, a /First pointing up) ends that branch.
NodePtr CollectBookmarks(QPDFObjectHandle catalog,
                         const std::vector<QPDFObjectHandle>& pages);

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_OUTLINE_WALK_H
