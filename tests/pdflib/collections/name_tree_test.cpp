// The names collection: every tree read whole, in key order, with loops
// and wrong /Limits, and the old /Dests dictionary joined.
#include <gtest/gtest.h>

#include "tests/pdflib/collections/test_document.h"

namespace collections_test {
namespace {

using Texts = std::vector<std::string>;

TEST(Names, TreesOfSeveralLevelsInKeyOrder) {
    TestDocument doc(Fixture("coll-name-trees.pdf"));
    pdflib::NodePtr names = doc.Get("names");
    ASSERT_EQ(names->kind, pdflib::Node::Kind::PseudoDict);
    Texts trees;
    for (auto& entry : names->keys) trees.push_back(entry.first);
    EXPECT_EQ(trees, (Texts{"Dests", "EmbeddedFiles", "JavaScript"}));

    // "c" sits under wrong /Limits, "m" and "n" in a leaf out of order,
    // "d" comes from the old /Dests dictionary; the kid pointing back to
    // the root adds nothing.
    pdflib::NodePtr dests = Key(names, "Dests");
    EXPECT_EQ(KeyTexts(dests, "name"), (Texts{"a", "b", "c", "d", "m", "n"}));
    QPDFObjectHandle c = Key(dests->Element(2), "value")->object;
    ASSERT_TRUE(c.isArray());
    EXPECT_TRUE(c.getArrayItem(1).isNameAndEquals("/FitV"));
    // Keys are strings, values the entries' objects.
    EXPECT_TRUE(ObjectOf(Key(dests->Element(0), "name")).isString());

    pdflib::NodePtr files = Key(names, "EmbeddedFiles");
    ASSERT_EQ(files->ElementCount(), 1u);
    EXPECT_EQ(TextOf(files->Element(0), "name"), "file.txt");
    EXPECT_EQ(ObjectOf(Key(files->Element(0), "value")).getObjectID(), 71);

    EXPECT_TRUE(Key(names, "JavaScript")->ElementCount() == 0);
}

TEST(Names, OldDestsAloneMakeTheDestsTree) {
    TestDocument doc(Fixture("coll-outlines.pdf"));
    // This file has both; drop the tree to see the old dictionary alone.
    doc.pdf().getRoot().removeKey("/Names");
    pdflib::NodePtr dests = Key(doc.Get("names"), "Dests");
    ASSERT_TRUE(dests);
    EXPECT_EQ(KeyTexts(dests, "name"), (Texts{"old"}));
}

TEST(Names, DeepChainOfKidsNeedsNoRecursion) {
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle root = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Names [(top) 1] >>"));
    QPDFObjectHandle node = root;
    for (int i = 0; i < 50000; ++i) {
        QPDFObjectHandle kid = pdf.makeIndirectObject(
            QPDFObjectHandle::parse("<< /Names [(k) 2] >>"));
        node.replaceKey("/Kids", QPDFObjectHandle::newArray({kid}));
        node = kid;
    }
    QPDFObjectHandle names = QPDFObjectHandle::newDictionary();
    names.replaceKey("/Dests", root);
    pdf.getRoot().replaceKey("/Names", names);
    pdflib::Collections collections(pdf, {}, {});
    EXPECT_EQ(Key(collections.Get("names"), "Dests")->ElementCount(), 50001u);
}

}  // namespace
}  // namespace collections_test
