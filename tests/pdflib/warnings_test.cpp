// The warnings about damaged documents: what reaches the caller through
// PDF_get_warning_count and PDF_get_warning, and the list that bounds them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdflib/warnings.h"
#include "test_documents.h"

namespace pdflibtest {
namespace {

// One warning as read back, held as owned strings so it stays readable after later library calls.
struct Seen {
    std::string message;
    std::string object;
    long long offset;
};

// Walks indexes from 0 until PDF_get_warning returns null, so the vector's size is what the index
// loop hands out; it never consults PDF_get_warning_count, which lets the test compare the two.
std::vector<Seen> Warnings(PDF* p) {
    std::vector<Seen> seen;
    const char* object = nullptr;
    long long offset = 0;
    for (int i = 0;; ++i) {
        const char* message = PDF_get_warning(p, i, &object, &offset);
        if (message == nullptr) break;
        seen.push_back(Seen{message, object, offset});
    }
    return seen;
}

// A damaged cross-reference is repaired on open, and after a page-count query at least one warning
// must be readable, every one with a message, the xref one with offset 12345.
TEST(Warnings, ARepairedDocumentSaysWhatWasRepaired) {
    Library lib;
    EXPECT_EQ(PDF_get_warning_count(lib), 0);
    const int doc = lib.Open(Fixture("lib-damaged-xref.pdf"));
    lib.Number(doc, "length:pages");
    const std::vector<Seen> seen = Warnings(lib);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(PDF_get_warning_count(lib), static_cast<int>(seen.size()));
    bool xref = false;
    for (const Seen& warning : seen) {
        EXPECT_FALSE(warning.message.empty());
        if (warning.message == "xref not found") {
            xref = true;
            EXPECT_EQ(warning.offset, 12345);
        }
    }
    EXPECT_TRUE(xref);

    // They stay after the close; past the last one nothing, and the out
    // arguments say so.
    PDF_close_pdi_document(lib, doc);
    EXPECT_EQ(Warnings(lib).size(), seen.size());
    // The out arguments start with values a miss would not give, so the test sees a read past the
    // end overwrite them with "" and -1.
    const char* object = "unset";
    long long offset = 7;
    EXPECT_EQ(
        PDF_get_warning(lib, static_cast<int>(seen.size()), &object, &offset),
        nullptr);
    EXPECT_STREQ(object, "");
    EXPECT_EQ(offset, -1);
    // A negative index with null out arguments, and a null library handle, both give null or zero
    // rather than failing.
    EXPECT_EQ(PDF_get_warning(lib, -1, nullptr, nullptr), nullptr);
    EXPECT_EQ(PDF_get_warning_count(nullptr), 0);
    EXPECT_EQ(PDF_get_warning(nullptr, 0, &object, &offset), nullptr);

    // A second opening of the same file is a document of its own.
    lib.Open(Fixture("lib-damaged-xref.pdf"));
    // Opening again doubles the count: duplicates are dropped only within one source, as the list
    // test shows, so each document's warnings count on their own.
    EXPECT_EQ(PDF_get_warning_count(lib), 2 * static_cast<int>(seen.size()));
}

TEST(Warnings, ASoundDocumentHasNone) {
    Library lib;
    const int doc = lib.Open(Fixture("lib-basic.pdf"));
    lib.Number(doc, "length:pages");
    lib.Type(doc, "pages[0]/Contents");
    EXPECT_EQ(PDF_get_warning_count(lib), 0);
    EXPECT_EQ(PDF_get_warning(lib, 0, nullptr, nullptr), nullptr);
}

// A file with a page object but no catalog fails to open as damaged, yet the warnings gathered
// before the failure stay readable.
TEST(Warnings, ADocumentThatFailsToOpenLeavesItsWarnings) {
    const std::string path = ScratchPath("no-catalog.pdf");
    WriteFile(path, "%PDF-1.7\n1 0 obj\n<< /Type /Page >>\nendobj\n%%EOF\n");
    Library lib;
    EXPECT_THROW(lib.Open(path), LibraryError);
    EXPECT_EQ(PDF_get_errnum(lib), PDF_E_DAMAGED);
    EXPECT_GT(PDF_get_warning_count(lib), 0);
    EXPECT_FALSE(Warnings(lib).empty());
}

// An entry repeats only when source, object, offset and message all match, so of five adds only
// the second is dropped, leaving four; At(1) is the entry with offset 11 and At(4) is past the
// end.
TEST(Warnings, TheListCountsEachWarningOnceAndKeepsABoundedNumber) {
    pdflib::WarningList list;
    const int first = list.NewSource();
    const int second = list.NewSource();
    list.Add(first, "object 3 0", 10, "bad");
    list.Add(first, "object 3 0", 10, "bad");  // the same read again
    list.Add(first, "object 3 0", 11, "bad");
    list.Add(first, "", -1, "bad");
    list.Add(second, "object 3 0", 10, "bad");  // another document
    EXPECT_EQ(list.Count(), 4u);
    ASSERT_NE(list.At(1), nullptr);
    EXPECT_EQ(list.At(1)->offset, 11);
    EXPECT_EQ(list.At(4), nullptr);

    // Each offset differs, so every add is new: Count keeps rising past kKept while At answers
    // only up to kKept - 1, the list counting all warnings but storing no more than kKept.
    pdflib::WarningList flood;
    const int source = flood.NewSource();
    const std::size_t beyond = pdflib::WarningList::kKept + 5;
    for (std::size_t i = 0; i < beyond; ++i) {
        flood.Add(source, "", static_cast<long long>(i), "again");
    }
    EXPECT_EQ(flood.Count(), beyond);
    EXPECT_NE(flood.At(pdflib::WarningList::kKept - 1), nullptr);
    EXPECT_EQ(flood.At(pdflib::WarningList::kKept), nullptr);
}

}  // namespace
}  // namespace pdflibtest
