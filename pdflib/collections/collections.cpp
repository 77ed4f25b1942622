// The collections, each built on first use from the document and its pages.
#include "pdflib/collections/collections.h"

#include <utility>

#include <qpdf/QPDF.hh>

#include "pdflib/collections/collect_resource_walk.h"
#include "pdflib/collections/collect_resources.h"
#include "pdflib/collections/collect_support.h"
#include "pdflib/collections/name_tree_walk.h"
#include "pdflib/collections/outline_walk.h"
#include "pdflib/damage.h"

namespace pdflib {

namespace {

// The thread dictionaries of the catalog's /Threads, each once.
NodePtr CollectArticles(QPDFObjectHandle catalog) {
    // The array is returned even when the catalog has no /Threads array or reading it throws
    // damage, so "articles" is then empty rather than null.
    auto array = Node::MakeArray();
    IdentitySet seen;
    Guarded([&] {
        QPDFObjectHandle threads = EntryOf(catalog, "/Threads");
        if (!threads.isArray()) return;
        const int count = threads.getArrayNItems();
        for (int i = 0; i < count; ++i) {
            // Each element has its own guard, so a damaged item drops only that thread; the outer
            // guard covers reading /Threads itself.
            Guarded([&] {
                QPDFObjectHandle thread = threads.getArrayItem(i);
                // seen.Insert fails for a thread object already taken, so a thread listed twice
                // appears once.
                if (thread.isDictionary() && seen.Insert(thread))
                    array->elements.push_back(Node::FromObject(thread));
            });
        }
    });
    return array;
}

}  // namespace

// keyOrder_ is built here once and shared by every resource collection until ReleaseWhatIsDone
// frees it.
Collections::Collections(QPDF& pdf, std::vector<QPDFObjectHandle> pages,
                         std::vector<QPDFObjectHandle> resources,
                         std::string fileName)
    : pdf_(pdf),
      pages_(std::move(pages)),
      resources_(std::move(resources)),
      keyOrder_(std::make_unique<KeyOrder>(pdf, std::move(fileName))) {}

NodePtr Collections::Get(const std::string& name) {
    // A cached result, including the empty fallback for damage, is answered without building
    // anything again.
    auto known = computed_.find(name);
    if (known != computed_.end()) return known->second;
    NodePtr result;
    try {
        result = Compute(name);
    } catch (const std::exception& e) {
        // Only damage is swallowed; std::bad_alloc and the library's own errors still reach the
        // caller.
        if (!IsDamage(e)) throw;
    }
    if (!result) {
        // Compute answers null for an unknown name, which is not cached; a known name that failed
        // gets an empty collection of its shape: a dictionary for "names", an array for the rest.
        if (!IsCollectionName(name)) return nullptr;
        // Damage that escaped every finer guard: an empty collection.
        result = name == "names" ? NodePtr(Node::MakeDict())
                                 : NodePtr(Node::MakeArray());
    }
    computed_.emplace(name, result);
    // Runs after every new entry, so memory is freed as soon as the last collection needing it is
    // built.
    ReleaseWhatIsDone();
    return result;
}

bool Collections::IsCollectionName(const std::string& name) {
    static const char* const kNames[] = {
        "fonts",    "images",    "colorspaces", "extgstates",
        "patterns", "shadings",  "properties",  "templates",
        "articles", "bookmarks", "names"};
    for (const char* known : kNames) {
        if (name == known) return true;
    }
    return false;
}

namespace {

// The collections read from the pages' resource dictionaries.
constexpr const char* kResourceCollections[] = {
    "fonts",       "images",   "templates", "colorspaces",
    "extgstates",  "patterns", "shadings",  "properties"};

}  // namespace

// Returns while any of the eight resource collections is unbuilt, since all of them share the walk
// and keyOrder_; swapping with an empty vector frees the capacity, not just the elements.
void Collections::ReleaseWhatIsDone() {
    for (const char* name : kResourceCollections) {
        if (computed_.count(name) == 0) return;
    }
    keyOrder_.reset();
    std::vector<ResourceDict>().swap(resourceDictionaries_);
    std::vector<QPDFObjectHandle>().swap(resources_);
    // pages_ stays until "bookmarks" is built, because CollectBookmarks numbers destination pages
    // from it.
    if (computed_.count("bookmarks") != 0) {
        std::vector<QPDFObjectHandle>().swap(pages_);
    }
}

const std::vector<ResourceDict>& Collections::ResourceDictionaries() {
    // A flag rather than an empty vector marks the walk as done, so pages with no resources are
    // not walked again.
    if (!resourcesWalked_) {
        resourceDictionaries_ =
            WalkResourceDictionaries(pages_, resources_, *keyOrder_);
        resourcesWalked_ = true;
    }
    return resourceDictionaries_;
}

QPDFObjectHandle Collections::Catalog() {
    QPDFObjectHandle catalog;
    Guarded([&] { catalog = pdf_.getTrailer().getKey("/Root"); });
    // If reading the trailer throws damage, callers get a null object rather than an uninitialised
    // handle.
    return catalog.isInitialized() ? catalog : QPDFObjectHandle::newNull();
}

NodePtr Collections::Compute(const std::string& name) {
    if (name == "fonts") return CollectFonts(ResourceDictionaries(), *keyOrder_);
    if (name == "images")
        return CollectImages(ResourceDictionaries(), *keyOrder_);
    if (name == "templates")
        return CollectTemplates(ResourceDictionaries(), *keyOrder_);
    if (name == "colorspaces")
        return CollectColorSpaces(ResourceDictionaries(), *keyOrder_);
    if (name == "extgstates")
        return CollectExtGStates(ResourceDictionaries(), *keyOrder_);
    if (name == "patterns")
        return CollectPatterns(ResourceDictionaries(), *keyOrder_);
    if (name == "shadings")
        return CollectShadings(ResourceDictionaries(), *keyOrder_);
    // Only "properties" takes the catalog as well as the resource dictionaries.
    if (name == "properties")
        return CollectProperties(ResourceDictionaries(), *keyOrder_, Catalog());
    if (name == "articles") return CollectArticles(Catalog());
    if (name == "bookmarks") return CollectBookmarks(Catalog(), pages_);
    if (name == "names") return CollectNames(Catalog());
    return nullptr;
}

}  // namespace pdflib
