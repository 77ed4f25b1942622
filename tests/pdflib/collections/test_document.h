// test_document.h - opens a PDF with qpdf the way the library does and
// hands its pages to a Collections object; helpers to read the Node trees.
#ifndef QUILLON_TESTS_PDFLIB_COLLECTIONS_TEST_DOCUMENT_H
#define QUILLON_TESTS_PDFLIB_COLLECTIONS_TEST_DOCUMENT_H

#include <memory>
#include <string>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "pdflib/collections/collections.h"
#include "pdflib/node.h"
#include "tests/support/fixture.h"

namespace collections_test {

using testsupport::Fixture;

class TestDocument {
public:
    // Opens `path`; pages from qpdf's page list unless given by hand.
    explicit TestDocument(const std::string& path);

    QPDF& pdf() { return *pdf_; }
    pdflib::Collections& collections() { return *collections_; }
    pdflib::NodePtr Get(const std::string& name) {
        return collections_->Get(name);
    }

private:
    std::unique_ptr<QPDF> pdf_;
    std::unique_ptr<pdflib::Collections> collections_;
};

// The effective /Resources of a page: its own, else the nearest
// ancestor's (a visited set keeps a /Parent loop finite).
QPDFObjectHandle EffectiveResources(QPDFObjectHandle page);

// The qpdf object a node carries (a copy: qpdf's accessors are not const).
inline QPDFObjectHandle ObjectOf(const pdflib::NodePtr& node) {
    return node->object;
}

// The value of a pseudo dictionary's key, or null when it has none.
pdflib::NodePtr Key(const pdflib::NodePtr& dict, const std::string& key);
// A scalar pseudo key read as text, integer or boolean.
std::string TextOf(const pdflib::NodePtr& dict, const std::string& key);
long long IntOf(const pdflib::NodePtr& dict, const std::string& key);
bool BoolOf(const pdflib::NodePtr& dict, const std::string& key);

// The object numbers of the objects a pseudo array holds (directly, or as
// the underlying object of a pseudo dictionary); 0 for direct objects.
// The elements of a pseudo array, whether kept or made on demand.
std::vector<pdflib::NodePtr> Elements(const pdflib::NodePtr& array);
std::vector<int> ObjectNumbers(const pdflib::NodePtr& array);
// A key of each element's own dictionary (e.g. "/BaseFont") as text.
std::vector<std::string> EntryTexts(const pdflib::NodePtr& array,
                                    const std::string& key);
// A pseudo key of each element as text.
std::vector<std::string> KeyTexts(const pdflib::NodePtr& array,
                                  const std::string& key);

}  // namespace collections_test

#endif  // QUILLON_TESTS_PDFLIB_COLLECTIONS_TEST_DOCUMENT_H
