// The library instance, its exception and document access, against the
// test double of the library's C interface: which calls and option lists
// the library receives, type gating, codes and ownership.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/kal_allocator.h"
#include "pdflib_binding/kal_pdflib.h"
#include "pdflib_binding/kal_pdflib_exception.h"
#include "pdflib_binding/kal_pdflib_pdi.h"
#include "tests/support/code_page_scope.h"
#include "tests/support/fake_pdflib.h"

namespace {

using fakepdf::CallsOf;
using fakepdf::state;
using Calls = std::vector<std::string>;

// Resets the fake library's recorded state before each test and checks after it that no instance
// is current and every object and document the fake handed out was released, so each test must
// destroy what it creates.
class BindingTest : public ::testing::Test {
protected:
    void SetUp() override { fakepdf::Reset(); }
    void TearDown() override {
        EXPECT_EQ(currentLibrary, nullptr);
        EXPECT_EQ(state().liveObjects, 0);
        EXPECT_EQ(state().openDocuments, 0);
    }
};

// Returns the code of the KalPDFlibException the action throws; no exception is a test failure and
// yields 0, and exceptions of other types pass through.
template <typename F>
std::int32_t CodeOf(F&& action) {
    try {
        action();
    } catch (const KalPDFlibException& e) {
        return e.code;
    }
    ADD_FAILURE() << "no KalPDFlibException";
    return 0;
}

// Handle reads whichever instance is current: with none it throws -1, and each new KalPDFlib
// replaces the previous one as current.
TEST_F(BindingTest, HandleFollowsTheCurrentLibrary) {
    KalPDFlibObject root;
    EXPECT_EQ(CodeOf([&] { root.Handle(); }), -1);
    {
        KalPDFlib first;
        EXPECT_EQ(currentLibrary, &first);
        EXPECT_EQ(root.Handle(), first.GetHandle());
        auto second = std::make_unique<KalPDFlib>();
        EXPECT_EQ(currentLibrary, second.get());
        second.reset();
        // Destroying either instance leaves no current library.
        EXPECT_EQ(currentLibrary, nullptr);
    }
    EXPECT_EQ(CodeOf([&] { root.Handle(); }), -1);
    // Each of the two instances deleted its own handle.
    EXPECT_EQ(CallsOf("PDF_delete").size(), 2u);
}

// When PDF_new2 yields null the instance still becomes current, but every operation that needs the
// handle, opening a document included, throws -1.
TEST_F(BindingTest, LibraryWithoutObject) {
    state().newGivesNull = true;
    {
        KalPDFlib library;
        EXPECT_EQ(currentLibrary, &library);
        EXPECT_EQ(library.GetHandle(), nullptr);
        EXPECT_EQ(CodeOf([&] { library.Handle(); }), -1);
        EXPECT_EQ(CodeOf([&] { library.SetOption("errorpolicy", "return"); }),
                  -1);
        EXPECT_EQ(CodeOf([] { KalPDFlibPdi document("a.pdf", ""); }), -1);
    }
    EXPECT_EQ(state().calls, Calls{"PDF_new2"});  // no PDF_delete of null
}

// Whatever the value holds, the library reads back exactly that value for
// exactly that key, and no other option.
TEST_F(BindingTest, SetOptionKeepsTheValueOneValue) {
    // Each value with the exact list the library must receive: the value sits in one pair of
    // braces, and every brace or backslash inside it gets a backslash, so a closing brace cannot
    // end the value early or start a second key.
    const struct {
        const char* value;
        const char* list;
    } cases[] = {
        {"return", "errorpolicy={return}"},
        {"", "errorpolicy={}"},
        {"/opt/my tools/cmap", "errorpolicy={/opt/my tools/cmap}"},
        {"a} errorpolicy={exception",
         "errorpolicy={a\\} errorpolicy=\\{exception}"},
        {"C:\\x\\", "errorpolicy={C:\\\\x\\\\}"},
        {"{{", "errorpolicy={\\{\\{}"},
    };
    KalPDFlib library;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Cleared per case so that only this case's one PDF_set_option call is compared.
        state().calls.clear();
        library.SetOption("errorpolicy", c.value);
        ASSERT_EQ(CallsOf("PDF_set_option"), Calls{c.list});
        std::map<std::string, std::string> options;
        // Parsing the sent list back must give the single key with the original value, so the
        // escaping round-trips for every case.
        ASSERT_TRUE(fakepdf::ParseOptionList(c.list, &options));
        EXPECT_EQ(
            options,
            (std::map<std::string, std::string>{{"errorpolicy", c.value}}));
    }
}

