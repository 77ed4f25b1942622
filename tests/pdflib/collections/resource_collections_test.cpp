// The collections read from page resources: what is collected, in which
// order, each object once, and what damaged resources leave.
#include <gtest/gtest.h>

#include "pdflib/collections/collect_resource_walk.h"
#include "pdflib/collections/collect_resources.h"
#include "tests/pdflib/collections/test_document.h"

namespace collections_test {
namespace {

using Numbers = std::vector<int>;
using Texts = std::vector<std::string>;

TEST(ResourceCollections, SharedResourcesCountOncePerObjectAndPlace) {
    TestDocument doc(Fixture("coll-shared-resources.pdf"));
    // The inherited direct Symbol is one place for pages 1 and 2; page 5's
    // own direct Symbol is another.
    EXPECT_EQ(KeyTexts(doc.Get("fonts"), "name"),
              (Texts{"Helvetica", "Symbol", "Times-Roman", "Symbol"}));
    EXPECT_EQ(ObjectNumbers(doc.Get("fonts")), (Numbers{7, 0, 8, 0}));
    EXPECT_EQ(ObjectNumbers(doc.Get("images")), (Numbers{9}));
    // The shared image's direct colour space is one place too.
    EXPECT_EQ(KeyTexts(doc.Get("colorspaces"), "name"), (Texts{"DeviceGray"}));
}

TEST(ResourceCollections, FollowFormsType3FontsAndAppearancesDepthFirst) {
    struct Case {
        const char* fixture;
        const char* collection;
        Numbers expected;
    };
    const Case cases[] = {
        // Fonts inside forms (nested), before the next page's fonts.
        {"coll-form-font.pdf", "fonts", {11, 13, 14}},
        {"coll-form-font.pdf", "templates", {10, 12}},
        // A Type 3 font's own resources; the font naming itself ends.
        {"coll-type3-font.pdf", "fonts", {30, 31}},
        {"coll-type3-font.pdf", "images", {32}},
        // Page resources, then its form, then the annotation appearances.
        {"coll-annotation-appearance.pdf", "fonts", {46, 48, 44, 45}},
        // Forms drawing themselves and each other, and a form sharing the
        // page's resource dictionary.
        {"coll-resource-cycle.pdf", "fonts", {20, 21}},
        {"coll-resource-cycle.pdf", "templates", {10, 12, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " " + c.collection);
        TestDocument doc(Fixture(c.fixture));
        pdflib::NodePtr array = doc.Get(c.collection);
        ASSERT_TRUE(array);
        EXPECT_EQ(array->kind, pdflib::Node::Kind::PseudoArray);
        EXPECT_EQ(ObjectNumbers(array), c.expected);
    }
}

TEST(ResourceCollections, XObjectsAreToldApartByTheirSubtype) {
    TestDocument doc(Fixture("coll-xobject-kinds.pdf"));
    EXPECT_EQ(ObjectNumbers(doc.Get("images")), (Numbers{10, 15}));
    EXPECT_EQ(ObjectNumbers(doc.Get("templates")), (Numbers{11}));
    // A stream without /Subtype or with another one is drawn with its
    // resources; a dictionary is no XObject.
    EXPECT_EQ(ObjectNumbers(doc.Get("fonts")), (Numbers{20, 21, 22}));
    EXPECT_EQ(KeyTexts(doc.Get("colorspaces"), "name"),
              (Texts{"DeviceRGB", "DeviceRGB"}));
}

// The resource walk keeps each dictionary's /XObject entries with their
// kinds for the collections that read them again; where it could not keep
// them, each collection reads the entries itself. Both ways must give the
// same collections.
TEST(ResourceCollections, KeptXObjectEntriesAgreeWithReadingThemAgain) {
    for (const char* fixture :
         {"coll-xobject-kinds.pdf", "coll-form-font.pdf",
          "coll-type3-font.pdf", "coll-annotation-appearance.pdf",
          "coll-resource-cycle.pdf", "coll-other-resources.pdf",
          "coll-shared-resources.pdf", "coll-damaged.pdf"}) {
        SCOPED_TRACE(fixture);
        TestDocument doc(Fixture(fixture));
        std::vector<QPDFObjectHandle> pages = doc.pdf().getAllPages();
        std::vector<QPDFObjectHandle> resources;
        for (auto& page : pages) resources.push_back(EffectiveResources(page));
        pdflib::KeyOrder order(doc.pdf());
        const pdflib::ResourceList kept =
            pdflib::WalkResourceDictionaries(pages, resources, order);
        pdflib::ResourceList readAgain = kept;
        std::size_t entries = 0;
        for (pdflib::ResourceDict& dict : readAgain) {
            EXPECT_TRUE(dict.xobjectsRead);
            entries += dict.xobjects.size();
            dict.xobjects.clear();
            dict.xobjectsRead = false;
        }
        if (std::string(fixture) == "coll-xobject-kinds.pdf") {
            EXPECT_EQ(entries, 10u);  // a missing object is no entry
        }
        EXPECT_EQ(ObjectNumbers(pdflib::CollectImages(kept, order)),
                  ObjectNumbers(pdflib::CollectImages(readAgain, order)));
        EXPECT_EQ(ObjectNumbers(pdflib::CollectTemplates(kept, order)),
                  ObjectNumbers(pdflib::CollectTemplates(readAgain, order)));
        EXPECT_EQ(
            KeyTexts(pdflib::CollectColorSpaces(kept, order), "name"),
            KeyTexts(pdflib::CollectColorSpaces(readAgain, order), "name"));
    }
}

TEST(ResourceCollections, OtherResourceKinds) {
    TestDocument doc(Fixture("coll-other-resources.pdf"));
    EXPECT_EQ(doc.Get("extgstates")->elements.size(), 1u);
    // P1 is a direct shading pattern, P2 the tiling pattern 28.
    EXPECT_EQ(ObjectNumbers(doc.Get("patterns")), (Numbers{0, 28}));
    // Inside shading pattern P1 first, then /Shading, then inside P2.
    EXPECT_EQ(ObjectNumbers(doc.Get("shadings")), (Numbers{22, 24, 23}));
    EXPECT_EQ(ObjectNumbers(doc.Get("properties")), (Numbers{25, 26}));
    EXPECT_EQ(ObjectNumbers(doc.Get("articles")), (Numbers{27}));
    EXPECT_EQ(ObjectNumbers(doc.Get("images")), (Numbers{10}));
    EXPECT_TRUE(doc.Get("templates")->elements.empty());
}

TEST(ResourceCollections, ColourSpacesDescribeFamilyComponentsAndBase) {
    TestDocument doc(Fixture("coll-other-resources.pdf"));
    pdflib::NodePtr spaces = doc.Get("colorspaces");
    struct Expected {
        const char* name;
        long long components;
        const char* base;
    };
    const Expected expected[] = {
        {"DeviceGray", 1, ""},  // image 10's /ColorSpace
        {"ICCBased", 3, "DeviceRGB"},
        {"Indexed", 1, "DeviceRGB"},
        {"Separation", 1, "DeviceCMYK"},
        {"DeviceN", 2, "DeviceCMYK"},
        {"Pattern", 3, "DeviceRGB"},
        {"DeviceCMYK", 4, ""},
        {"Lab", 3, ""},
    };
    ASSERT_EQ(spaces->elements.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const pdflib::NodePtr& space = spaces->elements[i];
        EXPECT_EQ(TextOf(space, "name"), expected[i].name);
        EXPECT_EQ(IntOf(space, "components"), expected[i].components);
        EXPECT_EQ(TextOf(space, "base"), expected[i].base);
        ASSERT_TRUE(Key(space, "definition"));
    }
    // The definition is the colour space object itself.
    QPDFObjectHandle icc = Key(spaces->elements[1], "definition")->object;
    ASSERT_TRUE(icc.isArray());
    EXPECT_EQ(icc.getArrayItem(1).getObjectID(), 20);
}

TEST(ResourceCollections, DamagedEntriesAreLeftOutWithoutFailure) {
    TestDocument doc(Fixture("coll-damaged.pdf"));
    EXPECT_EQ(ObjectNumbers(doc.Get("fonts")), (Numbers{10}));
    EXPECT_EQ(KeyTexts(doc.Get("fonts"), "name"), (Texts{"Broken"}));
    EXPECT_FALSE(BoolOf(doc.Get("fonts")->Element(0), "embedded"));
    EXPECT_EQ(ObjectNumbers(doc.Get("images")), (Numbers{11}));
    for (const char* name :
         {"colorspaces", "extgstates", "patterns", "shadings", "properties",
          "templates", "articles", "bookmarks"}) {
        SCOPED_TRACE(name);
        pdflib::NodePtr array = doc.Get(name);
        ASSERT_TRUE(array);
        EXPECT_EQ(array->kind, pdflib::Node::Kind::PseudoArray);
        EXPECT_TRUE(array->elements.empty());
    }
    pdflib::NodePtr names = doc.Get("names");
    ASSERT_TRUE(names);
    EXPECT_EQ(names->kind, pdflib::Node::Kind::PseudoDict);
    EXPECT_TRUE(names->keys.empty());
}

TEST(ResourceCollections, UnknownNamesGiveNullAndResultsAreKept) {
    TestDocument doc(Fixture("coll-form-font.pdf"));
    EXPECT_EQ(doc.Get("pages"), nullptr);  // not a collection
    EXPECT_EQ(doc.Get("Fonts"), nullptr);
    EXPECT_EQ(doc.Get(""), nullptr);
    pdflib::NodePtr first = doc.Get("fonts");
    EXPECT_EQ(doc.Get("fonts"), first);  // computed once
}

}  // namespace
}  // namespace collections_test
