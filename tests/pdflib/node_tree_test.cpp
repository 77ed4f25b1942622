// The resolver on pseudo objects of its own making, as the collections
// will hand it: steps, [i] over pseudo and real keys, length:, pcosid:.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>

#include "pdflib/resolver.h"

namespace pdflib {
namespace {

// Test root source: Trailer hands back an empty dictionary made along with the object, and Pseudo
// counts every call in asked and returns things only for the exact name "things", nullptr for any
// other, so tests can see when the resolver goes back to the root.
class TreeSource : public RootSource {
public:
    QPDFObjectHandle Trailer() override { return trailer; }
    NodePtr Pseudo(const std::string& name) override {
        ++asked;
        return name == "things" ? things : nullptr;
    }
    QPDFObjectHandle trailer = QPDFObjectHandle::newDictionary();
    NodePtr things;
    int asked = 0;
};

class NodeTree : public ::testing::Test {
protected:
    // Builds the tree the tests walk: things is a pseudo array of three elements, [0] a pseudo
    // dictionary over the indirect base that adds name (shadowing base's real /name), level, a
    // null and a one-element array, [1] a dictionary with no base, [2] base wrapped as a plain
    // object node.
    void SetUp() override {
        pdf.emptyPDF();
        // An indirect dictionary with real keys, one of them shadowed.
        base = pdf.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /name (real) /Alpha 1 /zeta [1 2 3] /gone null >>"));
        auto item = Node::MakeDict(base);
        item->Add("name", QPDFObjectHandle::newUnicodeString("pseudo"));
        item->Add("level", QPDFObjectHandle::newInteger(3));
        // A null value is added so the tests can check that nulls resolve as absent and are
        // skipped by [i], like base's real /gone.
        item->Add("nothing", QPDFObjectHandle::newNull());
        auto inner = Node::MakeArray();
        inner->elements.push_back(
            Node::FromObject(QPDFObjectHandle::newInteger(7)));
        item->Add("list", inner);
        auto plain = Node::MakeDict();
        // b goes in before a so the index test shows that [i] follows key byte order, not the
        // order of Add.
        plain->Add("b", QPDFObjectHandle::newInteger(2));
        plain->Add("a", QPDFObjectHandle::newInteger(1));
        auto array = Node::MakeArray();
        array->elements.push_back(item);
        array->elements.push_back(plain);
        array->elements.push_back(Node::FromObject(base));
        source.things = array;
    }

    // Any outcome other than Found, whether a missing key, an index out of range or an unknown
    // root, reads as type 0.
    int Type(const std::string& path) {
        Position p;
        if (resolver.Resolve(path, 0, p) != Resolver::Outcome::Found) return 0;
        return TypeOf(p);
    }
    Position At(const std::string& path) {
        Position p;
        EXPECT_EQ(resolver.Resolve(path, 0, p), Resolver::Outcome::Found)
            << path;
        return p;
    }
    // Text and Int give "?" and -999 for a found object of another kind, so a wrong kind fails the
    // comparison; At has already recorded a failure if the path was not found.
    std::string Text(const std::string& path) {
        Position p = At(path);
        return p.object.isInitialized() && p.object.isString()
                   ? p.object.getUTF8Value()
                   : "?";
    }
    long long Int(const std::string& path) {
        Position p = At(path);
        return p.object.isInitialized() && p.object.isInteger()
                   ? p.object.getIntValue()
                   : -999;
    }

    QPDF pdf;
    QPDFObjectHandle base;
    TreeSource source;
    // source is declared before resolver, so it is constructed by the time resolver is built from
    // it.
    Resolver resolver{source};
};

TEST_F(NodeTree, StepsThroughPseudoObjects) {
    EXPECT_EQ(Type("things"), 5);
    EXPECT_EQ(Type("things[0]"), 6);
    EXPECT_EQ(Text("things[0]/name"), "pseudo");  // the pseudo key wins
    EXPECT_EQ(Int("things[0]/level"), 3);
    EXPECT_EQ(Int("things[0]/Alpha"), 1);  // a real key of the base
    EXPECT_EQ(Int("things[0]/zeta[2]"), 3);
    EXPECT_EQ(Int("things[0]/list[0]"), 7);
    EXPECT_EQ(Type("things[0]/nothing"), 0);
    EXPECT_EQ(Type("things[0]/gone"), 0);
    // list is an array, so a key step below it finds nothing.
    EXPECT_EQ(Type("things[0]/list/x"), 0);
    EXPECT_EQ(Type("things[3]"), 0);
    EXPECT_EQ(Type("things/x"), 0);
    EXPECT_EQ(Type("others"), 0);
    EXPECT_EQ(Type("things[2]"), 6);  // a plain object node
}

TEST_F(NodeTree, IndexTakesEntriesInKeyOrderPseudoKeysWinning) {
    // Entries: Alpha(real) level list name(pseudo) zeta(real); byte order
    // puts capitals first; null values are left out.
    EXPECT_EQ(Int("things[0][0]"), 1);
    EXPECT_EQ(Int("things[0][1]"), 3);
    // Worked through: the non-null keys sorted by byte are Alpha, level, list, name, zeta, so [2]
    // is the pseudo array list and [4] the real array zeta, both type 5, and [5] is one past the
    // end.
    EXPECT_EQ(Type("things[0][2]"), 5);
    EXPECT_EQ(Text("things[0][3]"), "pseudo");
    EXPECT_EQ(Type("things[0][4]"), 5);
    Position p;
    // Past the last entry the outcome is OutOfRange, not a plain miss, which Type would fold into
    // 0.
    EXPECT_EQ(resolver.Resolve("things[0][5]", 0, p),
              Resolver::Outcome::OutOfRange);
    EXPECT_EQ(Int("things[1][0]"), 1);  // "a" before "b"
    EXPECT_EQ(Int("things[1][1]"), 2);
}

TEST_F(NodeTree, LengthAndObjectNumber) {
    // Lengths count what [i] reaches: 3 elements, 5 non-null entries of things[0], 2 of things[1],
    // 1 of list.
    EXPECT_EQ(LengthOf(At("things")), 3);
    EXPECT_EQ(LengthOf(At("things[0]")), 5);
    EXPECT_EQ(LengthOf(At("things[1]")), 2);
    EXPECT_EQ(LengthOf(At("things[0]/list")), 1);
    // A pseudo dictionary over base and the plain node of base both report base's object number;
    // nodes with nothing indirect under them give -1.
    EXPECT_EQ(ObjectNumberOf(At("things[0]")), base.getObjectID());
    EXPECT_EQ(ObjectNumberOf(At("things[2]")), base.getObjectID());
    EXPECT_EQ(ObjectNumberOf(At("things[1]")), -1);
    EXPECT_EQ(ObjectNumberOf(At("things")), -1);
}

TEST_F(NodeTree, ExtendingTheLastPathDoesNotStartOver) {
    At("things[0]/zeta");
    const int asked = source.asked;
    At("things[0]/zeta[1]");
    At("things[0]/level");
    At("things[0]");
    EXPECT_EQ(source.asked, asked);  // the root was remembered
    // "thing" must not be matched against the remembered "things" by prefix: the resolver goes
    // back to the source, which knows no such root.
    EXPECT_EQ(Type("thing"), 0);     // shares bytes, not a step
    EXPECT_GT(source.asked, asked);
}

}  // namespace
}  // namespace pdflib