// The handler turns the library's error into an exception with its type;
// the instance and the library's error record survive for the report.
TEST_F(BindingTest, LibraryErrorArrivesAsItsType) {
    KalPDFlib library;
    // The fake raises on PDF_set_option with type PDF_IOError and error number 1234; the
    // exception's code is the type, not the number.
    state().raise["PDF_set_option"] = {PDF_IOError, 1234, "cannot log"};
    EXPECT_EQ(CodeOf([&] { library.SetOption("logging", "filename=x"); }),
              PDF_IOError);
    EXPECT_EQ(currentLibrary, &library);
    EXPECT_EQ(PDF_get_errnum(library.GetHandle()), 1234);
    EXPECT_STREQ(PDF_get_apiname(library.GetHandle()), "PDF_set_option");

    // Copy construction keeps the code.
    KalPDFlibException copy(KalPDFlibException(0x3002));
    EXPECT_EQ(copy.code, 0x3002);
}

// Builds the fake document the tests query, then creates the library with errorpolicy=return and
// clears the log so each test sees only its own calls.
class DocumentTest : public BindingTest {
protected:
    void SetUp() override {
        BindingTest::SetUp();
        state().documents["doc.pdf"] = "";
        fakepdf::Document& d = state().document;
        d.SetRoot("/Info", d.Dict({{"Title", d.String("\xE3\x81\x82 title")}}));
        d.SetRoot("/Root",
                  d.Dict({{"Type", d.Name("Catalog")},
                          {"MarkInfo", d.Dict({{"Marked", d.Boolean(true)}})},
                          {"Pages", d.Dict({})}}));
        d.SetRoot("half", d.Number(0.5));
        d.SetRoot("zero", d.Number(0));
        d.SetRoot("nan", d.Number(std::nan("")));
        // Seven slots hold the same empty dictionary; only the first is replaced, by a page whose
        // five-byte contents have a NUL at index 2.
        std::vector<fakepdf::Object*> pages(7, d.Dict({}));
        pages[0] = d.Dict({{"Contents", d.Stream(std::string("BT\0ET", 5))}});
        d.SetRoot("pages", d.Array(pages));
        d.SetRoot("empty stream", d.Stream(""));
        d.SetRoot("image", d.Stream("\xE3\x81\x82", {}, PDF_TYPE_FSTREAM));
        library = std::make_unique<KalPDFlib>();
        library->SetOption("errorpolicy", "return");
        state().calls.clear();
    }
    // The library goes first, so the base checks see no current instance and nothing left open.
    void TearDown() override {
        library.reset();
        BindingTest::TearDown();
    }
    std::unique_ptr<KalPDFlib> library;
};

// A null or empty password adds no option; any other is escaped like a SetOption value, with no
// length limit, as the 300-character case shows.
TEST_F(DocumentTest, OpenPassesNameAndPasswordAsData) {
    const std::string longPassword(300, 'p');
    const struct {
        const char* name;
        const char* password;
        std::string options;
    } cases[] = {
        {"null password", nullptr, ""},
        {"empty password", "", ""},
        {"plain", "secret", "password={secret}"},
        {"blank and braces", "a b} x={y\\", "password={a b\\} x=\\{y\\\\}"},
        {"longer than the old fixed list", longPassword.c_str(),
         "password={" + longPassword + "}"},
    };
    // The password goes through UTF-8 as it is on a UTF-8 system.
    CODE_PAGE_OR_SKIP(scope, "C.UTF-8");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string password = c.password != nullptr ? c.password : "";
        // The fake opens doc.pdf only with this password, so wrong conversion or escaping would
        // make the open throw.
        state().documents["doc.pdf"] = password;
        state().calls.clear();
        {
            KalPDFlibPdi document("doc.pdf", c.password);
            EXPECT_EQ(state().openDocuments, 1);
        }
        // Exactly three calls: the name's conversion, the open and the close; on a UTF-8 system
        // the password gets no conversion call of its own.
        ASSERT_EQ(state().calls.size(), 3u);
        EXPECT_EQ(Calls(state().calls.begin(), state().calls.begin() + 2),
                  (Calls{"PDF_convert_to_unicode utf8 | "
                         "outputformat=utf8 bom=optimize",
                         "PDF_open_pdi_document doc.pdf | " + c.options}));
        // The close is matched by prefix only, since its argument is the document handle.
        EXPECT_EQ(state().calls[2].rfind("PDF_close_pdi_document ", 0), 0u);
    }
}

