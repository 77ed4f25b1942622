// make_bench_document - writes the bench document: N pages (5,000 by
// default) in a two-level page tree, one content stream per page, one
// font per ten pages (shared by those ten), an image on every hundredth
// page, and one bookmark per hundred pages.
//
// Usage: make_bench_document OUTPUT [PAGES]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/pdf_writer.h"

using benchpdf::Ref;
using benchpdf::Writer;

// Writes a synthetic PDF for the collection bench through benchpdf::Writer, building every object
// body as a string in one pass over the pages. Object numbers are reserved before their bodies
// exist, so a page can name its parent group before the group is written. The page-tree groups,
// root, outline items and catalog are written after the page loop, once all their kids are known.
// Finish then appends the cross-reference table and trailer, and the result is written to OUTPUT
// in binary mode.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_bench_document OUTPUT [PAGES]\n");
        return 2;
    }
    const int pages = argc > 2 ? std::atoi(argv[2]) : 5000;
    // A count below one, including a non-numeric argument that atoi reads as 0, exits with status
    // 2 and writes nothing.
    if (pages < 1) return 2;
    Writer w;
    const int catalog = w.Reserve();
    const int root = w.Reserve();
    const int outlines = w.Reserve();
    const int image = w.Reserve();
    w.Stream(image,
             "/Type /XObject /Subtype /Image /Width 2 /Height 2 "
             "/ColorSpace /DeviceGray /BitsPerComponent 8",
             std::string("\x00\x7f\x7f\xff", 4));

    std::vector<int> pageObjects;
    std::vector<int> groups;
    std::string groupKids;
    int font = 0;
    int group = 0;
    std::vector<int> outlineItems;
    for (int i = 0; i < pages; ++i) {
        // Pages 0, 100, 200 and so on each start a new intermediate node. For example, 250 pages
        // give three groups of 100, 100 and 50 kids.
        if (i % 100 == 0) {
            group = w.Reserve();
            groups.push_back(group);
        }
        if (i % 10 == 0) {
            // The font reserved here stays current for the next nine pages as well. Pages 0-9
            // share one font object and 10-19 the next, each named by i / 10.
            font = w.Reserve();
            w.Object(font, "<< /Type /Font /Subtype /Type1 /BaseFont /Font" +
                               std::to_string(i / 10) +
                               " /Encoding /WinAnsiEncoding >>");
        }
        const int content = w.Reserve();
        std::string text =
            "BT /F1 12 Tf 72 720 Td (Page " + std::to_string(i + 1) + ") Tj ET";
        // The image is drawn 100 units square at (72, 72), only on the pages whose resources below
        // also list /Im1.
        if (i % 100 == 0) text += "\nq 100 0 0 100 72 72 cm /Im1 Do Q";
        w.Stream(content, "", text);
        const int page = w.Reserve();
        std::string resources = "<< /Font << /F1 " + Ref(font) + " >>";
        if (i % 100 == 0)
            resources += " /XObject << /Im1 " + Ref(image) + " >>";
        resources += " >>";
        w.Object(page, "<< /Type /Page /Parent " + Ref(group) + " /Resources " +
                           resources + " /Contents " + Ref(content) + " >>");
        pageObjects.push_back(page);
        // One outline item is reserved per group and written after the loop. Item k points at page
        // k * 100, the first page of group k.
        if (i % 100 == 0) outlineItems.push_back(w.Reserve());
    }
    // Intermediate nodes of a hundred pages each.
    for (std::size_t g = 0; g < groups.size(); ++g) {
        std::string kids;
        int count = 0;
        for (std::size_t i = g * 100;
             i < pageObjects.size() && i < (g + 1) * 100; ++i) {
            kids += Ref(pageObjects[i]) + " ";
            ++count;
        }
        w.Object(groups[g], "<< /Type /Pages /Parent " + Ref(root) +
                                " /Kids [" + kids + "] /Count " +
                                std::to_string(count) + " >>");
        groupKids += Ref(groups[g]) + " ";
    }
    // The root's /Count is the total page count, the sum of the groups' counts.
    w.Object(root, "<< /Type /Pages /Kids [" + groupKids + "] /Count " +
                       std::to_string(pages) + " /MediaBox [0 0 612 792] >>");
    for (std::size_t k = 0; k < outlineItems.size(); ++k) {
        std::string item = "<< /Title (Part " + std::to_string(k + 1) +
                           ") /Parent " + Ref(outlines) + " /Dest [" +
                           Ref(pageObjects[k * 100]) + " /Fit]";
        if (k > 0) item += " /Prev " + Ref(outlineItems[k - 1]);
        if (k + 1 < outlineItems.size())
            item += " /Next " + Ref(outlineItems[k + 1]);
        w.Object(outlineItems[k], item + " >>");
    }
    // front() and back() are valid because page 0 always reserves an item and pages is at least 1.
    w.Object(outlines, "<< /Type /Outlines /First " +
                           Ref(outlineItems.front()) + " /Last " +
                           Ref(outlineItems.back()) + " /Count " +
                           std::to_string(outlineItems.size()) + " >>");
    w.Object(catalog, "<< /Type /Catalog /Pages " + Ref(root) + " /Outlines " +
                          Ref(outlines) + " >>");
    std::ofstream file(argv[1], std::ios::binary);
    file << w.Finish(catalog);
    // The exit status is 1 when the file stream failed on open or on write.
    return file ? 0 : 1;
}
