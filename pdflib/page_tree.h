// page_tree.h - our own read-only walk of the page tree. qpdf's page
// helpers rewrite the document in memory (copy shared pages, fix /Type)
// and give up on loops; the report must show the file as stored.
#ifndef QUILLON_PDFLIB_PAGE_TREE_H
#define QUILLON_PDFLIB_PAGE_TREE_H

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <memory>
#include <set>
#include <vector>

namespace pdflib {

// Inheritable entries (ISO 32000 7.7.3.4) as the nearest ancestor that
// has them gives them; uninitialised where none has. Shared by every page
// under the same node.
struct InheritedEntries {
    QPDFObjectHandle resources, mediaBox, cropBox, rotate;
};

struct PageEntry {
    QPDFObjectHandle page;  // the page dictionary (its indirect handle)
    std::shared_ptr<const InheritedEntries> inherited;  // never null
    // The visible size (PageSize), worked out during the walk, or when
    // the page is asked for where the walk leaves sizes (see PageTreeWalk).
    double width = 0;
    double height = 0;
    bool sized = false;
    // The kid refers to an object that cannot be read (nested deeper than
    // qpdf parses, stored in a broken object stream, missing): `page` is
    // its null handle, and only the inherited entries tell anything.
    bool unreadable = false;

    // The effective value: the page's own entry, else the inherited one.
    QPDFObjectHandle Resources() const;
    QPDFObjectHandle MediaBox() const;
    QPDFObjectHandle CropBox() const;
    QPDFObjectHandle Rotate() const;
    // The inherited value where the page lacks `key` ("/MediaBox", ...),
    // else an uninitialised handle.
    QPDFObjectHandle InheritedOnly(const char* key) const;
};

// Object ids met during a walk: a bit per object number below `numbers`
// in generation 0 (what a sound file's cross-reference table knows), a set
// for any other.
class ObjectIdSet {
public:
    explicit ObjectIdSet(std::size_t numbers) : bits_(numbers, false) {}
    // False when `id` was there already.
    bool Insert(QPDFObjGen id);
    void Erase(QPDFObjGen id);

private:
    std::vector<bool> bits_;
    std::set<QPDFObjGen> others_;
};

// The pages in document order, found as they are asked for, so that a
// query of the first page of a large document reads only what leads to it.
// A page or node listed twice counts twice, in document order, each time
// with what its parent of that listing passes on; a node listed inside
// itself (a loop) is left out there, and repeats stop counting beyond
// kRepeatLimit visits of nodes already met. Kids that are not dictionaries are
// skipped, but for a reference to an object that cannot be read, which still
// stands for a page (it is counted, and marked unreadable). Never throws for
// damaged data.
class PageTreeWalk {
public:
    // `sizes`: each page's size is worked out as the walk meets it (its
    // boxes read, with any warning about them, before any page is
    // reported); else only where asked for (Sized).
    PageTreeWalk(QPDF& pdf, bool sizes);
    ~PageTreeWalk();
    PageTreeWalk(const PageTreeWalk&) = delete;
    PageTreeWalk& operator=(const PageTreeWalk&) = delete;

    // Walks on until `count` pages are known or the tree is done.
    void WalkTo(std::size_t count);
    const std::vector<PageEntry>& pages() const { return pages_; }
    // Page `index` (below pages().size()), its size worked out.
    const PageEntry& Sized(std::size_t index);
    bool done() const { return done_; }

    // Bounds the walk of a tree whose nodes are shared, each listed twice by
    // the one above: far beyond any real document's repeated pages.
    static constexpr std::size_t kRepeatLimit = 1000000;

private:
    using Shared = std::shared_ptr<const InheritedEntries>;
    struct Frame {
        QPDFObjectHandle kids;  // the /Kids array of the node
        int count = 0;
        int next = 0;
        Shared inherited;  // what its kids inherit
        QPDFObjGen id;     // the node's own, when it is an indirect object
    };

    // `kid`: the node is listed in a /Kids array, where a reference that
    // cannot be read stands for a page; the root of the tree is no page.
    void Visit(QPDFObjectHandle node, const Shared& inherited, bool kid);
    void AddPage(QPDFObjectHandle page, const Shared& inherited,
                 bool unreadable);

    QPDF& pdf_;
    const bool sizes_;

    // Both set while the walk goes on.
    std::unique_ptr<ObjectIdSet> seen_;       // every node met so far
    std::unique_ptr<ObjectIdSet> ancestors_;  // the page tree nodes above
    std::size_t repeats_ = 0;             // visits of nodes met before
    std::vector<Frame> stack_;
    std::vector<PageEntry> pages_;
    bool done_ = false;
};

// What the pages tree node `node` (a dictionary) passes on to its kids: its
// own inheritable entries, else those it was given (`inherited`, which
// comes back itself when the node adds none).
std::shared_ptr<const InheritedEntries> PassedOn(
    QPDFObjectHandle node,
    const std::shared_ptr<const InheritedEntries>& inherited);

// The visible size of a page: the crop box clipped to the media box (the
// media box when there is no crop box or the two do not overlap), not
// turned by /Rotate. A missing or unreadable media box counts as US Letter
// (612 x 792), as viewers do.
void PageSize(const PageEntry& entry, double& width, double& height);

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_PAGE_TREE_H