// The password is typed in the active code page and reaches the library
// as UTF-8; a name that does not read in the code page is handed over as
// the file system's own bytes.
TEST_F(DocumentTest, PasswordAndUnreadableNameOnA932System) {
    CODE_PAGE_OR_SKIP(scope, "ja_JP.SJIS");
    const std::string utf8Password = "\xE6\x97\xA5";  // 日
    state().documents["doc.pdf"] = utf8Password;
    {
        KalPDFlibPdi document("doc.pdf", "\x93\xFA");
        // The second conversion is the password's, from cp932 and without bom=optimize, unlike the
        // name's.
        EXPECT_EQ(CallsOf("PDF_convert_to_unicode").at(1),
                  "cp932 | outputformat=utf8");
        EXPECT_EQ(CallsOf("PDF_open_pdi_document"),
                  Calls{"doc.pdf | password={" + utf8Password + "}"});
    }
    state().calls.clear();
    const std::string oddName = "x\x82\x20.pdf";  // no such pair in 932
    state().documents[oddName] = "";
    {
        // A name the conversion cannot read is passed as given, with filenameformat=native so the
        // library takes its bytes unconverted.
        KalPDFlibPdi document(oddName.c_str(), nullptr);
        EXPECT_EQ(CallsOf("PDF_open_pdi_document"),
                  Calls{oddName + " | filenameformat=native"});
    }
}

// The name is always converted from the active code page to UTF-8 before the open, even on a UTF-8
// system where the conversion starts from utf8.
TEST_F(DocumentTest, FileNameIsReadInTheActiveCodePage) {
    const std::string utf8Name = "\xE6\x97\xA5\xE6\x9C\xAC.pdf";  // 日本.pdf
    state().documents[utf8Name] = "";
    {
        CODE_PAGE_OR_SKIP(scope, "ja_JP.SJIS");
        KalPDFlibPdi document("\x93\xFA\x96\x7B.pdf", nullptr);
        EXPECT_EQ(CallsOf("PDF_convert_to_unicode").at(0),
                  "cp932 | outputformat=utf8 bom=optimize");
        EXPECT_EQ(CallsOf("PDF_open_pdi_document"), Calls{utf8Name + " | "});
    }
    state().calls.clear();
    {
        CODE_PAGE_OR_SKIP(scope, "C.UTF-8");
        KalPDFlibPdi document(utf8Name.c_str(), nullptr);
        EXPECT_EQ(CallsOf("PDF_convert_to_unicode").at(0),
                  "utf8 | outputformat=utf8 bom=optimize");
        EXPECT_EQ(CallsOf("PDF_open_pdi_document"), Calls{utf8Name + " | "});
    }
}

// A missing file, a missing password and a wrong password all throw 0x3001, while the library's
// error number still tells the wrong password apart; a null name throws -4, no failed open is ever
// closed, and with the library gone an open throws -1.
TEST_F(DocumentTest, OpenFailuresHaveTheirCodes) {
    state().documents["locked.pdf"] = "owner";
    EXPECT_EQ(CodeOf([] { KalPDFlibPdi d("missing.pdf", nullptr); }), 0x3001);
    EXPECT_EQ(CodeOf([] { KalPDFlibPdi d("locked.pdf", nullptr); }), 0x3001);
    EXPECT_EQ(CodeOf([] { KalPDFlibPdi d("locked.pdf", "wrong"); }), 0x3001);
    EXPECT_EQ(PDF_get_errnum(library->GetHandle()), PDF_E_PASSWORD_WRONG);
    EXPECT_EQ(CodeOf([] { KalPDFlibPdi d(nullptr, nullptr); }), -4);
    EXPECT_TRUE(CallsOf("PDF_close_pdi_document").empty());
    library.reset();
    EXPECT_EQ(CodeOf([] { KalPDFlibPdi d("doc.pdf", nullptr); }), -1);
}

