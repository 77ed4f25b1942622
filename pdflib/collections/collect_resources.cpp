#include "pdflib/collections/collect_resources.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pdflib/collections/collect_colorspaces.h"
#include "pdflib/collections/collect_fonts.h"
#include "pdflib/collections/collect_support.h"

namespace pdflib {

namespace {

using Visit = std::function<void(QPDFObjectHandle)>;

// Calls `visit` for each value of the category dictionary `category` (e.g.
// "/Font") of every resource dictionary, in order; an entry that cannot be
// read is passed over.
void ForEachEntry(const ResourceList& resources, KeyOrder& order,
                  const char* category, const Visit& visit) {
    for (const ResourceDict& resource : resources) {
        Guarded([&] {
            QPDFObjectHandle entries = EntryOf(resource.dict, category);
            if (!entries.isDictionary()) return;
            const Origin origin = resource.origin.Child(entries, {category});
            for (auto& entry : order.Of(entries, origin)) {
                Guarded([&] { visit(entry.second); });
            }
        });
    }
}

bool IsDictOrStream(QPDFObjectHandle object) {
    return object.isDictionary() || object.isStream();
}

// Calls `visit` for each entry of the /XObject of `resource` that is of
// `kind`, in order: from the entries the resource walk kept, or read again
// where it could not keep them.
void ForEachXObjectOf(const ResourceDict& resource, KeyOrder& order,
                      XObjectKind kind, const Visit& visit) {
    if (resource.xobjectsRead) {
        for (const XObjectEntry& entry : resource.xobjects) {
            if (entry.kind == kind) Guarded([&] { visit(entry.object); });
        }
        return;
    }
    ForEachEntry({resource}, order, "/XObject", [&](QPDFObjectHandle value) {
        if (KindOfXObject(value) == kind) visit(value);
    });
}

// Adds `object` as a plain element unless it is already there.
void AddOnce(Node& array, IdentitySet& seen, QPDFObjectHandle object) {
    if (seen.Insert(object)) array.elements.push_back(Node::FromObject(object));
}

NodePtr CollectPlain(const ResourceList& resources, KeyOrder& order,
                     const char* category) {
    auto array = Node::MakeArray();
    IdentitySet seen;
    ForEachEntry(resources, order, category, [&](QPDFObjectHandle value) {
        if (IsDictOrStream(value)) AddOnce(*array, seen, value);
    });
    return array;
}

NodePtr CollectXObjects(const ResourceList& resources, KeyOrder& order,
                        XObjectKind kind) {
    auto array = Node::MakeArray();
    IdentitySet seen;
    for (const ResourceDict& resource : resources) {
        ForEachXObjectOf(resource, order, kind, [&](QPDFObjectHandle value) {
            AddOnce(*array, seen, value);
        });
    }
    return array;
}

}  // namespace

NodePtr CollectFonts(const ResourceList& resources, KeyOrder& order) {
    // Each font is described now, in the collection's order (reading it
    // may meet damage); its pseudo dictionary is made from the description
    // when a path steps into it and dropped after, so that a document of
    // thousands of fonts keeps a few words of each for the rest of the run.
    struct Described {
        QPDFObjectHandle font;
        FontFacts facts;
    };
    auto fonts = std::make_shared<std::vector<Described>>();
    IdentitySet seen;
    ForEachEntry(resources, order, "/Font", [&](QPDFObjectHandle value) {
        if (value.isDictionary() && seen.Insert(value))
            fonts->push_back({value, DescribeFont(value)});
    });
    fonts->shrink_to_fit();
    auto array = Node::MakeArray();
    array->countElements = [fonts] { return fonts->size(); };
    array->makeElement = [fonts](std::size_t index) -> NodePtr {
        if (index >= fonts->size()) return nullptr;
        const Described& described = (*fonts)[index];
        return MakeFontNode(described.font, described.facts);
    };
    return array;
}

NodePtr CollectImages(const ResourceList& resources, KeyOrder& order) {
    return CollectXObjects(resources, order, XObjectKind::kImage);
}

NodePtr CollectTemplates(const ResourceList& resources, KeyOrder& order) {
    return CollectXObjects(resources, order, XObjectKind::kForm);
}

NodePtr CollectColorSpaces(const ResourceList& resources, KeyOrder& order) {
    auto array = Node::MakeArray();
    IdentitySet images;
    IdentitySet seen;
    auto add = [&](QPDFObjectHandle space) {
        if ((space.isName() || space.isArray()) && seen.Insert(space))
            array->elements.push_back(MakeColorSpaceNode(space));
    };
    for (const ResourceDict& dict : resources) {
        ForEachXObjectOf(dict, order, XObjectKind::kImage,
                         [&](QPDFObjectHandle image) {
                             if (images.Insert(image))
                                 add(EntryOf(image, "/ColorSpace"));
                         });
        ForEachEntry({dict}, order, "/ColorSpace", add);
    }
    return array;
}

NodePtr CollectExtGStates(const ResourceList& resources, KeyOrder& order) {
    return CollectPlain(resources, order, "/ExtGState");
}

NodePtr CollectPatterns(const ResourceList& resources, KeyOrder& order) {
    return CollectPlain(resources, order, "/Pattern");
}

NodePtr CollectShadings(const ResourceList& resources, KeyOrder& order) {
    auto array = Node::MakeArray();
    IdentitySet seen;
    for (const ResourceDict& dict : resources) {
        const ResourceList one{dict};
        ForEachEntry(one, order, "/Pattern", [&](QPDFObjectHandle pattern) {
            QPDFObjectHandle type = EntryOf(pattern, "/PatternType");
            if (!type.isInteger() || type.getIntValue() != 2) return;
            QPDFObjectHandle shading = EntryOf(pattern, "/Shading");
            if (IsDictOrStream(shading)) AddOnce(*array, seen, shading);
        });
        ForEachEntry(one, order, "/Shading", [&](QPDFObjectHandle shading) {
            if (IsDictOrStream(shading)) AddOnce(*array, seen, shading);
        });
    }
    return array;
}

NodePtr CollectProperties(const ResourceList& resources, KeyOrder& order,
                          QPDFObjectHandle catalog) {
    auto array = Node::MakeArray();
    IdentitySet seen;
    ForEachEntry(resources, order, "/Properties", [&](QPDFObjectHandle value) {
        if (value.isDictionary()) AddOnce(*array, seen, value);
    });
    Guarded([&] {
        QPDFObjectHandle ocgs =
            EntryOf(EntryOf(catalog, "/OCProperties"), "/OCGs");
        if (!ocgs.isArray()) return;
        const int count = ocgs.getArrayNItems();
        for (int i = 0; i < count; ++i) {
            Guarded([&] {
                QPDFObjectHandle group = ocgs.getArrayItem(i);
                if (group.isDictionary()) AddOnce(*array, seen, group);
            });
        }
    });
    return array;
}

}  // namespace pdflib
