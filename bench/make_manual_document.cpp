// make_manual_document - writes a long document shaped like a real manual,
// for the report's bench: PAGES pages (1,600 by default) of text set in
// four embedded fonts (each with its descriptor, widths, font program and
// ToUnicode map), links on every page (to named destinations and to web
// addresses), a name tree of DESTS named destinations (50,000 by default,
// a hundred to a leaf), an outline of 100 chapters with their sections
// (5,000 items), and an /Info dictionary.
//
// A destination is an indirect dictionary holding the destination array
// (STYLE "dict", the default), or the indirect array itself, as TeX writes
// it (STYLE "array"): the report then prints the destination's page, with
// all that lies under it, under every name that points at it. 50,000 names
// over 100 pages make that most of the report.
//
// Usage: make_manual_document OUTPUT [PAGES [DESTS [STYLE]]]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/pdf_writer.h"

using benchpdf::Ref;
using benchpdf::Writer;

namespace {

// Writes a synthetic PDF shaped like a long manual, using the benchpdf::Writer pattern of
// reserving object numbers and writing bodies later. Shared objects come first: the info
// dictionary, four fonts with their descriptors and streams, and a procedure set array. Then come
// the pages, each with its content stream and link annotations, followed by the two-level page
// tree, the named-destination tree and the outline. Links and outline items refer to destinations
// only by name, and their targets are reduced modulo dests so each falls inside the name tree.
constexpr int kPagesPerNode = 50;
constexpr int kNamesPerLeaf = 100;
constexpr int kLinesPerPage = 40;
constexpr int kLinksPerPage = 8;
constexpr int kChapters = 100;
// Each chapter has 49 sections plus its own item, which makes 50 items per chapter and 5,000 over
// the 100 chapters.
constexpr int kSectionsPerChapter = 49;

// Names are zero-padded to six digits so that their byte order matches their numeric order, which
// the sorted leaves and their /Limits rely on. For example, 42 gives "sec.000042".
std::string DestName(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "sec.%06d", n);
    return name;
}