// Each getter first asks the type with a "type:" query and queries the value only when the type
// fits; otherwise it answers 0.0, null or false, or a null stream with the length untouched.
TEST_F(DocumentTest, GettersAnswerOnlyForTheirTypes) {
    KalPDFlibPdi document("doc.pdf", nullptr);
    state().calls.clear();

    EXPECT_EQ(document.GetType("/Root"), PDF_TYPE_DICTIONARY);
    EXPECT_EQ(document.GetType("/Nothing"), PDF_TYPE_NOTHING);
    EXPECT_EQ(document.GetNumber("/Root"), 0.0);
    EXPECT_EQ(document.GetString("half"), nullptr);
    EXPECT_EQ(document.GetString("/Nothing"), nullptr);
    EXPECT_FALSE(document.GetBoolean("/Root/Type"));
    int length = -7;
    EXPECT_EQ(document.GetStream(&length, "/Root"), nullptr);
    EXPECT_EQ(length, -7);
    // Only type queries reached the library.
    for (const std::string& call : state().calls) {
        EXPECT_EQ(call.rfind("PDF_pcos_get_number type:", 0), 0u) << call;
    }

    // Numbers and booleans read as each other: true reads 1.0 and a number reads true unless it is
    // zero, so NaN reads true; GetString renders names and booleans as text.
    EXPECT_EQ(document.GetNumber("half"), 0.5);
    EXPECT_EQ(document.GetNumber("/Root/MarkInfo/Marked"), 1.0);
    EXPECT_TRUE(document.GetBoolean("half"));
    EXPECT_FALSE(document.GetBoolean("zero"));
    EXPECT_TRUE(document.GetBoolean("nan"));
    EXPECT_EQ(KalText(document.GetString("/Root/Type")).get(),
              std::string("Catalog"));
    EXPECT_EQ(KalText(document.GetString("/Root/MarkInfo/Marked")).get(),
              std::string("true"));

    state().calls.clear();
    // GetLength and GetPageCount query "length:" directly with no type query first.
    EXPECT_EQ(document.GetNumber("length:pages"), 7.0);
    EXPECT_EQ(document.GetLength("/Root"), 3);
    EXPECT_EQ(document.GetPageCount(), 7);
    EXPECT_EQ(CallsOf("PDF_pcos_get_number"),
              (Calls{"length:pages", "length:/Root", "length:pages"}));
}

