// Report: the body of the report for the one document named on the command
// line: seven sections of document-level objects, then one block per page.
// Every object line comes from DumpObject; this prints only the headings,
// the page heading and the size line of each page.
#include <cstddef>
#include <cstdio>

#include "pdflib_binding/kal_pdflib_pdi.h"
#include "tool/quillon.h"

namespace {

// Document-level paths, in the order of the sections that print them.
const char* const kReportKeys[] = {
    // File information: 0 to 17
    "filename", "filesize", "linearized", "shrug", "pdfversion",
    "extensionlevel", "pdfversionstring", "version", "pcosinterface",
    "pcosmode", "pcosmodename", "pdfa", "pdfe", "pdfua", "pdfvt", "pdfx",
    "tagged", "/Info",
    // Encrypt information: 18 and 19
    "/Encrypt", "encrypt",
    // Image information: 20 to 24
    "images", "colorspaces", "extgstates", "patterns", "shadings",
    // Other Information: 25 to 28
    "/Root", "properties", "articles", "templates"};
static_assert(sizeof kReportKeys / sizeof kReportKeys[0] == 29,
              "the report walks 29 document-level paths");

struct Section {
    const char* heading;
    std::size_t first;  // range of kReportKeys, or a single path
    std::size_t last;
    const char* path;
};

const Section kSections[] = {
    {"File information", 0, 17, nullptr},
    {"Encrypt information", 18, 19, nullptr},
    {"Font information", 0, 0, "fonts"},
    {"Bookmark information", 0, 0, "bookmarks"},
    {"Names information", 0, 0, "names"},
    {"Image information", 20, 24, nullptr},
    {"Other Information", 25, 28, nullptr},
};

}  // namespace

void Quillon::Report() {
    // Closed when this returns, normally or by an exception.
    KalPDFlibPdi document(pdfName, pdfPassword);

    for (const Section& section : kSections) {
        std::printf("%s\n", section.heading);
        if (section.path != nullptr) {
            DumpObject(document, section.path);
            continue;
        }
        for (std::size_t i = section.first; i <= section.last; ++i) {
            DumpObject(document, kReportKeys[i]);
        }
    }

    const int pageCount = document.GetPageCount();
    if (pageCount > 0) std::printf("Page information (%d pages)\n", pageCount);
    char path[32];
    for (int i = 0; i < pageCount; ++i) {
        std::printf("%d/%d", i + 1, pageCount);
        std::snprintf(path, sizeof path, "pages[%d]/width", i);
        std::printf(" %.2f", document.GetNumber(path));
        std::snprintf(path, sizeof path, "pages[%d]/height", i);
        std::printf(", %.2f\n", document.GetNumber(path));
        // A page whose object cannot be read is counted and sized from
        // what its ancestors give; its dictionary is told as unreadable
        // rather than dumped as the few inherited entries it seems to have.
        std::snprintf(path, sizeof path, "pages[%d]/unreadable", i);
        const bool unreadable = document.GetType(path) == Boolean;
        std::snprintf(path, sizeof path, "pages[%d]", i);
        if (unreadable) {
            std::printf(" %s=<not readable>\n", path);
            continue;
        }
        DumpObject(document, path);
    }
}
