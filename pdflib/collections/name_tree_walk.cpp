#include "pdflib/collections/name_tree_walk.h"

#include <algorithm>
#include <map>
#include <memory>

#include "pdflib/collections/collect_support.h"
#include "pdflib/text.h"

namespace pdflib {

namespace {

void SortByKey(std::vector<NameTreeEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const NameTreeEntry& a, const NameTreeEntry& b) {
                         return a.key < b.key;
                     });
}

// Reads the /Names array of one node: key, value, key, value, ... A key
// that is not a string (a damaged file may use a name) is taken by its
// text; an odd element left at the end is ignored.
void ReadLeaf(QPDFObjectHandle names, std::vector<NameTreeEntry>& out) {
    const int count = names.getArrayNItems();
    for (int i = 0; i + 1 < count; i += 2) {
        Guarded([&] {
            QPDFObjectHandle key = names.getArrayItem(i);
            NameTreeEntry entry;
            if (key.isString()) {
                entry.key = key.getStringValue();
                entry.keyText = key;
            } else if (key.isName()) {
                entry.key = NameText(key);
                entry.keyText = TextValue(entry.key);
            } else {
                return;
            }
            entry.value = names.getArrayItem(i + 1);
            out.push_back(std::move(entry));
        });
    }
}

// The pseudo array of a tree's entries. Each {name, value} element is made
// when a path steps into it and dropped after, from the two objects kept
// per entry: a tree of 50,000 destinations kept as nodes took 30 MB for
// the rest of the run. Making one reads nothing of the document.
NodePtr MakeEntryArray(const std::vector<NameTreeEntry>& entries) {
    struct Kept {
        QPDFObjectHandle name;
        QPDFObjectHandle value;
    };
    auto kept = std::make_shared<std::vector<Kept>>();
    kept->reserve(entries.size());
    for (const NameTreeEntry& entry : entries) {
        kept->push_back({entry.keyText, entry.value});
    }
    auto array = Node::MakeArray();
    array->countElements = [kept] { return kept->size(); };
    array->makeElement = [kept](std::size_t index) -> NodePtr {
        if (index >= kept->size()) return nullptr;
        auto element = Node::MakeDict();
        element->Add("name", (*kept)[index].name);
        element->Add("value", (*kept)[index].value);
        return element;
    };
    return array;
}

}  // namespace

std::vector<NameTreeEntry> ReadNameTree(QPDFObjectHandle root) {
    std::vector<NameTreeEntry> entries;
    IdentitySet seen;
    std::vector<QPDFObjectHandle> pending{root};
    while (!pending.empty()) {
        QPDFObjectHandle node = pending.back();
        pending.pop_back();
        Guarded([&] {
            if (!node.isDictionary() || !seen.Insert(node)) return;
            QPDFObjectHandle names = node.getKey("/Names");
            if (names.isArray()) ReadLeaf(names, entries);
            QPDFObjectHandle kids = node.getKey("/Kids");
            if (!kids.isArray()) return;
            for (int i = kids.getArrayNItems() - 1; i >= 0; --i)
                pending.push_back(kids.getArrayItem(i));
        });
    }
    SortByKey(entries);
    return entries;
}

std::vector<NameTreeEntry> ReadOldDests(QPDFObjectHandle catalog) {
    std::vector<NameTreeEntry> entries;
    Guarded([&] {
        QPDFObjectHandle dests = EntryOf(catalog, "/Dests");
        if (!dests.isDictionary()) return;
        for (auto& item : dests.getDictAsMap()) {
            if (item.second.isNull()) continue;
            NameTreeEntry entry;
            entry.key = item.first.substr(1);  // without the "/"
            entry.keyText = TextValue(NameToUtf8(entry.key));
            entry.value = item.second;
            entries.push_back(std::move(entry));
        }
    });
    SortByKey(entries);
    return entries;
}

NodePtr CollectNames(QPDFObjectHandle catalog) {
    std::map<std::string, std::vector<NameTreeEntry>> trees;
    Guarded([&] {
        QPDFObjectHandle names = EntryOf(catalog, "/Names");
        if (!names.isDictionary()) return;
        for (auto& item : names.getDictAsMap()) {
            Guarded([&] {
                if (item.second.isDictionary())
                    trees[item.first.substr(1)] = ReadNameTree(item.second);
            });
        }
    });
    std::vector<NameTreeEntry> oldDests = ReadOldDests(catalog);
    if (!oldDests.empty()) {
        std::vector<NameTreeEntry>& dests = trees["Dests"];
        dests.insert(dests.end(), oldDests.begin(), oldDests.end());
        SortByKey(dests);
    }
    auto dict = Node::MakeDict();
    for (auto& tree : trees) dict->Add(tree.first, MakeEntryArray(tree.second));
    return dict;
}

}  // namespace pdflib
