// page_tree_comparison.h - the pages a document gives when the library
// reads only the pages asked for in full (pagetree=lazy), against those of
// the walk that reads every page first: count, objects, sizes and
// inherited entries must agree. Shared by the report fuzzer and the
// library's tests.
#ifndef QUILLON_FUZZ_PAGE_TREE_COMPARISON_H
#define QUILLON_FUZZ_PAGE_TREE_COMPARISON_H

#include <cstddef>
#include <string>

namespace pagetreecomparison {

// Empty when both ways give the same pages (the first `most` compared one
// by one), or when neither opens the document; otherwise what differs and
// where.
std::string Compare(const std::string& document, std::size_t most = 200);

}  // namespace pagetreecomparison

#endif  // QUILLON_FUZZ_PAGE_TREE_COMPARISON_H
