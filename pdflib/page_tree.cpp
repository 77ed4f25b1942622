#include "pdflib/page_tree.h"

#include <algorithm>
#include <set>

namespace pdflib {

namespace {

struct Inherited {
    QPDFObjectHandle resources, mediaBox, cropBox, rotate;
};

struct Frame {
    QPDFObjectHandle kids;  // the /Kids array of the node
    int count = 0;
    int next = 0;
    Inherited inherited;
};

bool IsNull(QPDFObjectHandle& o) { return !o.isInitialized() || o.isNull(); }

QPDFObjectHandle Own(QPDFObjectHandle& dict, const char* key,
                     const QPDFObjectHandle& fallback) {
    QPDFObjectHandle value = dict.getKey(key);
    return IsNull(value) ? fallback : value;
}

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
    }
    if (r[0] > r[2]) std::swap(r[0], r[2]);
    if (r[1] > r[3]) std::swap(r[1], r[3]);
    return true;
}

QPDFObjectHandle Effective(const QPDFObjectHandle& page, const char* key,
                           const QPDFObjectHandle& inherited) {
    QPDFObjectHandle own = page;
    QPDFObjectHandle value = own.getKey(key);
    if (value.isInitialized() && !value.isNull()) return value;
    return inherited;
}

}  // namespace

QPDFObjectHandle PageEntry::Resources() const {
    return Effective(page, "/Resources", inheritedResources);
}
QPDFObjectHandle PageEntry::MediaBox() const {
    return Effective(page, "/MediaBox", inheritedMediaBox);
}
QPDFObjectHandle PageEntry::CropBox() const {
    return Effective(page, "/CropBox", inheritedCropBox);
}

std::vector<PageEntry> WalkPageTree(QPDF& pdf) {
    std::vector<PageEntry> pages;
    std::set<QPDFObjGen> visited;
    std::vector<Frame> stack;

    // Visits a node: a page is recorded, a pages node pushed as a frame.
    auto visit = [&](QPDFObjectHandle node, const Inherited& inherited) {
        if (!node.isDictionary()) return;
        if (node.isIndirect() && !visited.insert(node.getObjGen()).second) {
            return;
        }
        if (IsPagesNode(node)) {
            Frame frame;
            frame.kids = node.getKey("/Kids");
            frame.count =
                frame.kids.isArray() ? frame.kids.getArrayNItems() : 0;
            frame.inherited.resources =
                Own(node, "/Resources", inherited.resources);
            frame.inherited.mediaBox =
                Own(node, "/MediaBox", inherited.mediaBox);
            frame.inherited.cropBox = Own(node, "/CropBox", inherited.cropBox);
            frame.inherited.rotate = Own(node, "/Rotate", inherited.rotate);
            stack.push_back(std::move(frame));
            return;
        }
        PageEntry entry;
        entry.page = node;
        auto inheritIf = [&](const char* key, const QPDFObjectHandle& value) {
            QPDFObjectHandle own = node.getKey(key);
            return IsNull(own) ? value : QPDFObjectHandle();
        };
        entry.inheritedResources = inheritIf("/Resources", inherited.resources);
        entry.inheritedMediaBox = inheritIf("/MediaBox", inherited.mediaBox);
        entry.inheritedCropBox = inheritIf("/CropBox", inherited.cropBox);
        entry.inheritedRotate = inheritIf("/Rotate", inherited.rotate);
        PageSize(entry, entry.width, entry.height);
        pages.push_back(std::move(entry));
    };

    try {
        QPDFObjectHandle root = pdf.getTrailer().getKey("/Root");
        if (!root.isDictionary()) return pages;
        visit(root.getKey("/Pages"), Inherited{});
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.next >= top.count) {
                stack.pop_back();
                continue;
            }
            QPDFObjectHandle kid = top.kids.getArrayItem(top.next++);
            const Inherited inherited = top.inherited;  // visit may grow stack
            try {
                visit(kid, inherited);
            } catch (const std::exception&) {
                // An unreadable kid is left out; its siblings still count.
            }
        }
    } catch (const std::exception&) {
        // Damage above the pages: what was found so far stands.
    }
    return pages;
}

void PageSize(const PageEntry& entry, double& width, double& height) {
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
            if (urx > llx && ury > lly) {
                box[0] = llx;
                box[1] = lly;
                box[2] = urx;
                box[3] = ury;
            }
        }
        width = box[2] - box[0];
        height = box[3] - box[1];
    } catch (const std::exception&) {
        width = media[2] - media[0];
        height = media[3] - media[1];
    }
}

}  // namespace pdflib