// Strings and stream content are converted from UTF-8 into the active code page, while the length
// out argument keeps the stream's byte count.
TEST_F(DocumentTest, TextComesInTheActiveCodePage) {
    KalPDFlibPdi document("doc.pdf", nullptr);
    {
        CODE_PAGE_OR_SKIP(scope, "ja_JP.SJIS");
        EXPECT_EQ(KalText(document.GetString("/Info/Title")).get(),
                  std::string("\x82\xA0 title"));
        int length = 0;
        EXPECT_EQ(KalText(document.GetStream(&length, "image")).get(),
                  std::string("\x82\xA0"));
        EXPECT_EQ(length, 3);  // the raw count, not the text's
    }
    CODE_PAGE_OR_SKIP(scope, "C.UTF-8");
    int length = 0;
    // The text ends at the stream's first NUL; the count stays raw.
    EXPECT_EQ(KalText(document.GetStream(&length, "pages[0]/Contents")).get(),
              std::string("BT"));
    EXPECT_EQ(length, 5);
    // The stream conversion carries no bom=optimize, and the stream is fetched with an empty
    // option list.
    EXPECT_EQ(CallsOf("PDF_convert_to_unicode").back(),
              "utf8 | outputformat=utf8");
    EXPECT_EQ(CallsOf("PDF_pcos_get_stream").back(), "pages[0]/Contents | ");

    // An empty stream has no text and is not converted.
    state().calls.clear();
    // An empty stream gives null and length 0 without any conversion call.
    EXPECT_EQ(document.GetStream(&length, "empty stream"), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_TRUE(CallsOf("PDF_convert_to_unicode").empty());
}

// A stream longer than the text limit is judged, not converted: an empty
// text when its bytes would convert, null when not; up to the limit the
// content is converted as without one. The count stays raw throughout.
TEST_F(DocumentTest, StreamPastTheTextLimitIsJudgedNotConverted) {
    // Only "binary" is typed PDF_TYPE_FSTREAM; the others are plain streams.
    const std::map<std::string, std::string> data = {
        {"text", "abc\xE3\x81\x82"},  // 6 bytes
        {"binary", "abc\xFF\xFE\x01"},
        {"marked", std::string("\xEF\xBB\xBF") + 'a'},
        {"only a mark", "\xEF\xBB\xBF"},
        {"empty stream", ""}};
    fakepdf::Document& d = state().document;
    for (const auto& stream : data) {
        d.SetRoot(stream.first,
                  d.Stream(stream.second, {},
                           stream.first == "binary" ? PDF_TYPE_FSTREAM
                                                    : PDF_TYPE_STREAM));
    }
    KalPDFlibPdi document("doc.pdf", nullptr);
    // "text" has 6 bytes, so limits 5 and 0 only judge it, giving "" because it is well-formed,
    // while 6 and kWholeStream convert it; ill-formed bytes, a lone mark and an empty stream judge
    // as no text, a mark followed by 'a' as text.
    const struct {
        const char* path;
        int limit;
        const char* text;  // null: no text
        bool converted;
    } cases[] = {
        {"text", 5, "", false},
        {"text", 0, "", false},
        {"text", 6, "abc\xE3\x81\x82", true},
        {"text", KalPDFlibPdi::kWholeStream, "abc\xE3\x81\x82", true},
        {"binary", 5, nullptr, false},
        {"marked", 3, "", false},
        {"only a mark", 2, nullptr, false},
        {"empty stream", 0, nullptr, false},
    };
    CODE_PAGE_OR_SKIP(scope, "C.UTF-8");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.limit));
        state().calls.clear();
        int length = -1;
        KalText text(document.GetStream(&length, c.path, c.limit));
        // Whatever the limit, the length is the raw byte count.
        EXPECT_EQ(length, static_cast<int>(data.at(c.path).size()));
        if (c.text == nullptr) {
            EXPECT_EQ(text, nullptr);
        } else {
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(std::string(text.get()), c.text);
        }
        EXPECT_EQ(CallsOf("PDF_convert_to_unicode").size(),
                  c.converted ? 1u : 0u);
    }
}

// Format directives and a #-escape in the path must reach the library byte for byte, so the path
// is passed as data, not as a format; GetNumber on this string stops after its type query, and
// GetLength and GetKeys ask no type.
TEST_F(DocumentTest, PathsReachTheLibraryUnchanged) {
    const std::string path = "/Root/%s%n%x%%/A#20B";
    state().document.SetRoot(path, state().document.String("ok"));
    KalPDFlibPdi document("doc.pdf", nullptr);
    state().calls.clear();
    EXPECT_EQ(KalText(document.GetString(path.c_str())).get(),
              std::string("ok"));
    document.GetNumber(path.c_str());
    document.GetLength(path.c_str());
    int count = 0;
    document.GetKeys(path.c_str(), &count);
    EXPECT_EQ(state().calls, (Calls{"PDF_pcos_get_number type:" + path,
                                    "PDF_pcos_get_string " + path,
                                    "PDF_pcos_get_number type:" + path,
                                    "PDF_pcos_get_number length:" + path,
                                    "PDF_pcos_get_keys " + path}));
}

