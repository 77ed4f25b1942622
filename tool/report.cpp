// Report: the body of the report for the one document named on the command
// line: seven sections of document-level objects, then one block per page.
// Every object line comes from DumpObject; this prints only the headings,
// the page heading and the size line of each page. --sections leaves out
// sections and --pages page blocks: what is left out is not walked.
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/kal_exception.h"
#include "pdflib/pdflib.h"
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
    ReportSection section;
    const char* heading;
    std::size_t first;  // range of kReportKeys, or a single path
    std::size_t last;
    const char* path;
};

const Section kSections[] = {
    {kSectionFile, "File information", 0, 17, nullptr},
    {kSectionEncrypt, "Encrypt information", 18, 19, nullptr},
    {kSectionFonts, "Font information", 0, 0, "fonts"},
    {kSectionBookmarks, "Bookmark information", 0, 0, "bookmarks"},
    {kSectionNames, "Names information", 0, 0, "names"},
    {kSectionImages, "Image information", 20, 24, nullptr},
    {kSectionOther, "Other Information", 25, 28, nullptr},
};

constexpr std::int32_t kBadOptionValue = -1;

}  // namespace

void Quillon::Report() {
    // Closed when this returns, normally or by an exception.
    KalPDFlibPdi document(pdfName, pdfPassword);

    // Pages that do not exist are named before anything is printed.
    const bool pages = longOptions.Wants(kSectionPages);
    int pageCount = 0;
    std::vector<int> chosenPages;
    if (pages && longOptions.pagesGiven) {
        pageCount = document.GetPageCount();
        std::string error;
        if (!longOptions.pages.Select(pageCount, chosenPages, error)) {
            throw KalException(kBadOptionValue, ("--pages: " + error).c_str(),
                               0);
        }
    }

    for (const Section& section : kSections) {
        if (!longOptions.Wants(section.section)) continue;
        writer->Heading(SectionName(section.section), section.heading);
        if (section.path != nullptr) {
            DumpObject(document, section.path);
            continue;
        }
        for (std::size_t i = section.first; i <= section.last; ++i) {
            DumpObject(document, kReportKeys[i]);
        }
    }
    if (!pages) return;

    if (!longOptions.pagesGiven) pageCount = document.GetPageCount();
    if (pageCount > 0) writer->PageCount(pageCount);
    char path[32];
    auto dumpPage = [&](int i) {
        writer->PageStart(i + 1, pageCount);
        std::snprintf(path, sizeof path, "pages[%d]/width", i);
        writer->PageWidth(document.GetNumber(path));
        std::snprintf(path, sizeof path, "pages[%d]/height", i);
        writer->PageHeight(document.GetNumber(path));
        // A page whose object cannot be read is counted and sized from
        // what its ancestors give; its dictionary is told as unreadable
        // rather than dumped as the few inherited entries it seems to have.
        std::snprintf(path, sizeof path, "pages[%d]/unreadable", i);
        const bool unreadable = document.GetType(path) == PDF_TYPE_BOOLEAN;
        std::snprintf(path, sizeof path, "pages[%d]", i);
        if (unreadable) {
            writer->NotReadable(path);
            return;
        }
        DumpObject(document, path);
    };
    if (longOptions.pagesGiven) {
        for (const int page : chosenPages) dumpPage(page - 1);
    } else {
        for (int i = 0; i < pageCount; ++i) dumpPage(i);
    }
}
