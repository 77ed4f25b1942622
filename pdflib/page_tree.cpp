/*
 * Walks a PDF page tree lazily and read-only. WalkTo keeps an explicit stack of Frames, each
 * holding a node's /Kids array and a cursor, and hands each kid to Visit. Visit pushes a pages
 * node as a new Frame, appends a page through AddPage, or skips the kid. Inheritable entries flow
 * down as shared InheritedEntries built by PassedOn, and each PageEntry resolves its effective
 * values against them. The seen_ and ancestors_ sets live only while the walk runs, and PageSize
 * works out a page's visible size either during the walk or later through Sized.
 */
#include "pdflib/page_tree.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pdflib/damage.h"

namespace pdflib {

// Only a positive generation-0 number below the table size uses a bit; anything else goes to
// others_. For example, with 11 bits, 7 0 sets bit 7, while 7 1 or 12 0 goes into the set.
bool ObjectIdSet::Insert(QPDFObjGen id) {
    const auto n = static_cast<std::size_t>(id.getObj());
    if (id.getObj() > 0 && n < bits_.size() && id.getGen() == 0) {
        if (bits_[n]) return false;
        bits_[n] = true;
        return true;
    }
    return others_.insert(id).second;
}

// Chooses the storage the same way Insert does, so an id is removed from where it was put.
void ObjectIdSet::Erase(QPDFObjGen id) {
    const auto n = static_cast<std::size_t>(id.getObj());
    if (id.getObj() > 0 && n < bits_.size() && id.getGen() == 0) {
        bits_[n] = false;
    } else {
        others_.erase(id);
    }
}

namespace {

// An uninitialised handle and a null value both mean the entry is absent.
bool IsNull(QPDFObjectHandle& o) { return !o.isInitialized() || o.isNull(); }

QPDFObjectHandle Own(QPDFObjectHandle& dict, const char* key,
                     const QPDFObjectHandle& fallback) {
    QPDFObjectHandle value = dict.getKey(key);
    return IsNull(value) ? fallback : value;
}

// An explicit /Type /Pages or /Page decides. Otherwise a /Kids array makes the dictionary a node,
// so a dictionary with no /Type but with /Kids counts as a node.
bool IsPagesNode(QPDFObjectHandle& node) {
    QPDFObjectHandle type = node.getKey("/Type");
    if (type.isName()) {
        if (type.getName() == "/Pages") return true;
        if (type.getName() == "/Page") return false;
    }
    return node.getKey("/Kids").isArray();
}

// A rectangle [llx lly urx ury] normalised; false when it is not one.
bool ReadBox(QPDFObjectHandle box, double r[4]) {
    if (!box.isInitialized() || !box.isArray() || box.getArrayNItems() != 4) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        QPDFObjectHandle n = box.getArrayItem(i);
        if (!n.isNumber()) return false;
        r[i] = n.getNumericValue();
        // A number too large for a double reads as infinity.
        if (!std::isfinite(r[i])) return false;
    }
    // Corners given in any order are put in order, so [612 792 0 0] becomes [0 0 612 792].
    if (r[0] > r[2]) std::swap(r[0], r[2]);
    if (r[1] > r[3]) std::swap(r[1], r[3]);
    return true;
}

QPDFObjectHandle Effective(const QPDFObjectHandle& page, const char* key,
                           const QPDFObjectHandle& inherited) {
    QPDFObjectHandle own = page;
    // An unreadable page has nothing of its own (and qpdf would warn).
    if (!own.isDictionary()) return inherited;
    QPDFObjectHandle value = own.getKey(key);
    if (value.isInitialized() && !value.isNull()) return value;
    return inherited;
}

}  // namespace

QPDFObjectHandle PageEntry::Resources() const {
    return Effective(page, "/Resources", inherited->resources);
}
QPDFObjectHandle PageEntry::MediaBox() const {
    return Effective(page, "/MediaBox", inherited->mediaBox);
}
QPDFObjectHandle PageEntry::CropBox() const {
    return Effective(page, "/CropBox", inherited->cropBox);
}
QPDFObjectHandle PageEntry::Rotate() const {
    return Effective(page, "/Rotate", inherited->rotate);
}

