#include "pdflib/collections/outline_walk.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "pdflib/collections/collect_support.h"
#include "pdflib/collections/name_tree_walk.h"

namespace pdflib {

namespace {

// 1-based page numbers by page object.
class PageNumbers {
public:
    explicit PageNumbers(const std::vector<QPDFObjectHandle>& pages)
        : count_(static_cast<int>(pages.size())) {
        for (std::size_t i = pages.size(); i-- > 0;) {
            // Backwards, so that a page listed twice answers its first place.
            Guarded([&] {
                std::uint64_t indirect = 0;
                const void* direct = nullptr;
                const int number = static_cast<int>(i) + 1;
                if (IdentityOf(pages[i], indirect, direct)) {
                    indirect_[indirect] = number;
                } else {
                    direct_[direct] = number;
                }
            });
        }
    }

    // The page a destination's first element names: a page object, or (as
    // some producers write in local destinations) a 0-based page index.
    int Of(QPDFObjectHandle target) const {
        if (target.isInteger()) {
            const long long index = target.getIntValue();
            return index >= 0 && index < count_ ? static_cast<int>(index) + 1
                                                : 0;
        }
        std::uint64_t indirect = 0;
        const void* direct = nullptr;
        if (IdentityOf(target, indirect, direct)) {
            auto it = indirect_.find(indirect);
            return it == indirect_.end() ? 0 : it->second;
        }
        auto it = direct_.find(direct);
        return it == direct_.end() ? 0 : it->second;
    }

private:
    int count_;
    std::unordered_map<std::uint64_t, int> indirect_;
    std::unordered_map<const void*, int> direct_;
};

// Named destinations, read on the first name that needs them: strings
// from the /Dests name tree, names from the old /Dests dictionary.
class NamedDestinations {
public:
    explicit NamedDestinations(QPDFObjectHandle catalog) : catalog_(catalog) {}

    QPDFObjectHandle Find(QPDFObjectHandle name) {
        if (!loaded_) Load();
        const bool isString = name.isString();
        const std::string key =
            isString ? name.getStringValue() : name.getName().substr(1);
        // Look where the kind of name belongs first, then in the other
        // place: producers mix them up.
        auto& first = isString ? tree_ : old_;
        auto& second = isString ? old_ : tree_;
        auto it = first.find(key);
        if (it != first.end()) return it->second;
        it = second.find(key);
        if (it != second.end()) return it->second;
        return QPDFObjectHandle::newNull();
    }

private:
    void Load() {
        loaded_ = true;
        Guarded([&] {
            QPDFObjectHandle tree =
                EntryOf(EntryOf(catalog_, "/Names"), "/Dests");
            for (auto& entry : ReadNameTree(tree))
                tree_.emplace(entry.key, entry.value);
        });
        for (auto& entry : ReadOldDests(catalog_))
            old_.emplace(entry.key, entry.value);
    }

    QPDFObjectHandle catalog_;
    bool loaded_ = false;
    std::map<std::string, QPDFObjectHandle> tree_;
    std::map<std::string, QPDFObjectHandle> old_;
};

class DestinationPages {
public:
    DestinationPages(QPDFObjectHandle catalog,
                     const std::vector<QPDFObjectHandle>& pages)
        : pages_(pages), named_(catalog) {}

    // The page of an outline item: its /Dest, else a GoTo action's /D.
    int Of(QPDFObjectHandle item) {
        int page = 0;
        Guarded([&] {
            QPDFObjectHandle dest = item.getKey("/Dest");
            if (dest.isNull()) {
                QPDFObjectHandle action = item.getKey("/A");
                if (EntryOf(action, "/S").isNameAndEquals("/GoTo"))
                    dest = EntryOf(action, "/D");
            }
            page = OfDestination(dest);
        });
        return page;
    }

private:
    int OfDestination(QPDFObjectHandle dest) {
        if (dest.isName() || dest.isString()) {
            // A named destination's value is the array or a dictionary
            // holding it in /D; it is not itself looked up again, so names
            // naming names cannot loop.
            dest = named_.Find(dest);
            if (dest.isDictionary()) dest = dest.getKey("/D");
        }
        if (!dest.isArray() || dest.getArrayNItems() == 0) return 0;
        return pages_.Of(dest.getArrayItem(0));
    }

    PageNumbers pages_;
    NamedDestinations named_;
};

bool IsTreeLink(const std::string& key) {
    return key == "/First" || key == "/Last" || key == "/Next" ||
           key == "/Prev" || key == "/Parent";
}

// One bookmark as the collection keeps it: its entries (read when the
// collection is built, so that what reading them meets is met then) and
// what the walk found. Its pseudo dictionary is made from this when a path
// steps into it: an outline of thousands kept as nodes took megabytes for
// the rest of the run.
struct Item {
    std::vector<std::pair<std::string, QPDFObjectHandle>> entries;
    int level = 0;
    int destpage = 0;
};

Item ReadItem(QPDFObjectHandle item, int level, int destpage) {
    Item read;
    for (auto& entry : item.getDictAsMap()) {
        // The pseudo keys win over entries of the same name.
        if (IsTreeLink(entry.first) || entry.first == "/level" ||
            entry.first == "/destpage" || entry.second.isNull())
            continue;
        read.entries.emplace_back(entry.first.substr(1), entry.second);
    }
    read.entries.shrink_to_fit();
    read.level = level;
    read.destpage = destpage;
    return read;
}

NodePtr MakeItem(const Item& item) {
    auto node = Node::MakeDict();
    node->keys.reserve(item.entries.size() + 2);
    for (const auto& entry : item.entries) node->Add(entry.first, entry.second);
    node->Add("level", QPDFObjectHandle::newInteger(item.level));
    node->Add("destpage", QPDFObjectHandle::newInteger(item.destpage));
    return node;
}

}  // namespace

NodePtr CollectBookmarks(QPDFObjectHandle catalog,
                         const std::vector<QPDFObjectHandle>& pages) {
    auto items = std::make_shared<std::vector<Item>>();
    auto array = Node::MakeArray();
    array->countElements = [items] { return items->size(); };
    array->makeElement = [items](std::size_t index) -> NodePtr {
        return index < items->size() ? MakeItem((*items)[index]) : nullptr;
    };
    IdentitySet seen;
    std::vector<std::pair<QPDFObjectHandle, int>> pending;
    Guarded([&] {
        QPDFObjectHandle outlines = EntryOf(catalog, "/Outlines");
        if (!outlines.isDictionary()) return;
        seen.Insert(outlines);  // an item whose /First points at the root
        pending.emplace_back(outlines.getKey("/First"), 0);
    });
    if (pending.empty()) return array;
    DestinationPages destinations(catalog, pages);
    // Depth first without recursion: an item, then its children, then its
    // next sibling. The stack holds at most two entries per item.
    while (!pending.empty()) {
        QPDFObjectHandle item = pending.back().first;
        const int level = pending.back().second;
        pending.pop_back();
        Guarded([&] {
            if (!item.isDictionary() || !seen.Insert(item)) return;
            items->push_back(ReadItem(item, level, destinations.Of(item)));
            pending.emplace_back(item.getKey("/Next"), level);
            pending.emplace_back(item.getKey("/First"), level + 1);
        });
    }
    items->shrink_to_fit();
    return array;
}

}  // namespace pdflib
