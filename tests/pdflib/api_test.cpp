// The C boundary: the error record, the handler (throwing, returning,
// default), errorpolicy, option errors, the log, and qpdf kept quiet.
#include <gtest/gtest.h>

#include <cstdio>

#include "test_documents.h"

namespace pdflibtest {
namespace {

// The version must start with "1.0.0 (qpdf "; rfind from position 0 matches only at the very
// start. After that successful call, the error number is 0 and the message and function name are
// empty. An unknown key then throws, and it records PDF_E_UNKNOWN_KEY and the name of the failing
// function.
TEST(Api, VersionAndUnknownKeys) {
    Library lib;
    const std::string version = PDF_get_string(lib, 0, "version");
    EXPECT_EQ(version.rfind("1.0.0 (qpdf ", 0), 0u) << version;
    EXPECT_EQ(PDF_get_errnum(lib), 0);
    EXPECT_STREQ(PDF_get_errmsg(lib), "");
    EXPECT_STREQ(PDF_get_apiname(lib), "");
    EXPECT_THROW(PDF_get_string(lib, 0, "versions"), LibraryError);
    EXPECT_EQ(PDF_get_errnum(lib), PDF_E_UNKNOWN_KEY);
    EXPECT_STREQ(PDF_get_apiname(lib), "PDF_get_string");
}

// Each option list must throw with the expected error type and record the expected error number.
// The message must name the option or value that failed: the inner key of a nested list ("size"),
// or the file a log could not open.
TEST(Api, OptionErrorsNameTheOption) {
    struct Case {
        const char* optlist;
        int type;
        int number;
        const char* named;
    } cases[] = {
        {"errorpolicy=maybe", PDF_ValueError, PDF_E_OPTION_VALUE,
         "errorpolicy"},
        {"colour=red", PDF_ValueError, PDF_E_OPTION_UNKNOWN, "colour"},
        {"logging={size=3}", PDF_ValueError, PDF_E_OPTION_UNKNOWN, "size"},
        {"logging={filename=/no/such/dir/x.log}", PDF_IOError, PDF_E_LOG_OPEN,
         "/no/such/dir/x.log"},
        {"errorpolicy={return", PDF_SyntaxError, PDF_E_OPTION_SYNTAX,
         "errorpolicy"},
    };
    for (const Case& c : cases) {
        // A fresh library per case, so one case's recorded error never answers for the next.
        Library lib;
        try {
            PDF_set_option(lib, c.optlist);
            // Reached only when PDF_set_option accepted a list it should have refused.
            ADD_FAILURE() << c.optlist;
        } catch (const LibraryError& e) {
            EXPECT_EQ(e.type, c.type) << c.optlist;
            EXPECT_EQ(PDF_get_errnum(lib), c.number) << c.optlist;
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos)
                << e.what();
        }
    }
}

TEST(Api, ABadOptionListChangesNothing) {
    Library lib;
    // The list fails at "colour" after "errorpolicy=return"; the throw below shows that no part of
    // a failing list is applied.
    EXPECT_THROW(PDF_set_option(lib, "errorpolicy=return colour=red"),
                 LibraryError);
    // The policy was not applied: the open failure still raises.
    EXPECT_THROW(lib.Open(ScratchPath("missing.pdf")), LibraryError);
    // Keys are matched here whatever their case, and a value in braces may hold a blank. Once the
    // policy is return, a failed open gives -1 instead of throwing.
    PDF_set_option(lib, "ErrorPolicy=return SearchPath={/a b} searchpath=/c");
    EXPECT_EQ(lib.Open(ScratchPath("missing.pdf")), -1);
    // errorpolicy=return covers only open and convert; queries still raise.
    EXPECT_THROW(lib.Type(5, "pages"), LibraryError);
}

// The handler is a plain function pointer, so it counts its calls in this global; the test resets
// it before use.
int returns = 0;
void ReturningHandler(PDF*, int, const char*) { ++returns; }

// With a handler that returns, each failing call hands back a neutral value: -1 from open, 0 for a
// number, "" for a string, and a non-null stream of length 0. Five failures give five handler
// calls: the missing file, /Root/Nope, /Root as a string, /Root as a stream and the key "nope".
TEST(Api, AReturningHandlerGetsFailureValues) {
    PDF* p = PDF_new2(ReturningHandler, nullptr, nullptr, nullptr, nullptr);
    returns = 0;
    EXPECT_EQ(PDF_open_pdi_document(p, "scratch-missing.pdf", 0, ""), -1);
    const int doc =
        PDF_open_pdi_document(p, Fixture("lib-basic.pdf").c_str(), 0, "");
    EXPECT_EQ(PDF_pcos_get_number(p, doc, "%s", "/Root/Nope"), 0);
    EXPECT_STREQ(PDF_pcos_get_string(p, doc, "%s", "/Root"), "");
    // Starting at 7 shows that the failing call really writes 0 into length.
    int length = 7;
    const unsigned char* data =
        PDF_pcos_get_stream(p, doc, &length, "", "%s", "/Root");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_STREQ(PDF_get_string(p, 0, "nope"), "");
    EXPECT_EQ(returns, 5);
    PDF_delete(p);
}

// A message the caller holds stays valid when a later call fails: only
// the next call of the same function replaces it.
TEST(Api, AHeldErrorMessageOutlivesTheNextError) {
    PDF* p = PDF_new2(ReturningHandler, nullptr, nullptr, nullptr, nullptr);
    PDF_set_option(p, "errorpolicy=return");
    EXPECT_EQ(PDF_open_pdi_document(p, "scratch-a.pdf", 0, ""), -1);
    const char* message = PDF_get_errmsg(p);
    const char* api = PDF_get_apiname(p);
    // The text is copied so it can be compared after the next failure.
    const std::string held = message;
    // A 500-character name makes the second message longer than the first.
    const std::string longer = "scratch-" + std::string(500, 'b') + ".pdf";
    EXPECT_EQ(PDF_open_pdi_document(p, longer.c_str(), 0, ""), -1);
    // The pointer taken earlier still shows the first message, while PDF_get_errmsg now gives the
    // new one.
    EXPECT_EQ(std::string(message), held);
    EXPECT_STREQ(api, "PDF_open_pdi_document");
    EXPECT_NE(std::string(PDF_get_errmsg(p)), held) << PDF_get_errmsg(p);
    PDF_delete(p);
}

TEST(Api, NullArguments) {
    Library lib;
    const int doc = lib.Open(Fixture("lib-basic.pdf"));
    // A null format, a null argument for "%s", a null file name and a null key all throw; the
    // second records PDF_E_NULL_ARGUMENT.
    EXPECT_THROW(PDF_pcos_get_number(lib, doc, nullptr), LibraryError);
    EXPECT_THROW(
        PDF_pcos_get_number(lib, doc, "%s", static_cast<const char*>(nullptr)),
        LibraryError);
    EXPECT_EQ(PDF_get_errnum(lib), PDF_E_NULL_ARGUMENT);
    EXPECT_THROW(PDF_open_pdi_document(lib, nullptr, 0, ""), LibraryError);
    EXPECT_THROW(PDF_get_string(lib, 0, nullptr), LibraryError);
    // A null option list is read as an empty one and does not throw.
    PDF_set_option(lib, nullptr);  // the empty list
    // Functions on a null object do nothing and fail quietly.
    EXPECT_EQ(PDF_open_pdi_document(nullptr, "x.pdf", 0, ""), -1);
    EXPECT_EQ(PDF_get_errnum(nullptr), 0);
    PDF_delete(nullptr);
}

TEST(Api, TheHandlerMayThrowFromEveryDepth) {
    // Under AddressSanitizer this also shows that nothing leaks when an
    // exception unwinds through the library's frames.
    Library lib;
    const int doc = lib.Open(Fixture("lib-pages.pdf"));
    // Fifty rounds of four failures: a missing key below a font, a page index past the end, a
    // stream asked of a page dictionary, and a wrong password. They are thrown from different
    // depths of the library.
    for (int i = 0; i < 50; ++i) {
        EXPECT_THROW(lib.Number(doc, "pages[0]/Resources/Font/F1/Nope"),
                     LibraryError);
        EXPECT_THROW(lib.String(doc, "pages[9]"), LibraryError);
        EXPECT_THROW(lib.Stream(doc, "pages[0]"), LibraryError);
        EXPECT_THROW(lib.Open(Fixture("lib-pages.pdf"), "password"),
                     LibraryError);
    }
    // The document still answers afterwards; lib-pages.pdf has 4 pages.
    EXPECT_EQ(lib.Number(doc, "length:pages"), 4);  // still usable
}

TEST(ApiDeathTest, DefaultHandlerPrintsAndExits) {
    // With PDF_new's default handler, the failure prints a message naming the file and ends the
    // process with the error type as its exit code. EXPECT_EXIT runs the block in a child process.
    EXPECT_EXIT(
        {
            PDF* p = PDF_new();
            PDF_open_pdi_document(p, "scratch-missing.pdf", 0, "");
        },
        ::testing::ExitedWithCode(PDF_IOError), "scratch-missing.pdf");
}

TEST(Api, TheLogHasOneLinePerCallAndNoPassword) {
    const std::string log = ScratchPath("calls.log");
    // The old log is removed so that earlier runs cannot satisfy the searches below.
    std::remove(log.c_str());
    const std::string file =
        MakeDocument(ScratchPath("log-r4.pdf"), "q Q", "R4", "sw0rdfish");
    {
        // The library is destroyed at the end of this block, which logs PDF_delete before the file
        // is read.
        Library lib;
        PDF_set_option(lib, ("logging={filename=" + log + "}").c_str());
        const int doc = lib.Open(file, "password={sw0rdfish}");
        // Logged as PDF_pcos_get_number(doc=0, 'type:pages[0]') = 6, which is what the search
        // below expects.
        lib.Type(doc, "pages[0]");
        EXPECT_THROW(lib.Number(doc, "pages[3]"), LibraryError);
        PDF_set_option(lib, "errorpolicy=return");
        // With errorpolicy=return this wrong password returns instead of throwing, and the log
        // shows the password only as ***.
        lib.Open(file, "password=wr0ng");
    }
    const std::string text = ReadFile(log);
    EXPECT_EQ(text.find("sw0rdfish"), std::string::npos) << text;
    EXPECT_EQ(text.find("wr0ng"), std::string::npos) << text;
    EXPECT_NE(text.find("password=***"), std::string::npos) << text;
    EXPECT_NE(text.find("log started"), std::string::npos);
    EXPECT_NE(text.find("PDF_pcos_get_number(doc=0, 'type:pages[0]') = 6"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("error 1202"), std::string::npos) << text;
    EXPECT_NE(text.find("PDF_delete"), std::string::npos);
    // Every line is complete.
    EXPECT_EQ(text.back(), '\n');
}

TEST(Api, QpdfWarningsReachTheLogOnly) {
    const std::string log = ScratchPath("warnings.log");
    // Both console streams are captured before either library opens the damaged file.
    std::remove(log.c_str());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    {
        Library lib;
        PDF_set_option(lib, ("logging={filename=" + log + "}").c_str());
        const int doc = lib.Open(Fixture("lib-damaged-xref.pdf"));
        lib.Number(doc, "length:pages");
    }
    {
        // Even with no log to receive them, qpdf's warnings must not reach the console.
        Library quiet;  // no log at all
        quiet.Open(Fixture("lib-damaged-xref.pdf"));
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(ReadFile(log).find("qpdf warning:"), std::string::npos);
}

}  // namespace
}  // namespace pdflibtest