// An unknown key gives an empty handle. For "/Rotate", a page with its own /Rotate 90 gives an
// empty handle; a page without /Rotate gives whatever its ancestors pass on.
QPDFObjectHandle PageEntry::InheritedOnly(const char* key) const {
    const QPDFObjectHandle* value = nullptr;
    if (std::strcmp(key, "/Resources") == 0) {
        value = &inherited->resources;
    } else if (std::strcmp(key, "/MediaBox") == 0) {
        value = &inherited->mediaBox;
    } else if (std::strcmp(key, "/CropBox") == 0) {
        value = &inherited->cropBox;
    } else if (std::strcmp(key, "/Rotate") == 0) {
        value = &inherited->rotate;
    }
    if (value == nullptr || !value->isInitialized()) return {};
    QPDFObjectHandle own = page;
    return own.isDictionary() && own.hasKey(key) ? QPDFObjectHandle() : *value;
}

PageTreeWalk::PageTreeWalk(QPDF& pdf, bool sizes)
    : pdf_(pdf), sizes_(sizes) {}
PageTreeWalk::~PageTreeWalk() = default;

void PageTreeWalk::Visit(QPDFObjectHandle node, const Shared& inherited,
                         bool kid) {
    // A node met before is walked again where it is listed again (a page
    // listed twice is two pages), up to a bound that keeps a tree of shared
    // nodes, each listed twice by the one above, from growing without end.
    if (node.isIndirect() && !seen_->Insert(node.getObjGen()) &&
        ++repeats_ > kRepeatLimit) {
        return;
    }
    bool dictionary = false;
    bool unreadable = false;
    // Only damage exceptions are absorbed here. Any other exception propagates.
    try {
        dictionary = node.isDictionary();
        // qpdf reads an object it cannot parse, or cannot reach, as null.
        unreadable = !dictionary && node.isIndirect() && node.isNull();
    } catch (const std::exception& e) {
        if (!IsDamage(e)) throw;
        // After damage, dictionary stays false, so nothing more is read from the node.
        unreadable = node.isIndirect();
    }
    // Only a kid can stand for an unreadable page. An unreadable root yields no pages, and a
    // direct null kid is simply skipped.
    if (unreadable && kid) AddPage(node, inherited, true);
    if (!dictionary) return;
    if (IsPagesNode(node)) {
        // A node inside itself is a loop: its second listing is left out.
        if (node.isIndirect() && !ancestors_->Insert(node.getObjGen())) {
            return;
        }
        Frame frame;
        if (node.isIndirect()) frame.id = node.getObjGen();
        frame.kids = node.getKey("/Kids");
        // A /Kids that is not an array gives a count of 0, and WalkTo pops that Frame at once.
        frame.count = frame.kids.isArray() ? frame.kids.getArrayNItems() : 0;
        frame.inherited = PassedOn(node, inherited);
        stack_.push_back(std::move(frame));
        // The kids are not visited here. WalkTo takes them one at a time, which keeps the walk
        // iterative however deep the tree is.
        return;
    }
    AddPage(node, inherited, false);
}

std::shared_ptr<const InheritedEntries> PassedOn(
    QPDFObjectHandle node,
    const std::shared_ptr<const InheritedEntries>& inherited) {
    InheritedEntries own;
    own.resources = Own(node, "/Resources", inherited->resources);
    own.mediaBox = Own(node, "/MediaBox", inherited->mediaBox);
    own.cropBox = Own(node, "/CropBox", inherited->cropBox);
    own.rotate = Own(node, "/Rotate", inherited->rotate);
    // Two handles are the same when both are absent or both refer to one object. Returning the
    // parent's pointer lets every page under nodes that add nothing share one InheritedEntries.
    auto same = [](const QPDFObjectHandle& a, const QPDFObjectHandle& b) {
        return a.isInitialized() == b.isInitialized() &&
               (!a.isInitialized() || a.isSameObjectAs(b));
    };
    // A node that adds nothing passes its parent's entries on.
    return same(own.resources, inherited->resources) &&
                   same(own.mediaBox, inherited->mediaBox) &&
                   same(own.cropBox, inherited->cropBox) &&
                   same(own.rotate, inherited->rotate)
               ? inherited
               : std::make_shared<const InheritedEntries>(std::move(own));
}

void PageTreeWalk::AddPage(QPDFObjectHandle page, const Shared& inherited,
                           bool unreadable) {
    PageEntry entry;
    entry.page = page;
    entry.inherited = inherited;
    entry.unreadable = unreadable;
    // When sizes_ is set, the boxes are read during the walk, so any warnings about them come out
    // before a page is reported.
    if (sizes_) {
        PageSize(entry, entry.width, entry.height);
        entry.sized = true;
    }
    pages_.push_back(std::move(entry));
}

