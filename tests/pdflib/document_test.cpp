// Opening and closing documents: every failure says why, several
// documents at once, damaged files recovered where possible.
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <string>

#include "test_documents.h"
#include "tests/support/code_page_scope.h"

namespace pdflibtest {
namespace {

// One expected failure: the file name, the option list, the error number, and a phrase the message
// must contain.
struct OpenFailure {
    std::string file;
    std::string optlist;
    int number;
    const char* reason;
};

TEST(Document, EveryOpenFailureSaysWhy) {
    // The bad files are written on the fly: plain text, an empty file, a header followed by
    // nothing parseable, and the first 60 bytes of a real fixture.
    WriteFile(ScratchPath("text.pdf"), "just some text, no header\n");
    WriteFile(ScratchPath("empty.pdf"), "");
    WriteFile(ScratchPath("garbage.pdf"),
              "%PDF-1.4\nnothing that parses here\n");
    const std::string truncated = ReadFile(Fixture("lib-basic.pdf"));
    WriteFile(ScratchPath("truncated.pdf"), truncated.substr(0, 60));
    // The R4 document is encrypted, so opening it with no password or the wrong password must
    // fail.
    MakeDocument(ScratchPath("r4.pdf"), "q Q", "R4");
    // A directory counts as unreadable rather than missing. In the last case, the undecodable byte
    // in a native file name must appear escaped as backslash-x-f-f in the message.
    const OpenFailure cases[] = {
        {ScratchPath("missing.pdf"), "", PDF_E_FILE_NOT_FOUND,
         "does not exist"},
        {"no/such/dir/x.pdf", "", PDF_E_FILE_NOT_FOUND, "does not exist"},
        {".", "", PDF_E_FILE_UNREADABLE, "cannot be read"},
        {ScratchPath("text.pdf"), "", PDF_E_NOT_PDF, "not a PDF"},
        {ScratchPath("empty.pdf"), "", PDF_E_NOT_PDF, "not a PDF"},
        {ScratchPath("garbage.pdf"), "", PDF_E_DAMAGED,
         "damaged beyond recovery"},
        {ScratchPath("truncated.pdf"), "", PDF_E_DAMAGED,
         "damaged beyond recovery"},
        {ScratchPath("r4.pdf"), "", PDF_E_PASSWORD_REQUIRED,
         "needs a password"},
        {ScratchPath("r4.pdf"), "password=wrong", PDF_E_PASSWORD_WRONG,
         "password is wrong"},
        {"", "", PDF_E_FILE_NAME, "no file name"},
        {"\xff\xfe.pdf", "", PDF_E_FILE_NAME, "not UTF-8"},
        {Fixture("lib-basic.pdf"), "passwort=x", PDF_E_OPTION_UNKNOWN,
         "passwort"},
        {Fixture("lib-basic.pdf"), "password={x", PDF_E_OPTION_SYNTAX,
         "password"},
        {Fixture("lib-basic.pdf"), "filenameformat=cp932", PDF_E_OPTION_VALUE,
         "filenameformat"},
        {ScratchPath("gone\xff.pdf"), "filenameformat=native",
         PDF_E_FILE_NOT_FOUND, "gone\\xff.pdf': the file does not exist"},
    };
    Library lib;
    PDF_set_option(lib, "errorpolicy=return");
    // One Library serves every case, so each case must set its own error number. Each must also
    // name PDF_open_pdi_document as the failing API.
    for (const OpenFailure& c : cases) {
        EXPECT_EQ(lib.Open(c.file, c.optlist), -1) << c.file;
        EXPECT_EQ(PDF_get_errnum(lib), c.number) << c.file;
        EXPECT_STREQ(PDF_get_apiname(lib), "PDF_open_pdi_document");
        EXPECT_NE(std::string(PDF_get_errmsg(lib)).find(c.reason),
                  std::string::npos)
            << PDF_get_errmsg(lib);
    }
}

// Junk before the header: opened as qpdf opens it, with the repair among
// the warnings. Text with nothing to rebuild from stays "not a PDF" (the
// failures above).
TEST(Document, JunkBeforeTheHeaderOpensAsQpdfOpensIt) {
    const std::string pdf = ReadFile(Fixture("lib-basic.pdf"));
    const std::string junk = ScratchPath("junk-first.pdf");
    // 2048 junk bytes and a newline are placed before an intact file.
    WriteFile(junk, std::string(2048, 'J') + "\n" + pdf);
    Library lib;
    const int doc = lib.Open(junk);
    EXPECT_EQ(lib.Number(doc, "length:pages"), 1);
    // The page still counts, and the repair shows up as at least one warning.
    EXPECT_GT(PDF_get_warning_count(lib), 0);
    // qpdf itself, with its warnings off, must find the same single page.
    QPDF qpdf;
    qpdf.setSuppressWarnings(true);
    qpdf.processFile(junk.c_str());
    EXPECT_EQ(QPDFPageDocumentHelper(qpdf).getAllPages().size(), 1u);
}

TEST(Document, OpenFailureRaisesAnIoErrorUnderExceptionPolicy) {
    Library lib;
    try {
        lib.Open(ScratchPath("missing.pdf"));
        FAIL();
    } catch (const LibraryError& e) {
        EXPECT_EQ(e.type, PDF_IOError);
        // An open failure under the default policy is an IOError whose message contains the file's
        // name.
        EXPECT_NE(std::string(e.what()).find("scratch-missing.pdf"),
                  std::string::npos);
    }
}

TEST(Document, SeveralDocumentsAtOnce) {
    Library lib;
    const int a = lib.Open(Fixture("lib-basic.pdf"));
    const int b = lib.Open(Fixture("lib-pages.pdf"));
    // Handles are slot indices handed out from 0 in order of opening.
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(lib.Number(a, "length:pages"), 1);
    EXPECT_EQ(lib.Number(b, "length:pages"), 6);
    PDF_close_pdi_document(lib, a);
    // Once a is closed, using it throws and records PDF_E_BAD_HANDLE, while b stays usable.
    EXPECT_THROW(lib.Type(a, "pages"), LibraryError);  // a closed handle
    EXPECT_EQ(PDF_get_errnum(lib), PDF_E_BAD_HANDLE);
    EXPECT_EQ(lib.Number(b, "length:pages"), 6);
    // The next open reuses the freed slot, so it returns 0.
    EXPECT_EQ(lib.Open(Fixture("lib-tagged.pdf")), 0);  // the free slot again
    // Closing an index never issued, or a negative one, throws as well.
    EXPECT_THROW(PDF_close_pdi_document(lib, 7), LibraryError);
    EXPECT_THROW(PDF_close_pdi_document(lib, -1), LibraryError);
    // The others stay open until PDF_delete closes them.
}

TEST(Document, FileNamesWithABomAndAnExplicitLength) {
    Library lib;
    // The name starts with a UTF-8 BOM. The explicit length excludes the trailing garbage, and the
    // filename read back has the BOM stripped.
    const std::string name = "\xEF\xBB\xBF" + Fixture("lib-basic.pdf");
    const int doc = PDF_open_pdi_document(lib, (name + "garbage").c_str(),
                                          static_cast<int>(name.size()), "");
    EXPECT_EQ(lib.String(doc, "filename"), Fixture("lib-basic.pdf"));
}

// A name in the file system's own bytes opens as it is, a leading BOM
// included, whether or not it reads as UTF-8; its filename value marks
// each byte that does not read.
TEST(Document, NativeFileNamesOpenByTheirBytes) {
    // The cases are the bytes of a UTF-8 system, where qpdf writes them.
    CODE_PAGE_OR_SKIP(scope, "C.UTF-8");
    // name is the file written and opened, and shown is what the filename value must read. A lone
    // E9 byte is not UTF-8 and shows as EF BF BD. Valid UTF-8 and a leading BOM pass through
    // unchanged.
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {ScratchPath("caf\xe9.pdf"), ScratchPath("caf\xef\xbf\xbd.pdf")},
        {ScratchPath("\xe6\x97\xa5.pdf"), ScratchPath("\xe6\x97\xa5.pdf")},
        {"\xEF\xBB\xBF" + ScratchPath("bom.pdf"),
         "\xEF\xBB\xBF" + ScratchPath("bom.pdf")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes its own file and opens it in a fresh Library.
        MakeDocument(c.name, "q Q");
        Library lib;
        const int doc = lib.Open(c.name, "filenameformat=native");
        EXPECT_EQ(lib.String(doc, "filename"), c.shown);
    }
}

TEST(Document, NonAsciiFileNames) {
    const std::string name = ScratchPath("\xe6\x97\xa5\xe6\x9c\xac.pdf");
    MakeDocument(name, "q Q");
    Library lib;
    const int doc = lib.Open(name);
    // With no option given, a UTF-8 name opens and is reported back unchanged.
    EXPECT_EQ(lib.String(doc, "filename"), name);
}

TEST(Document, DamagedXrefIsRecovered) {
    Library lib;
    const int doc = lib.Open(Fixture("lib-damaged-xref.pdf"));
    // The fixture's cross-reference table is damaged, yet the page count and the width of 300
    // still read.
    EXPECT_EQ(lib.Number(doc, "length:pages"), 1);
    EXPECT_EQ(lib.Number(doc, "pages[0]/width"), 300);
}

TEST(Document, FilePseudoObjects) {
    Library lib;
    const int basic = lib.Open(Fixture("lib-basic.pdf"));
    const int tagged = lib.Open(Fixture("lib-tagged.pdf"));
    // filesize must equal the file's byte count. pdfversion is the major number times ten plus the
    // minor, so 1.6 gives 16 and 1.7 gives 17.
    EXPECT_EQ(lib.Number(basic, "filesize"),
              static_cast<double>(ReadFile(Fixture("lib-basic.pdf")).size()));
    EXPECT_EQ(lib.Number(basic, "pdfversion"), 16);  // catalog /Version 1.6
    EXPECT_EQ(lib.String(basic, "pdfversionstring"), "1.6");
    EXPECT_EQ(lib.Number(basic, "tagged"), 1);
    EXPECT_EQ(lib.Number(basic, "shrug"), 0);  // no structure tree
    EXPECT_EQ(lib.Number(basic, "linearized"), 0);
    EXPECT_EQ(lib.String(basic, "pdfa"), "none");
    EXPECT_EQ(lib.String(basic, "pcosmodename"), "full");
    EXPECT_EQ(lib.Number(basic, "pcosmode"), 2);
    EXPECT_EQ(lib.Number(basic, "pcosinterface"), 1);
    // basic is the first handle opened, 0, so both calls ask about the same document.
    EXPECT_EQ(lib.String(basic, "version"), PDF_get_string(lib, 0, "version"));

    EXPECT_EQ(lib.Number(tagged, "pdfversion"), 17);
    // The tagged fixture has an extension level, which pdfversionstring appends after the version.
    EXPECT_EQ(lib.Number(tagged, "extensionlevel"), 3);
    EXPECT_EQ(lib.String(tagged, "pdfversionstring"), "1.7 extension level 3");
    EXPECT_EQ(lib.Number(tagged, "shrug"), 1);
    EXPECT_EQ(lib.String(tagged, "pdfa"), "PDF/A-2u");
    EXPECT_EQ(lib.String(tagged, "pdfua"), "PDF/UA-1");
    EXPECT_EQ(lib.String(tagged, "pdfx"), "PDF/X-4");
    EXPECT_EQ(lib.String(tagged, "pdfe"), "none");
    EXPECT_EQ(lib.String(tagged, "pdfvt"), "none");
}

TEST(Document, LinearizedFileIsSeenAsSuch) {
#ifdef _WIN32
    GTEST_SKIP() << "the qpdf program that makes the document is Linux's";
#endif
    const std::string plain = MakeDocument(ScratchPath("plain.pdf"), "q Q");
    const std::string linearized = ScratchPath("linearized.pdf");
    // Shells out to the qpdf program to linearize the plain file. The call must exit with 0 before
    // the result is opened.
    ASSERT_EQ(
        std::system(("qpdf --linearize " + plain + " " + linearized).c_str()),
        0);
    Library lib;
    EXPECT_EQ(lib.Number(lib.Open(linearized), "linearized"), 1);
}

TEST(Document, HostileStructuresGiveAnswersNotCrashes) {
    // A thousand nested arrays, a long /Next-style reference chain that
    // loops, names with stray '#', and an indirect object that is itself.
    std::string nested;
    // 1000 opening brackets around a single 1 make arrays nested a thousand deep.
    for (int i = 0; i < 1000; ++i) nested += "[";
    nested += "1";
    for (int i = 0; i < 1000; ++i) nested += "]";
    // Object 2, the page tree root, lists itself as its only kid. Object 3 is a reference to
    // itself, and /Stray is a name with malformed # escapes.
    const std::string body =
        "%PDF-1.4\n"
        "1 0 obj\n<< /Type /Catalog /Pages 2 0 R /Deep 4 0 R"
        " /Stray /a#zz#4 /Me 3 0 R >>\nendobj\n"
        "4 0 obj\n" +
        nested +
        "\nendobj\n"
        "2 0 obj\n<< /Type /Pages /Kids [2 0 R] /Count 1 >>\nendobj\n"
        "3 0 obj\n3 0 R\nendobj\n"
        "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
    WriteFile(ScratchPath("hostile.pdf"), body);
    Library lib;
    const int doc = lib.Open(ScratchPath("hostile.pdf"));
    // A page tree that loops back to itself yields no pages rather than endless recursion.
    EXPECT_EQ(lib.Number(doc, "length:pages"), 0);  // the tree loops at once
    std::string deep = "/Root/Deep";
    // The path takes 999 [0] steps into the nested arrays. The type only has to be non-negative,
    // because qpdf may keep fewer levels.
    for (int i = 0; i < 999; ++i) deep += "[0]";
    EXPECT_GE(lib.Type(doc, deep), 0);  // qpdf may cut the nesting; no crash
    EXPECT_EQ(lib.Type(doc, "/Root/Stray"), 3);
    // The malformed escapes must still read as a string without throwing.
    EXPECT_NO_THROW(lib.String(doc, "/Root/Stray"));
    lib.Type(doc, "/Root/Me");  // whatever qpdf makes of it, an answer
    // A key looked up through the self-referencing object gives 0 rather than hanging.
    EXPECT_EQ(lib.Type(doc, "/Root/Me/x"), 0);
}

}  // namespace
}  // namespace pdflibtest
