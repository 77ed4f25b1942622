// node.h - what a path step lands on: a PDF object, or a pseudo object made
// by the library (a pseudo dictionary or a pseudo array).
//
// Internal to the library. Values computed by the library (a font's
// "embedded", a bookmark's "level") are carried as direct qpdf objects
// (QPDFObjectHandle::newBool, newInteger, newUnicodeString, ...), so that
// the path resolver reads every scalar the same way.
#ifndef QUILLON_PDFLIB_NODE_H
#define QUILLON_PDFLIB_NODE_H

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <qpdf/QPDFObjectHandle.hh>

namespace pdflib {

struct Node;
using NodePtr = std::shared_ptr<const Node>;

struct Node {
    enum class Kind {
        Object,      // the PDF object `object` itself
        PseudoDict,  // `keys`, then the entries of `object` when it is a
                     // dictionary or stream (a pseudo key wins over a real
                     // one of the same name)
        PseudoArray  // `elements`
    };

    Kind kind = Kind::Object;
    QPDFObjectHandle object;  // Object; the underlying dictionary of a
                              // PseudoDict (may be uninitialised)
    std::vector<std::pair<std::string, NodePtr>> keys;  // PseudoDict
    std::vector<NodePtr> elements;                      // PseudoArray

    // A pseudo array may instead make its elements on demand (a document's
    // pages, fonts, bookmarks and name tree entries, of which a large
    // document has thousands): element i is makeElement(i), null past the
    // end, and countElements() tells how many there are. Read elements
    // through ElementCount and Element to serve both forms.
    std::function<NodePtr(std::size_t)> makeElement;
    std::function<std::size_t()> countElements;

    std::size_t ElementCount() const {
        return makeElement ? countElements() : elements.size();
    }
    NodePtr Element(std::size_t i) const {
        if (makeElement) return makeElement(i);
        return i < elements.size() ? elements[i] : nullptr;
    }

    static NodePtr FromObject(QPDFObjectHandle o) {
        auto n = std::make_shared<Node>();
        n->object = std::move(o);
        return n;
    }
    static std::shared_ptr<Node> MakeDict(QPDFObjectHandle base = {}) {
        auto n = std::make_shared<Node>();
        n->kind = Kind::PseudoDict;
        n->object = std::move(base);
        return n;
    }
    static std::shared_ptr<Node> MakeArray() {
        auto n = std::make_shared<Node>();
        n->kind = Kind::PseudoArray;
        return n;
    }
    void Add(std::string key, NodePtr value) {
        keys.emplace_back(std::move(key), std::move(value));
    }
    void Add(std::string key, QPDFObjectHandle value) {
        Add(std::move(key), FromObject(std::move(value)));
    }
};

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_NODE_H
