// Report: the body of the report for the one document named on the command
// line: seven sections of document-level objects, then one block per page.
// Every object line comes from DumpObject; this prints only the headings,
// the page heading and the size line of each page. --sections leaves out
// sections and --pages page blocks: what is left out is not walked.
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "foundation/kal_exception.h"
#include "pdflib/pdflib.h"
#include "pdflib_binding/kal_pdflib_pdi.h"
#include "tool/quillon.h"

namespace {

// The document-level paths of each section, in the order printed.
const char* const kFilePaths[] = {"filename",
                                  "filesize",
                                  "linearized",
                                  "shrug",
                                  "pdfversion",
                                  "extensionlevel",
                                  "pdfversionstring",
                                  "version",
                                  "pcosinterface",
                                  "pcosmode",
                                  "pcosmodename",
                                  "pdfa",
                                  "pdfe",
                                  "pdfua",
                                  "pdfvt",
                                  "pdfx",
                                  "tagged",
                                  "/Info"};
const char* const kEncryptPaths[] = {"/Encrypt", "encrypt"};
const char* const kFontPaths[] = {"fonts"};
const char* const kBookmarkPaths[] = {"bookmarks"};
const char* const kNamePaths[] = {"names"};
const char* const kImagePaths[] = {"images", "colorspaces", "extgstates",
                                   "patterns", "shadings"};
const char* const kOtherPaths[] = {"/Root", "properties", "articles",
                                   "templates"};

struct Section {
    ReportSection section;
    const char* heading;
    const char* const* paths;
    std::size_t pathCount;
};

template <std::size_t N>
constexpr Section MakeSection(ReportSection section, const char* heading,
                              const char* const (&paths)[N]) {
    return Section{section, heading, paths, N};
}

const Section kSections[] = {
    MakeSection(kSectionFile, "File information", kFilePaths),
    MakeSection(kSectionEncrypt, "Encrypt information", kEncryptPaths),
    MakeSection(kSectionFonts, "Font information", kFontPaths),
    MakeSection(kSectionBookmarks, "Bookmark information", kBookmarkPaths),
    MakeSection(kSectionNames, "Names information", kNamePaths),
    MakeSection(kSectionImages, "Image information", kImagePaths),
    MakeSection(kSectionOther, "Other Information", kOtherPaths),
};

constexpr std::int32_t kBadOptionValue = -1;

}  // namespace

void Quillon::Report() {
    // Object numbers name other objects in another document.
    walkRecords.reset();
    // Closed when this returns, normally or by an exception; a run that
    // only exits afterwards keeps it open (see LeaveToExit).
    std::unique_ptr<KalPDFlibPdi> opened(
        new KalPDFlibPdi(pdfName, pdfPassword));
    KalPDFlibPdi& document = *opened;
    struct Keep {
        std::unique_ptr<KalPDFlibPdi>& opened;
        bool wanted;
        bool done = false;
        ~Keep() {
            if (wanted && done) KeepUntilExit(opened.release());
        }
    } keep{opened, LeavesToExit()};

    // Pages that do not exist are named before anything is printed.
    const bool pages = longOptions.Wants(kSectionPages);
    int pageCount = 0;
    std::vector<int> chosenPages;
    if (pages && longOptions.pagesGiven) {
        pageCount = document.GetPageCount();
        std::string error;
        if (!longOptions.pages.Select(pageCount, chosenPages, error)) {
            pagesRefused = true;
            throw KalException(kBadOptionValue, ("--pages: " + error).c_str(),
                               0);
        }
    }
    ReleaseHeldLines();

    for (const Section& section : kSections) {
        if (!longOptions.Wants(section.section)) continue;
        writer->Heading(SectionName(section.section), section.heading);
        for (std::size_t i = 0; i < section.pathCount; ++i) {
            DumpObject(document, section.paths[i]);
        }
    }
    if (!pages) {
        keep.done = true;
        return;
    }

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
    keep.done = true;
}
