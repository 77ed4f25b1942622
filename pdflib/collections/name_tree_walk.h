// name_tree_walk.h - reads name trees (ISO 32000-1, 7.9.6) whole, and the
// "names" collection made of them.
//
// Internal to the library.
#ifndef QUILLON_PDFLIB_NAME_TREE_WALK_H
#define QUILLON_PDFLIB_NAME_TREE_WALK_H

#include <string>
#include <vector>

#include <qpdf/QPDFObjectHandle.hh>

#include "pdflib/node.h"

namespace pdflib {

struct NameTreeEntry {
    std::string key;           // the key's bytes, for ordering and look-up
    QPDFObjectHandle keyText;  // the key as a string object
    QPDFObjectHandle value;
};

// Every entry of the name tree under `root`, sorted by key bytes (stable:
// entries with equal keys keep their tree order). Kids are followed with
// a visited set, so a loop ends the walk there; /Limits is not trusted and
// not needed, since the whole tree is read.
std::vector<NameTreeEntry> ReadNameTree(QPDFObjectHandle root);

// The entries of the catalog's old /Dests dictionary (PDF 1.1), keys being
// names; in key order.
std::vector<NameTreeEntry> ReadOldDests(QPDFObjectHandle catalog);

// The "names" pseudo dictionary: one pseudo array per name tree of the
// catalog's /Names, each element {name, value}; the old /Dests dictionary
// joins "Dests".
NodePtr CollectNames(QPDFObjectHandle catalog);

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_NAME_TREE_WALK_H
