/*
 * Opens a PDF with qpdf, finds each page's effective /Resources, and passes the pages and their
 * resources to a pdflib::Collections built over the QPDF object. The two lists are passed in the
 * same order. The free helpers then read the node trees that Collections returns. Key, ScalarOf
 * and the Text/Int/Bool readers go through pseudo dictionary keys, while Elements, ObjectNumbers,
 * EntryTexts and KeyTexts walk a pseudo array element by element.
 */
#include "tests/pdflib/collections/test_document.h"

#include <set>
#include <stdexcept>

namespace collections_test {

// Walks /Parent links upward from the page and returns the first /Resources that is not null. The
// walk stops at the first node that is not a dictionary. For example, a page with no /Resources
// under a /Pages node that has one gets the /Pages node's entry.
QPDFObjectHandle EffectiveResources(QPDFObjectHandle page) {
    std::set<QPDFObjGen> seen;
    for (QPDFObjectHandle node = page; node.isDictionary();
         node = node.getKey("/Parent")) {
        // Only indirect nodes are recorded, since only they carry an object number. Meeting one a
        // second time means the /Parent chain loops, so the walk ends with no result instead of
        // cycling forever.
        if (node.isIndirect() && !seen.insert(node.getObjGen()).second) break;
        QPDFObjectHandle resources = node.getKey("/Resources");
        if (!resources.isNull()) return resources;
    }
    // An uninitialized handle is returned when no level of the chain has /Resources.
    return QPDFObjectHandle();
}

TestDocument::TestDocument(const std::string& path)
    : pdf_(std::make_unique<QPDF>()) {
    pdf_->setSuppressWarnings(true);
    // Warnings are silenced before parsing, and a file qpdf cannot process makes processFile throw
    // out of the constructor.
    pdf_->processFile(path.c_str());
    std::vector<QPDFObjectHandle> pages = pdf_->getAllPages();
    std::vector<QPDFObjectHandle> resources;
    // resources[i] belongs to pages[i], so the two vectors must stay in step when handed over.
    for (auto& page : pages) resources.push_back(EffectiveResources(page));
    collections_ = std::make_unique<pdflib::Collections>(
        *pdf_, std::move(pages), std::move(resources));
}

pdflib::NodePtr Key(const pdflib::NodePtr& dict, const std::string& key) {
    // A null node or any node other than a PseudoDict has no keys. Entries are searched linearly,
    // and the first match wins.
    if (!dict || dict->kind != pdflib::Node::Kind::PseudoDict) return nullptr;
    for (auto& entry : dict->keys) {
        if (entry.first == key) return entry.second;
    }
    return nullptr;
}

namespace {

QPDFObjectHandle ScalarOf(const pdflib::NodePtr& dict, const std::string& key) {
    pdflib::NodePtr value = Key(dict, key);
    // A missing key and any value node not of kind Object both throw, so a test fails loudly
    // instead of reading a default.
    if (!value || value->kind != pdflib::Node::Kind::Object)
        throw std::runtime_error("no scalar key " + key);
    return value->object;
}

}  // namespace

std::string TextOf(const pdflib::NodePtr& dict, const std::string& key) {
    QPDFObjectHandle value = ScalarOf(dict, key);
    // A name loses its leading slash, so /Helvetica gives "Helvetica". Any other scalar goes
    // through qpdf's UTF-8 conversion.
    if (value.isName()) return value.getName().substr(1);
    return value.getUTF8Value();
}

long long IntOf(const pdflib::NodePtr& dict, const std::string& key) {
    return ScalarOf(dict, key).getIntValue();
}

bool BoolOf(const pdflib::NodePtr& dict, const std::string& key) {
    return ScalarOf(dict, key).getBoolValue();
}

std::vector<pdflib::NodePtr> Elements(const pdflib::NodePtr& array) {
    std::vector<pdflib::NodePtr> elements;
    // Asks the node for each index in turn, so elements made on demand are collected as well. The
    // array node must not be null.
    for (std::size_t i = 0; i < array->ElementCount(); ++i) {
        elements.push_back(array->Element(i));
    }
    return elements;
}

std::vector<int> ObjectNumbers(const pdflib::NodePtr& array) {
    std::vector<int> numbers;
    for (auto& element : Elements(array)) {
        QPDFObjectHandle object = element->object;
        // -1 marks an element node that carries no qpdf object. Direct objects report qpdf's
        // object ID of 0.
        numbers.push_back(object.isInitialized() ? object.getObjectID() : -1);
    }
    return numbers;
}

std::vector<std::string> EntryTexts(const pdflib::NodePtr& array,
                                    const std::string& key) {
    std::vector<std::string> texts;
    for (auto& element : Elements(array)) {
        QPDFObjectHandle object = element->object;
        // Reads the element's own qpdf dictionary, not the pseudo keys that KeyTexts reads through
        // TextOf.
        QPDFObjectHandle value = object.getKey(key);
        texts.push_back(value.isName() ? value.getName().substr(1)
                                       : value.getUTF8Value());
    }
    return texts;
}

std::vector<std::string> KeyTexts(const pdflib::NodePtr& array,
                                  const std::string& key) {
    std::vector<std::string> texts;
    for (auto& element : Elements(array)) texts.push_back(TextOf(element, key));
    return texts;
}

}  // namespace collections_test
