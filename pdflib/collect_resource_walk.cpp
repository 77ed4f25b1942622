#include "pdflib/collect_resource_walk.h"

#include <string>

#include "pdflib/collect_support.h"

namespace pdflib {

namespace {

// Appends the /Resources of `holder` (a form, Type 3 font or pattern) when
// it is a dictionary.
void AddResourcesOf(QPDFObjectHandle holder,
                    std::vector<QPDFObjectHandle>& out) {
    QPDFObjectHandle resources = EntryOf(holder, "/Resources");
    if (resources.isDictionary()) out.push_back(resources);
}

// The resource dictionaries that the entries of `resources` bring in: forms
// of /XObject, then Type 3 fonts of /Font, then tiling patterns of
// /Pattern, each category in key order.
std::vector<QPDFObjectHandle> NestedResources(QPDFObjectHandle resources) {
    std::vector<QPDFObjectHandle> nested;
    Guarded([&] {
        QPDFObjectHandle xobjects = resources.getKey("/XObject");
        if (!xobjects.isDictionary()) return;
        for (auto& entry : xobjects.getDictAsMap()) {
            Guarded([&] {
                QPDFObjectHandle xobject = entry.second;
                // Anything but an image may carry resources of its own;
                // an XObject without /Subtype is still drawn as a form.
                if (xobject.isStream() &&
                    !EntryOf(xobject, "/Subtype").isNameAndEquals("/Image"))
                    AddResourcesOf(xobject, nested);
            });
        }
    });
    Guarded([&] {
        QPDFObjectHandle fonts = resources.getKey("/Font");
        if (!fonts.isDictionary()) return;
        for (auto& entry : fonts.getDictAsMap()) {
            Guarded([&] {
                QPDFObjectHandle font = entry.second;
                if (font.isDictionary() &&
                    font.getKey("/Subtype").isNameAndEquals("/Type3"))
                    AddResourcesOf(font, nested);
            });
        }
    });
    Guarded([&] {
        QPDFObjectHandle patterns = resources.getKey("/Pattern");
        if (!patterns.isDictionary()) return;
        for (auto& entry : patterns.getDictAsMap()) {
            Guarded([&] {
                // Tiling patterns are streams with resources; shading
                // patterns are dictionaries without.
                if (entry.second.isStream())
                    AddResourcesOf(entry.second, nested);
            });
        }
    });
    return nested;
}

// The resources of every appearance stream of the page's annotations:
// /N, /R, /D, each a stream or a dictionary of appearance states.
std::vector<QPDFObjectHandle> AppearanceResources(QPDFObjectHandle page) {
    std::vector<QPDFObjectHandle> out;
    Guarded([&] {
        QPDFObjectHandle annots = EntryOf(page, "/Annots");
        if (!annots.isArray()) return;
        const int count = annots.getArrayNItems();
        for (int i = 0; i < count; ++i) {
            Guarded([&] {
                QPDFObjectHandle ap = EntryOf(annots.getArrayItem(i), "/AP");
                if (!ap.isDictionary()) return;
                for (const char* kind : {"/N", "/R", "/D"}) {
                    Guarded([&] {
                        QPDFObjectHandle appearance = ap.getKey(kind);
                        if (appearance.isStream()) {
                            AddResourcesOf(appearance, out);
                        } else if (appearance.isDictionary()) {
                            for (auto& state : appearance.getDictAsMap()) {
                                Guarded([&] {
                                    if (state.second.isStream())
                                        AddResourcesOf(state.second, out);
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

}  // namespace

std::vector<QPDFObjectHandle> WalkResourceDictionaries(
    const std::vector<QPDFObjectHandle>& pages,
    const std::vector<QPDFObjectHandle>& resources) {
    std::vector<QPDFObjectHandle> out;
    IdentitySet seen;
    // An explicit stack instead of recursion: a long chain of nested forms
    // in a hostile file must not exhaust the call stack.
    std::vector<QPDFObjectHandle> pending;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        std::vector<QPDFObjectHandle> appearances =
            AppearanceResources(pages[i]);
        for (auto it = appearances.rbegin(); it != appearances.rend(); ++it)
            pending.push_back(*it);
        if (i < resources.size() && resources[i].isInitialized())
            pending.push_back(resources[i]);
        while (!pending.empty()) {
            QPDFObjectHandle dict = pending.back();
            pending.pop_back();
            Guarded([&] {
                if (!dict.isDictionary() || !seen.Insert(dict)) return;
                out.push_back(dict);
                std::vector<QPDFObjectHandle> nested = NestedResources(dict);
                for (auto it = nested.rbegin(); it != nested.rend(); ++it)
                    pending.push_back(*it);
            });
        }
    }
    return out;
}

}  // namespace pdflib
