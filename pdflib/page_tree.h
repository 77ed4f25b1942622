// page_tree.h - our own read-only walk of the page tree. qpdf's page
// helpers rewrite the document in memory (copy shared pages, fix /Type)
// and give up on loops; the report must show the file as stored.
#ifndef QUILLON_PDFLIB_PAGE_TREE_H
#define QUILLON_PDFLIB_PAGE_TREE_H

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <vector>

namespace pdflib {

struct PageEntry {
    QPDFObjectHandle page;  // the page dictionary (its indirect handle)
    // Inheritable entries (ISO 32000 7.7.3.4) the page lacks, taken from
    // its nearest ancestor that has them; uninitialised when none has.
    QPDFObjectHandle inheritedResources;
    QPDFObjectHandle inheritedMediaBox;
    QPDFObjectHandle inheritedCropBox;
    QPDFObjectHandle inheritedRotate;
    // The visible size (PageSize), worked out during the walk.
    double width = 0;
    double height = 0;

    // The effective value: the page's own entry, else the inherited one.
    QPDFObjectHandle Resources() const;
    QPDFObjectHandle MediaBox() const;
    QPDFObjectHandle CropBox() const;
};

// The pages in document order. A node met a second time (a loop, or a page
// listed twice) is skipped; kids that are not dictionaries are skipped.
// Never throws for damaged data: what cannot be read is left out.
std::vector<PageEntry> WalkPageTree(QPDF& pdf);

// The visible size of a page: the crop box clipped to the media box (the
// media box when there is no crop box or the two do not overlap), not
// turned by /Rotate. A missing or unreadable media box counts as US Letter
// (612 x 792), as viewers do.
void PageSize(const PageEntry& entry, double& width, double& height);

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_PAGE_TREE_H
