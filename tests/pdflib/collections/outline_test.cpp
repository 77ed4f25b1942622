// The bookmarks collection: depth-first order, levels, destination pages,
// the item's own entries, and loops in the outline.
#include <gtest/gtest.h>

#include "tests/pdflib/collections/test_document.h"

namespace collections_test {
namespace {

using Texts = std::vector<std::string>;

// Reads the integer under key from each element of array, in order.
std::vector<long long> IntsOf(const pdflib::NodePtr& array,
                              const std::string& key) {
    std::vector<long long> values;
    for (auto& element : Elements(array)) values.push_back(IntOf(element, key));
    return values;
}

// A child comes right after its parent and before the parent's next sibling; level 0 is the top.
// Each item reaches its page through a different kind of destination, and the URI action, which
// leads to no page, gives 0.
TEST(Bookmarks, DepthFirstWithLevelsAndDestinationPages) {
    TestDocument doc(Fixture("coll-outlines.pdf"));
    pdflib::NodePtr bookmarks = doc.Get("bookmarks");
    EXPECT_EQ(KeyTexts(bookmarks, "Title"),
              (Texts{"One", "One.A", "Two", "Two.A", "Two.B", "Three"}));
    EXPECT_EQ(IntsOf(bookmarks, "level"),
              (std::vector<long long>{0, 1, 0, 1, 1, 0}));
    // Direct, GoTo action, name tree string, old /Dests name with /D,
    // 0-based page number, URI action.
    EXPECT_EQ(IntsOf(bookmarks, "destpage"),
              (std::vector<long long>{1, 2, 3, 2, 3, 0}));
}

// The element has no object of its own. It copies the item's entries, such as Count, C and Dest,
// but leaves out the five links that form the tree.
TEST(Bookmarks, ItemsKeepTheirEntriesButTheTreeLinks) {
    TestDocument doc(Fixture("coll-outlines.pdf"));
    pdflib::NodePtr first = doc.Get("bookmarks")->Element(0);
    EXPECT_EQ(first->object.isInitialized(), false);  // no underlying item
    for (const char* link : {"First", "Last", "Next", "Prev", "Parent"}) {
        EXPECT_EQ(Key(first, link), nullptr) << link;
    }
    EXPECT_EQ(IntOf(first, "Count"), 1);
    ASSERT_TRUE(Key(first, "C"));
    EXPECT_TRUE(ObjectOf(Key(first, "C")).isArray());
    ASSERT_TRUE(Key(first, "Dest"));
}

// An item reached again ends that branch, so each of the four items appears once.
TEST(Bookmarks, LoopsEndTheBranchAndEveryItemIsListedOnce) {
    TestDocument doc(Fixture("coll-outline-loops.pdf"));
    pdflib::NodePtr bookmarks = doc.Get("bookmarks");
    EXPECT_EQ(KeyTexts(bookmarks, "Title"), (Texts{"A", "A.1", "A.2", "B"}));
    EXPECT_EQ(IntsOf(bookmarks, "level"), (std::vector<long long>{0, 1, 1, 0}));
}

TEST(Bookmarks, LongSiblingChainAndDeepNestingNeedNoRecursion) {
    // Built with qpdf's API: 20,000 siblings, the last of which nests
    // 20,000 levels deep through /First, and then loops to the top.
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle outlines = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Outlines >>"));
    pdf.getRoot().replaceKey("/Outlines", outlines);
    const int count = 20000;
    QPDFObjectHandle previous;
    QPDFObjectHandle first;
    // Links the siblings one after another through /Next; the loop ends with previous pointing at
    // the last sibling.
    for (int i = 0; i < count; ++i) {
        QPDFObjectHandle item =
            pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Title (s) >>"));
        if (i == 0) first = item;
        if (previous.isInitialized()) previous.replaceKey("/Next", item);
        previous = item;
    }
    outlines.replaceKey("/First", first);
    // Each new child hangs by /First below the one before, starting at the last sibling.
    for (int i = 0; i < count; ++i) {
        QPDFObjectHandle child =
            pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Title (d) >>"));
        previous.replaceKey("/First", child);
        previous = child;
    }
    // The deepest child points back to the first sibling; the walk must end there and not list the
    // items again.
    previous.replaceKey("/First", first);
    pdflib::Collections collections(pdf, {}, {});
    pdflib::NodePtr bookmarks = collections.Get("bookmarks");
    // 20,000 siblings plus 20,000 nested children gives 40,000 items, each listed once.
    ASSERT_EQ(bookmarks->ElementCount(), 2u * count);
    // The last sibling is at level 0 and each /First adds one, so the deepest child is at level
    // 20,000.
    EXPECT_EQ(IntOf(bookmarks->Element(2u * count - 1), "level"), count);
    EXPECT_EQ(IntOf(bookmarks->Element(2u * count - 1), "destpage"), 0);
}

}  // namespace
}  // namespace collections_test