const PageEntry& PageTreeWalk::Sized(std::size_t index) {
    // The index is not checked; it must be below pages_.size().
    PageEntry& entry = pages_[index];
    if (!entry.sized) {
        PageSize(entry, entry.width, entry.height);
        entry.sized = true;
    }
    return entry;
}

void PageTreeWalk::WalkTo(std::size_t count) {
    // Returns at once when the walk is done or enough pages are already known.
    if (done_ || pages_.size() >= count) return;
    try {
        if (!seen_) {
            // The trailer's /Size bounds the object numbers of a sound
            // file; qpdf's own count would resolve every object first.
            QPDFObjectHandle size = pdf_.getTrailer().getKey("/Size");
            const long long n = size.isInteger() ? size.getIntValue() : 0;
            // A /Size that is missing, not positive or at least 2^24 gives 0, so every id goes
            // into the sets' std::set. A /Size of 500 gives 501 bits.
            const std::size_t known =
                n > 0 && n < (1LL << 24) ? static_cast<std::size_t>(n) : 0;
            seen_ = std::make_unique<ObjectIdSet>(known + 1);
            ancestors_ = std::make_unique<ObjectIdSet>(known + 1);
            QPDFObjectHandle root = pdf_.getTrailer().getKey("/Root");
            if (root.isDictionary()) {
                // The root is visited with kid false, so a /Pages that cannot be read adds no
                // page.
                Visit(root.getKey("/Pages"),
                      std::make_shared<const InheritedEntries>(), false);
            }
        }
        // Stops as soon as count pages are known, leaving the stack for a later call to continue.
        while (!stack_.empty() && pages_.size() < count) {
            Frame& top = stack_.back();
            if (top.next >= top.count) {
                if (top.id.isIndirect()) ancestors_->Erase(top.id);
                stack_.pop_back();
                continue;
            }
            QPDFObjectHandle kid = top.kids.getArrayItem(top.next++);
            // The copy is needed because Visit may push onto stack_ and reallocate it, which would
            // invalidate top.
            const Shared inherited = top.inherited;  // Visit may grow stack_
            try {
                Visit(kid, inherited, true);
            } catch (const std::exception& e) {
                if (!IsDamage(e)) throw;
                // An unreadable kid is left out; its siblings still count.
            }
        }
    } catch (const std::exception& e) {
        if (!IsDamage(e)) throw;
        // Damage above the pages: what was found so far stands.
        stack_.clear();
    }
    // An empty stack means the walk is finished, either normally, after damage, or because there
    // is no root. The sets are freed only here, and done_ stops WalkTo from building them again.
    if (stack_.empty()) {
        done_ = true;
        seen_.reset();
        ancestors_.reset();
        stack_.shrink_to_fit();
        pages_.shrink_to_fit();
    }
}

void PageSize(const PageEntry& entry, double& width, double& height) {
    // Starts from US Letter and is replaced only by a media box that reads as a rectangle.
    double media[4] = {0, 0, 612, 792};
    double crop[4];
    try {
        double read[4];
        if (ReadBox(entry.MediaBox(), read)) std::copy(read, read + 4, media);
        double box[4] = {media[0], media[1], media[2], media[3]};
        if (ReadBox(entry.CropBox(), crop)) {
            const double llx = std::max(crop[0], media[0]);
            const double lly = std::max(crop[1], media[1]);
            const double urx = std::min(crop[2], media[2]);
            const double ury = std::min(crop[3], media[3]);
            // A crop box that does not overlap the media box is ignored. For example, media [0 0
            // 612 792] and crop [-10 50 600 900] clip to [0 50 600 792], giving 600 x 742.
            if (urx > llx && ury > lly) {
                box[0] = llx;
                box[1] = lly;
                box[2] = urx;
                box[3] = ury;
            }
        }
        width = box[2] - box[0];
        height = box[3] - box[1];
    } catch (const std::exception& e) {
        if (!IsDamage(e)) throw;
        // After damage, media holds the default or whatever media box was already read.
        width = media[2] - media[0];
        height = media[3] - media[1];
    }
    // Finite corners far apart can still give an infinite size.
    if (!std::isfinite(width) || !std::isfinite(height)) {
        width = 612;
        height = 792;
    }
}

}  // namespace pdflib