// The key listing comes back as the library wrote it, bytes unconverted
// (they are compared with the key list's), with its count; -1 passes on.
TEST_F(DocumentTest, KeyListingPassesThroughUnconverted) {
    // The listing prefixes each key with a slash and writes a slash inside a key as #2F, leaving
    // other bytes unconverted even under the Shift-JIS code page.
    fakepdf::Document& d = state().document;
    d.SetRoot("listed", d.Dict({{"Type", d.Name("Font")},
                                {"\xE9t\xE9", d.Number(1)},
                                {"A/B", d.Number(2)}}));
    fakepdf::Object* damaged = d.Dict({{"Type", d.Name("Font")}});
    // failKeys makes the key query fail: the listing is then "" with count -1, while a missing
    // object gives "" with count 0.
    damaged->failKeys = true;
    d.SetRoot("damaged", damaged);
    KalPDFlibPdi document("doc.pdf", nullptr);
    CODE_PAGE_OR_SKIP(scope, "ja_JP.SJIS");
    int count = 0;
    EXPECT_STREQ(document.GetKeys("listed", &count), "/A#2FB/Type/\xE9t\xE9");
    EXPECT_EQ(count, 3);
    EXPECT_STREQ(document.GetKeys("damaged", &count), "");
    EXPECT_EQ(count, -1);
    EXPECT_STREQ(document.GetKeys("nothing", &count), "");
    EXPECT_EQ(count, 0);
    document.Close();
    EXPECT_EQ(CodeOf([&] { document.GetKeys("/Root", &count); }), 0x3002);
}

// A second Close sends no further close to the library, and every query afterwards throws 0x3002
// without writing the length.
TEST_F(DocumentTest, ClosedDocumentAnswersNoDocument) {
    KalPDFlibPdi document("doc.pdf", nullptr);
    document.Close();
    document.Close();
    EXPECT_EQ(CallsOf("PDF_close_pdi_document").size(), 1u);
    EXPECT_EQ(CodeOf([&] { document.GetType("/Root"); }), 0x3002);
    EXPECT_EQ(CodeOf([&] { document.GetString("/Root/Type"); }), 0x3002);
    int length = -7;
    EXPECT_EQ(CodeOf([&] { document.GetStream(&length, "image"); }), 0x3002);
    EXPECT_EQ(length, -7);
}

// A library error inside a query leaves as its type, and the document
// closes while the exception unwinds, before anyone reports it.
TEST_F(DocumentTest, LibraryErrorInQueryClosesTheDocument) {
    // GetString's library error leaves as PDF_RuntimeError, the document is closed on the way out,
    // and the error number 77 stays readable afterwards.
    state().raise["PDF_pcos_get_string"] = {PDF_RuntimeError, 77, "damaged"};
    EXPECT_EQ(CodeOf([] {
                  KalPDFlibPdi document("doc.pdf", nullptr);
                  KalText text(document.GetString("/Root/Type"));
              }),
              PDF_RuntimeError);
    EXPECT_EQ(state().openDocuments, 0);
    EXPECT_EQ(PDF_get_errnum(library->GetHandle()), 77);
}

// A failing close in the destructor must not end the process while an
// exception already unwinds.
TEST_F(DocumentTest, FailingCloseDuringUnwindingIsContained) {
    // The close fails only once the document is open, so it fails in the destructor during
    // unwinding; the test expects the thrown PDF_TypeError to arrive intact.
    EXPECT_EQ(CodeOf([] {
                  KalPDFlibPdi document("doc.pdf", nullptr);
                  state().raise["PDF_close_pdi_document"] = {PDF_ValueError, 1,
                                                             "bad handle"};
                  throw KalPDFlibException(PDF_TypeError);
              }),
              PDF_TypeError);
}

// Type answers beyond int (or NaN) are clamped instead of overflowing the
// cast.
TEST_F(DocumentTest, OutOfRangeTypeAnswersAreClamped) {
    // A length of 1e300 must clamp to INT_MAX and a NaN length to 0.
    fakepdf::Document& d = state().document;
    d.SetRoot("big", d.Array({}));
    d.Resolve("big")->length = 1e300;
    d.SetRoot("nan length", d.Array({}));
    d.Resolve("nan length")->length = std::nan("");
    KalPDFlibPdi document("doc.pdf", nullptr);
    EXPECT_EQ(document.GetLength("big"), std::numeric_limits<int>::max());
    EXPECT_EQ(document.GetLength("nan length"), 0);
}

}  // namespace