// A font with what an embedded TrueType subset carries.
int WriteFont(Writer& w, const std::string& baseFont) {
    const int font = w.Reserve();
    const int descriptor = w.Reserve();
    const int program = w.Reserve();
    const int toUnicode = w.Reserve();
    std::string widths;
    // Each of the 224 codes from 32 to 255 gets one of seven widths, from 250 to 550 in steps of
    // 50. Code 32 gives 250 + 4 * 50 = 450.
    for (int c = 32; c < 256; ++c)
        widths += std::to_string(250 + c % 7 * 50) + " ";
    w.Object(font, "<< /Type /Font /Subtype /TrueType /BaseFont /" + baseFont +
                       " /FirstChar 32 /LastChar 255 /Widths [" + widths +
                       "] /Encoding /WinAnsiEncoding /FontDescriptor " +
                       Ref(descriptor) + " /ToUnicode " + Ref(toUnicode) +
                       " >>");
    w.Object(descriptor,
             "<< /Type /FontDescriptor /FontName /" + baseFont +
                 " /Flags 32 /FontBBox [-560 -376 1157 1000] /ItalicAngle 0 "
                 "/Ascent 905 /Descent -212 /CapHeight 716 /StemV 88 "
                 "/FontFile2 " +
                 Ref(program) + " >>");
    // The font program is filler bytes, as many as the declared /Length1.
    w.Stream(program, "/Length1 4096", std::string(4096, '\x5a'));
    // The map has a single range, mapping codes 20 to 7E hex onto the matching Unicode values in
    // order.
    std::string cmap =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
        "1 begincodespacerange <20> <FF> endcodespacerange\n"
        "1 beginbfrange <20> <7E> <0020> endbfrange\nendcmap end end\n";
    w.Stream(toUnicode, "", cmap);
    return font;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: make_manual_document OUTPUT [PAGES [DESTS "
                     "[dict|array]]]\n");
        return 2;
    }
    const int pages = argc > 2 ? std::atoi(argv[2]) : 1600;
    const int dests = argc > 3 ? std::atoi(argv[3]) : 50000;
    const std::string style = argc > 4 ? argv[4] : "dict";
    // A count below 1 or a style other than the two accepted names exits with status 2.
    if (pages < 1 || dests < 1 || (style != "dict" && style != "array")) {
        return 2;
    }
    const bool arrayDests = style == "array";

    Writer w;
    const int catalog = w.Reserve();
    const int root = w.Reserve();
    const int outlines = w.Reserve();
    const int info = w.Reserve();
    w.Object(info,
             "<< /Title (Reference Manual) /Author (The Authors) /Subject "
             "(A long manual) /Creator (make_manual_document) /Producer "
             "(bench) /CreationDate (D:20261215090000Z) >>");
    // Order matters here: the resource names F1 to F4 on every page are bound to these four fonts
    // by index.
    const int fonts[4] = {
        WriteFont(w, "AAAAAA+Serif"), WriteFont(w, "AAAAAB+Serif-Bold"),
        WriteFont(w, "AAAAAC+Sans"), WriteFont(w, "AAAAAD+Mono")};
    const int procSet = w.Reserve();
    w.Object(procSet, "[/PDF /Text]");

    // Pages, with their content and links.
    std::vector<int> pageObjects;
    std::vector<int> nodes;
    for (int i = 0; i < pages; ++i) {
        // A new intermediate node starts every 50 pages and becomes the parent of the pages that
        // follow it.
        if (i % kPagesPerNode == 0) nodes.push_back(w.Reserve());
        std::string text = "BT /F1 10 Tf 12 TL 72 740 Td\n";
        for (int line = 0; line < kLinesPerPage; ++line) {
            if (line % 10 == 0) text += "/F2 11 Tf ";
            if (line % 10 == 1) text += "/F1 10 Tf ";
            if (line % 10 == 7) text += "/F4 9 Tf ";
            text += "(Page " + std::to_string(i + 1) + " line " +
                    std::to_string(line + 1) +
                    ": the option sets the mode of the run, see section " +
                    std::to_string((i * kLinesPerPage + line) % dests) +
                    ".) Tj T*\n";
        }
        text += "ET\n";
        const int content = w.Reserve();
        w.Stream(content, "", text);

        std::string annots;
        for (int l = 0; l < kLinksPerPage; ++l) {
            const int link = w.Reserve();
            // Links are spaced 80 units apart going down from y = 700, so link 6 spans 220 to 232.
            const int y = 700 - 80 * l;
            std::string rect = "/Rect [72 " + std::to_string(y) + " 300 " +
                               std::to_string(y + 12) + "]";
            // The last of the eight links on each page is a web link; the other seven jump to
            // named destinations.
            if (l == kLinksPerPage - 1) {
                w.Object(link, "<< /Type /Annot /Subtype /Link " + rect +
                                   " /Border [0 0 0] /A << /S /URI /URI "
                                   "(https://example.org/manual/p" +
                                   std::to_string(i + 1) + ") >> >>");
            } else {
                // The two multipliers spread link targets over the name tree. For example, page
                // index 2, link 3 targets (62 + 2931) % 50000 = 2993.
                const int target = (i * 31 + l * 977) % dests;
                w.Object(link, "<< /Type /Annot /Subtype /Link " + rect +
                                   " /Border [0 0 1] /C [1 0 0] /A << /S "
                                   "/GoTo /D (" +
                                   DestName(target) + ") >> >>");
            }
            annots += Ref(link) + " ";
        }
        const int page = w.Reserve();
        w.Object(page, "<< /Type /Page /Parent " + Ref(nodes.back()) +
                           " /Resources << /Font << /F1 " + Ref(fonts[0]) +
                           " /F2 " + Ref(fonts[1]) + " /F3 " + Ref(fonts[2]) +
                           " /F4 " + Ref(fonts[3]) + " >> /ProcSet " +
                           Ref(procSet) + " >> /Contents " + Ref(content) +
                           " /Annots [" + annots + "] >>");
        pageObjects.push_back(page);
    }
    std::string rootKids;
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        std::string kids;
        int count = 0;
        // Node n takes pages n * 50 up to (n + 1) * 50 - 1. The last node holds fewer when pages
        // is not a multiple of 50.
        for (std::size_t i = n * kPagesPerNode;
             i < pageObjects.size() && i < (n + 1) * kPagesPerNode; ++i) {
            kids += Ref(pageObjects[i]) + " ";
            ++count;
        }
        w.Object(nodes[n], "<< /Type /Pages /Parent " + Ref(root) + " /Kids [" +
                               kids + "] /Count " + std::to_string(count) +
                               " >>");
        rootKids += Ref(nodes[n]) + " ";
    }
    w.Object(root, "<< /Type /Pages /Kids [" + rootKids + "] /Count " +
                       std::to_string(pages) + " /MediaBox [0 0 612 792] >>");

    // Named destinations: a leaf of a hundred names under one root.
    std::string leaves;
    for (int first = 0; first < dests; first += kNamesPerLeaf) {
        // The last leaf may be short. With dests 250 the leaves hold 0-99, 100-199 and 200-249,
        // since min(300, 250) - 1 gives 249.
        const int last = std::min(first + kNamesPerLeaf, dests) - 1;
        std::string names;
        for (int d = first; d <= last; ++d) {
            const int dest = w.Reserve();
            // Destination d lands on the page at the same fraction of the document, with the
            // product computed in size_t. With 1,600 pages and 50,000 names, d = 31,250 goes to
            // page index 31,250 * 1,600 / 50,000 = 1,000.
            const int page =
                pageObjects[static_cast<std::size_t>(d) * pageObjects.size() /
                            static_cast<std::size_t>(dests)];
            const std::string array = "[" + Ref(page) + " /XYZ 72 " +
                                      std::to_string(700 - d % 50 * 12) +
                                      " null]";
            // With STYLE "array" the array object itself is the destination. Otherwise it is
            // wrapped in a dictionary under /D.
            w.Object(dest, arrayDests ? array : "<< /D " + array + " >>");
            names += "(" + DestName(d) + ") " + Ref(dest) + " ";
        }
        const int leaf = w.Reserve();
        // /Limits records the leaf's first and last names, which the zero padding keeps in sorted
        // order.
        w.Object(leaf, "<< /Names [" + names + "] /Limits [(" +
                           DestName(first) + ") (" + DestName(last) + ")] >>");
        leaves += Ref(leaf) + " ";
    }
    const int destTree = w.Reserve();
    // The root carries only /Kids and no /Limits, as the root of a name tree does.
    w.Object(destTree, "<< /Kids [" + leaves + "] >>");

    // The outline: chapters, each with its sections.
    std::vector<int> chapters;
    // Every chapter number is reserved before any chapter is written, so each chapter can name its
    // neighbours in /Prev and /Next.
    for (int c = 0; c < kChapters; ++c) chapters.push_back(w.Reserve());
    for (int c = 0; c < kChapters; ++c) {
        std::vector<int> sections;
        for (int s = 0; s < kSectionsPerChapter; ++s) {
            sections.push_back(w.Reserve());
        }
        for (int s = 0; s < kSectionsPerChapter; ++s) {
            // Section s of chapter c targets destination c * 49 + s. For example, chapter index 2,
            // section 0 targets 98 whenever dests exceeds 98.
            const int target = (c * kSectionsPerChapter + s) % dests;
            std::string item = "<< /Title (" + std::to_string(c + 1) + "." +
                               std::to_string(s + 1) + " Section) /Parent " +
                               Ref(chapters[static_cast<std::size_t>(c)]) +
                               " /Dest (" + DestName(target) + ")";
            if (s > 0) item += " /Prev " + Ref(sections[s - 1]);
            if (s + 1 < kSectionsPerChapter) {
                item += " /Next " + Ref(sections[s + 1]);
            }
            w.Object(sections[static_cast<std::size_t>(s)], item + " >>");
        }
        // A chapter jumps through a GoTo action to the same destination as its first section, c *
        // 49 modulo dests.
        std::string item =
            "<< /Title (Chapter " + std::to_string(c + 1) + ") /Parent " +
            Ref(outlines) + " /A << /S /GoTo /D (" +
            DestName(c * kSectionsPerChapter % dests) + ") >> /First " +
            Ref(sections.front()) + " /Last " + Ref(sections.back()) +
            " /Count -" + std::to_string(kSectionsPerChapter);
        if (c > 0) item += " /Prev " + Ref(chapters[c - 1]);
        if (c + 1 < kChapters) item += " /Next " + Ref(chapters[c + 1]);
        w.Object(chapters[static_cast<std::size_t>(c)], item + " >>");
    }
    // The outline's /Count is the 100 chapters, the items visible while every chapter is closed.
    w.Object(outlines, "<< /Type /Outlines /First " + Ref(chapters.front()) +
                           " /Last " + Ref(chapters.back()) + " /Count " +
                           std::to_string(kChapters) + " >>");
    w.Object(catalog, "<< /Type /Catalog /Pages " + Ref(root) + " /Outlines " +
                          Ref(outlines) + " /Names << /Dests " + Ref(destTree) +
                          " >> /PageMode /UseOutlines >>");
    std::ofstream file(argv[1], std::ios::binary);
    // Passing info adds an /Info entry to the trailer.
    file << w.Finish(catalog, info);
    return file ? 0 : 1;
}
