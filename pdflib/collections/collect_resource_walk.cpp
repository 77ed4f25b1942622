#include "pdflib/collections/collect_resource_walk.h"

#include <cstdint>
#include <string>
#include <unordered_map>

#include "pdflib/collections/collect_support.h"

namespace pdflib {

namespace {

// Appends the /Resources of `holder` (a form, Type 3 font or pattern,
// found at `origin`) when it is a dictionary not listed yet (`listed`):
// one the walk listed already would be passed over when its turn came.
void AddResourcesOf(QPDFObjectHandle holder, const Origin& origin,
                    const IdentitySet& listed, std::vector<ResourceDict>& out) {
    QPDFObjectHandle resources = EntryOf(holder, "/Resources");
    if (resources.isDictionary() && !listed.Contains(resources))
        out.push_back(
            {resources, origin.Child(resources, {"/Resources"}), {}, false});
}

// What the walk knows of the XObjects it met: the kind of each indirect
// one, which every resource dictionary naming it shares.
class XObjectKinds {
public:
    XObjectKind Of(QPDFObjectHandle object) {
        std::uint64_t indirect = 0;
        const void* direct = nullptr;
        if (!IdentityOf(object, indirect, direct)) return KindOfXObject(object);
        const auto known = kinds_.find(indirect);
        if (known != kinds_.end()) return known->second;
        // Kept only once read: damage leaves nothing kept.
        const XObjectKind kind = KindOfXObject(object);
        kinds_.emplace(indirect, kind);
        return kind;
    }

private:
    std::unordered_map<std::uint64_t, XObjectKind> kinds_;
};

// The resource dictionaries that the entries of `resources` bring in: forms
// of /XObject, then Type 3 fonts of /Font, then tiling patterns of
// /Pattern, each category in the order the file writes it. Keeps the
// /XObject entries with their kinds in `resources` when every one of them
// could be read.
std::vector<ResourceDict> NestedResources(ResourceDict& resources,
                                          KeyOrder& order,
                                          const IdentitySet& listed,
                                          XObjectKinds& kinds) {
    std::vector<ResourceDict> nested;
    // Each category dictionary of `resources` with its entries in order;
    // false when damage cut the reading short.
    auto category = [&](const char* key, auto&& visit) {
        bool whole = false;
        Guarded([&] {
            QPDFObjectHandle dict = resources.dict;
            QPDFObjectHandle entries = dict.getKey(key);
            if (!entries.isDictionary()) {
                whole = true;
                return;
            }
            const Origin origin = resources.origin.Child(entries, {key});
            bool everyEntry = true;
            for (auto& entry : order.Of(entries, origin)) {
                bool read = false;
                Guarded([&] {
                    visit(entry.second,
                          origin.Child(entry.second, {entry.first.c_str()}));
                    read = true;
                });
                if (!read) everyEntry = false;
            }
            whole = everyEntry;
        });
        return whole;
    };
    std::vector<XObjectEntry>& xobjects = resources.xobjects;
    xobjects.clear();
    resources.xobjectsRead = category(
        "/XObject", [&](QPDFObjectHandle xobject, const Origin& at) {
            const XObjectKind kind = kinds.Of(xobject);
            xobjects.push_back({xobject, kind});
            // Anything but an image may carry resources of its own; an
            // XObject without /Subtype is still drawn as a form.
            if (kind != XObjectKind::kNotStream && kind != XObjectKind::kImage)
                AddResourcesOf(xobject, at, listed, nested);
        });
    if (!resources.xobjectsRead) std::vector<XObjectEntry>().swap(xobjects);
    category("/Font", [&](QPDFObjectHandle font, const Origin& at) {
        if (font.isDictionary() &&
            font.getKey("/Subtype").isNameAndEquals("/Type3"))
            AddResourcesOf(font, at, listed, nested);
    });
    category("/Pattern", [&](QPDFObjectHandle pattern, const Origin& at) {
        // Tiling patterns are streams with resources; shading patterns
        // are dictionaries without.
        if (pattern.isStream()) AddResourcesOf(pattern, at, listed, nested);
    });
    return nested;
}

// The resources of every appearance stream of the page's annotations:
// /N, /R, /D, each a stream or a dictionary of appearance states. An
// /Annots array, an annotation or an appearance met on an earlier page is
// passed over (`visited` lasts the whole walk): pages that share them would
// otherwise walk them again each, pages times annotations in all.
std::vector<ResourceDict> AppearanceResources(QPDFObjectHandle page,
                                              IdentitySet& visited,
                                              const IdentitySet& listed) {
    std::vector<ResourceDict> out;
    // Appearance streams are indirect (streams always are): each is where
    // its own /Resources is written.
    const Origin unknown;
    Guarded([&] {
        QPDFObjectHandle annots = EntryOf(page, "/Annots");
        if (!annots.isArray() || !visited.Insert(annots)) return;
        const int count = annots.getArrayNItems();
        for (int i = 0; i < count; ++i) {
            Guarded([&] {
                QPDFObjectHandle annotation = annots.getArrayItem(i);
                if (!visited.Insert(annotation)) return;
                QPDFObjectHandle ap = EntryOf(annotation, "/AP");
                if (!ap.isDictionary()) return;
                for (const char* kind : {"/N", "/R", "/D"}) {
                    Guarded([&] {
                        QPDFObjectHandle appearance = ap.getKey(kind);
                        if (appearance.isStream()) {
                            if (!visited.Insert(appearance)) return;
                            AddResourcesOf(appearance,
                                           unknown.Child(appearance, {}),
                                           listed, out);
                        } else if (appearance.isDictionary()) {
                            for (auto& state : appearance.getDictAsMap()) {
                                Guarded([&] {
                                    if (state.second.isStream() &&
                                        visited.Insert(state.second))
                                        AddResourcesOf(
                                            state.second,
                                            unknown.Child(state.second, {}),
                                            listed, out);
                                });
                            }
                        }
                    });
                }
            });
        }
    });
    return out;
}

// Where the effective resources of `page` are written: the page's own
// /Resources or that of the ancestor it is inherited from.
Origin PageResourcesOrigin(QPDFObjectHandle page, QPDFObjectHandle resources) {
    if (resources.isIndirect()) return Origin{resources, {}};
    IdentitySet seen;
    for (QPDFObjectHandle node = page; node.isDictionary() && seen.Insert(node);
         node = node.getKey("/Parent")) {
        if (node.getKey("/Resources").isSameObjectAs(resources))
            return node.isIndirect() ? Origin{node, {"/Resources"}} : Origin{};
    }
    return Origin{};
}

}  // namespace

XObjectKind KindOfXObject(QPDFObjectHandle object) {
    if (!object.isStream()) return XObjectKind::kNotStream;
    QPDFObjectHandle subtype = EntryOf(object, "/Subtype");
    if (subtype.isNameAndEquals("/Image")) return XObjectKind::kImage;
    if (subtype.isNameAndEquals("/Form")) return XObjectKind::kForm;
    return XObjectKind::kOtherStream;
}

std::vector<ResourceDict> WalkResourceDictionaries(
    const std::vector<QPDFObjectHandle>& pages,
    const std::vector<QPDFObjectHandle>& resources, KeyOrder& order) {
    std::vector<ResourceDict> out;
    IdentitySet seen;
    IdentitySet annotationsVisited;
    XObjectKinds kinds;
    // An explicit stack instead of recursion: a long chain of nested forms
    // in a hostile file must not exhaust the call stack.
    std::vector<ResourceDict> pending;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        std::vector<ResourceDict> appearances =
            AppearanceResources(pages[i], annotationsVisited, seen);
        for (auto it = appearances.rbegin(); it != appearances.rend(); ++it)
            pending.push_back(*it);
        if (i < resources.size() && resources[i].isInitialized()) {
            Origin origin;
            Guarded(
                [&] { origin = PageResourcesOrigin(pages[i], resources[i]); });
            pending.push_back({resources[i], origin, {}, false});
        }
        while (!pending.empty()) {
            ResourceDict current = pending.back();
            pending.pop_back();
            Guarded([&] {
                if (!current.dict.isDictionary() || !seen.Insert(current.dict))
                    return;
                out.push_back(current);
                std::vector<ResourceDict> nested =
                    NestedResources(out.back(), order, seen, kinds);
                for (auto it = nested.rbegin(); it != nested.rend(); ++it)
                    pending.push_back(*it);
            });
        }
    }
    return out;
}

}  // namespace pdflib
