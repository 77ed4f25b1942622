// Path queries on a hand-written document: types, values, and where a
// path leads nowhere, the error each value query raises.
#include <gtest/gtest.h>

#include "test_documents.h"

namespace pdflibtest {
namespace {

// Each test gets its own Library with lib-basic.pdf opened as doc, so nothing one test asks is
// remembered by the next.
class PathQuery : public ::testing::Test {
protected:
    void SetUp() override { doc = lib.Open(Fixture("lib-basic.pdf")); }
    Library lib;
    int doc = -1;
};

// A path paired with the type code Type is expected to answer for it; 0 is what every path that
// reaches nothing answers.
struct TypeCase {
    const char* path;
    int type;
};

TEST_F(PathQuery, TypeCodes) {
    // Type never raises: syntax errors, indexes out of range, missing keys, dangling references
    // and unknown pseudo objects all answer 0. Reference loops are followed step by step, and #xx
    // in a key is decoded before lookup.
    const TypeCase cases[] = {
        {"/Root", 6},
        {"/Info/Title", 4},
        {"/Root/Type", 3},
        {"/Root/Values/Int", 2},
        {"/Root/Values/Real", 2},
        {"/Root/Values/True", 1},
        {"/Root/Values/Array", 5},
        {"/Root/Values/Array[1][1]", 5},
        {"/Root/Values/Array[1][1][0]", 2},
        {"/Root/Values/Ref/Producer", 4},  // through a reference
        {"pages[0]/Contents", 7},
        {"pages[0]/Contents/Length", 2},  // a stream's dictionary
        {"pages[0]/Contents[1]", 2},      // its entries by index
        {"encrypt", 6},
        {"encrypt/nosuchkey", 0},
        {"pages[0]/Resources/XObject/Im1", 8},       // DCTDecode in the chain
        {"/Root/Loop/Self/Self/Self/Self/Name", 3},  // a reference loop
        {"/Root/Values/Null", 0},
        {"/Root/Values/Missing", 0},  // reference to no object
        {"/Root/Values/Nope", 0},
        {"/Root/Values/Array[4]", 0},
        {"/Root/Values/Int/x", 0},
        {"/Root/Values/Int[0]", 0},
        {"/Root/Values/Array/x", 0},
        {"nosuchpseudo", 0},
        {"", 0},
        {"/", 0},
        {"pages[", 0},
        {"pages[x]", 0},
        {"pages[0]x", 0},
        {"pages[-1]", 0},
        {"pages[99999999999999999999]", 0},
        {"/Root/Values/Dict/", 0},  // the empty key
        {"/Root/Val#75es/Int", 2},  // #xx decoded in keys
        {"/Root/Values/Name#", 0},  // a stray '#' is itself
        {"length:/Root/Values/Array", 2},
        {"length:/Root/Nope", 0},
        {"pcosid:/Root", 2},
        {"type:/Root", 0},  // "type:" twice names a pseudo object "type:..."
    };
    // The path is streamed into the failure message so that a failing case names itself.
    for (const TypeCase& c : cases) {
        EXPECT_EQ(lib.Type(doc, c.path), c.type) << c.path;
    }
}

// Number reads booleans as 1 and 0. String writes numbers without a trailing zero or exponent and
// booleans as "true". Names and text strings come out as UTF-8, whether stored as UTF-8,
// PDFDocEncoding or UTF-16.
TEST_F(PathQuery, NumbersAndTexts) {
    EXPECT_EQ(lib.Number(doc, "/Root/Values/Int"), 42);
    EXPECT_EQ(lib.Number(doc, "/Root/Values/Neg"), -7);
    EXPECT_EQ(lib.Number(doc, "/Root/Values/Big"), 12345678901.0);
    EXPECT_EQ(lib.Number(doc, "/Root/Values/True"), 1);
    EXPECT_EQ(lib.Number(doc, "/Root/Values/False"), 0);
    EXPECT_EQ(lib.String(doc, "/Root/Values/Real"), "0.5");
    EXPECT_EQ(lib.String(doc, "/Root/Values/Big"), "12345678901");
    EXPECT_EQ(lib.String(doc, "/Root/Values/True"), "true");
    EXPECT_EQ(lib.String(doc, "/Root/Values/Name"), "A B/C");
    EXPECT_EQ(lib.String(doc, "/Root/Values/Latin"), "Caf\xc3\xa9");
    EXPECT_EQ(lib.String(doc, "/Root/Values/Utf8Name"), "Caf\xc3\xa9");
    EXPECT_EQ(lib.String(doc, "/Root/Values/Empty"), "");
    EXPECT_EQ(lib.String(doc, "/Info/Title"), "Hi\xf0\x9f\x98\x80");
    EXPECT_EQ(lib.String(doc, "/Info/Author"),
              "Caf\xc3\xa9 \xe2\x80\xa2 \xc2\x9f");  // PDFDocEncoding
    // A byte that cannot be converted becomes U+FFFD, while a truncated string keeps only what
    // precedes its incomplete tail.
    EXPECT_EQ(lib.String(doc, "/Info/Odd"), "A\xef\xbf\xbd");
    EXPECT_EQ(lib.String(doc, "/Info/Truncated"), "A");
    EXPECT_EQ(lib.String(doc, "/Info/Utf8"), "A\xc3\xa9");
}

// length counts array items and dictionary entries, leaving out null values, and counts a stream's
// dictionary. pcosid gives an object number only for indirect objects and -1 for direct values,
// pseudo objects and paths to nothing. Both answer 0 or -1 instead of raising when the path is
// missing.
TEST_F(PathQuery, LengthAndObjectNumbers) {
    EXPECT_EQ(lib.Number(doc, "length:/Root/Values/Array"), 4);
    EXPECT_EQ(lib.Number(doc, "length:/Root/Values/Dict"), 2);  // null left out
    EXPECT_EQ(lib.Number(doc, "length:pages[0]/Contents"),
              2);  // its dictionary
    EXPECT_EQ(lib.Number(doc, "length:/Root/Values/Int"), 0);
    EXPECT_EQ(lib.Number(doc, "length:/Root/Nope"), 0);
    EXPECT_EQ(lib.Number(doc, "pcosid:/Root"), 1);
    EXPECT_EQ(lib.Number(doc, "pcosid:/Root/Values/Ref"), 4);
    EXPECT_EQ(lib.Number(doc, "pcosid:pages[0]"), 3);
    EXPECT_EQ(lib.Number(doc, "pcosid:/Root/Values/Int"), -1);
    EXPECT_EQ(lib.Number(doc, "pcosid:pages"), -1);
    EXPECT_EQ(lib.Number(doc, "pcosid:encrypt"), -1);
    // A prefix can itself be typed: the answer of pcosid is a number, type 2.
    EXPECT_EQ(lib.Number(doc, "type:pcosid:/Root"), 2);
    EXPECT_EQ(lib.Number(doc, "type:length:/Root/Nope"), 0);
    EXPECT_EQ(lib.Number(doc, "pcosid:/Root/Nope"), -1);
}

// Keys are indexed in sorted byte order, so /a comes before /b even though /b is stored first. /c
// is dropped for its null value, which leaves [2] past the end.
TEST_F(PathQuery, IndexOnDictionaryFollowsKeyOrder) {
    // Dict is << /b 2 /a 1 /c null >>: sorted, the null entry left out.
    EXPECT_EQ(lib.Number(doc, "/Root/Values/Dict[0]"), 1);
    EXPECT_EQ(lib.Number(doc, "/Root/Values/Dict[1]"), 2);
    EXPECT_EQ(lib.Type(doc, "/Root/Values/Dict[2]"), 0);
    // Info's keys in byte order: Author, Odd, Producer, Title, ...
    EXPECT_EQ(lib.String(doc, "/Info[0]"), lib.String(doc, "/Info/Author"));
}

// A path with the exception type and the error number that PDF_get_errnum must report after Number
// raises for it.
struct ErrorCase {
    const char* path;
    int type;
    int number;
};

TEST_F(PathQuery, ValueQueriesRaiseWhereThePathLeadsNowhere) {
    // Unlike Type, Number tells the failures apart: syntax, index range, nothing there, or a value
    // of the wrong type. "/Root/Values/Array[9]/x[" counts as a syntax error and not a range
    // error, so the whole path is checked before anything is resolved.
    const ErrorCase cases[] = {
        {"pages[", PDF_SyntaxError, PDF_E_PATH_SYNTAX},
        {"pages[0]x", PDF_SyntaxError, PDF_E_PATH_SYNTAX},
        {"", PDF_SyntaxError, PDF_E_PATH_SYNTAX},
        {"nosuch[", PDF_SyntaxError, PDF_E_PATH_SYNTAX},
        {"/Root/Values/Array[9]/x[", PDF_SyntaxError, PDF_E_PATH_SYNTAX},
        {"/Root/Values/Array[9]", PDF_IndexError, PDF_E_PATH_RANGE},
        {"pages[1]", PDF_IndexError, PDF_E_PATH_RANGE},
        {"/Root/Values/Dict[5]", PDF_IndexError, PDF_E_PATH_RANGE},
        {"/Root/Values/Nope", PDF_ValueError, PDF_E_PATH_NOTHING},
        {"nosuchpseudo", PDF_ValueError, PDF_E_PATH_NOTHING},
        {"/Root/Values/Null", PDF_ValueError, PDF_E_PATH_NOTHING},
        {"/Root", PDF_TypeError, PDF_E_WRONG_TYPE},
        {"/Root/Values/Array", PDF_TypeError, PDF_E_WRONG_TYPE},
        {"/Root/Type", PDF_TypeError, PDF_E_WRONG_TYPE},
    };
    for (const ErrorCase& c : cases) {
        // Each case runs in its own try block, and ADD_FAILURE is used instead of FAIL, so a case
        // that raises nothing is reported and the remaining cases still run.
        try {
            lib.Number(doc, c.path);
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const LibraryError& e) {
            EXPECT_EQ(e.type, c.type) << c.path;
            // The error number and API name are read from the library after the throw, so the
            // library keeps its last error until the next call.
            EXPECT_EQ(PDF_get_errnum(lib), c.number) << c.path;
            EXPECT_STREQ(PDF_get_apiname(lib), "PDF_pcos_get_number");
        }
    }
    // Texts: a number or boolean answers, a dictionary does not.
    EXPECT_THROW(lib.String(doc, "/Root/Values/Array"), LibraryError);
    EXPECT_EQ(PDF_get_errnum(lib), PDF_E_WRONG_TYPE);
    EXPECT_THROW(lib.Stream(doc, "/Root/Values/Int"), LibraryError);
    EXPECT_EQ(PDF_get_errnum(lib), PDF_E_WRONG_TYPE);
    EXPECT_THROW(lib.Number(doc, "length:pages["), LibraryError);
    EXPECT_EQ(PDF_get_errnum(lib), PDF_E_PATH_SYNTAX);
}

// The message must contain the failing path and must be the same text that PDF_get_errmsg returns.
TEST_F(PathQuery, ErrorMessagesNameThePath) {
    try {
        lib.Number(doc, "/Root/Values/Array[9]");
        FAIL();
    } catch (const LibraryError& e) {
        EXPECT_NE(std::string(e.what()).find("/Root/Values/Array[9]"),
                  std::string::npos)
            << e.what();
        EXPECT_STREQ(PDF_get_errmsg(lib), e.what());
    }
}

TEST_F(PathQuery, PercentSignsInAPathAreData) {
    // Passed through the wrapper, %s%n%d reaches the library as a key name that is missing. The
    // direct calls show that PDF_pcos_get_number expands its path as a format with the arguments
    // given.
    EXPECT_EQ(lib.Type(doc, "/Root/%s%n%d"), 0);
    EXPECT_EQ(PDF_pcos_get_number(lib, doc, "type:/Root/Values/%s", "Int"), 2);
    EXPECT_EQ(PDF_pcos_get_number(lib, doc, "/Root/Values/Array[%d]", 0), 1);
}

// Remembered prefixes must never answer for another path: alternate
// between siblings, parents and longer and shorter texts sharing bytes.
TEST_F(PathQuery, RememberedPrefixesGiveTheSameAnswers) {
    // The paths share bytes in ways a prefix memory could confuse: Array[1] against Array[10], Int
    // against Int2 and In, Values against ValuesX, and a parent asked after its children.
    const char* sequence[] = {"/Root/Values/Array[1][1][0]",
                              "/Root/Values/Array[1]",
                              "/Root/Values/Array[1][1]",
                              "/Root/Values/Array[10]",
                              "/Root/Values/Array[1][0]",
                              "/Root/Values/Int",
                              "/Root/Values/Int2",
                              "/Root/Values/In",
                              "/Root/Values",
                              "/Root/Values/Dict[1]",
                              "/Root/Values/Dict[0]",
                              "/Root/ValuesX",
                              "/Root/Values/Dict[1]",
                              "pages[0]/MediaBox[2]",
                              "pages[0]/MediaBox",
                              "pages[0]/MediaBox[3]"};
    // A second library asks only this sequence, so its answers depend on nothing remembered from
    // other queries.
    Library fresh;
    const int other = fresh.Open(Fixture("lib-basic.pdf"));
    // In the second round, every path is answered after the library has already seen it and all
    // its neighbours.
    for (int round = 0; round < 2; ++round) {
        for (const char* path : sequence) {
            // A fresh object per query has nothing remembered.
            Library once;
            const int single = once.Open(Fixture("lib-basic.pdf"));
            const int expected = once.Type(single, path);
            EXPECT_EQ(lib.Type(doc, path), expected) << path;
            EXPECT_EQ(fresh.Type(other, path), expected) << path;
            // Values are compared only for paths of type 2, where Number is known to answer.
            if (expected == 2) {
                EXPECT_EQ(lib.Number(doc, path), once.Number(single, path))
                    << path;
            }
        }
    }
}

// An object walk asks for every key of a key list under each object it
// meets, and below the objects found. Remembered prefixes, key tables and
// the shortcut below names, strings and numbers must answer each query
// as a library that is asked it alone.
TEST_F(PathQuery, KeyListWalksGiveTheSameAnswers) {
    // The parents include a name, a string and a number, below which nothing can exist. They also
    // include a stream, a pseudo object, a reference loop and an indirect reference, so each kind
    // of step is crossed.
    const char* parents[] = {"/Root/Values",      "/Root/Values/Ref",
                             "pages[0]",          "pages[0]/Contents",
                             "/Root/Values/Name", "/Info/Title",
                             "/Root/Values/Int",  "encrypt",
                             "/Root/Loop/Self",   "/Root/Values/Array[1]"};
    // The keys include an encoded key ("In#74"), the empty key, and keys that carry index
    // suffixes, so one child path can itself step more than once.
    const char* keys[] = {
        "Int",      "Neg",    "Real",    "True",       "Null",  "Name",
        "Latin",    "Empty",  "Array",   "Dict",       "Ref",   "Missing",
        "Nope",     "In#74",  "",        "MediaBox",   "width", "Resources",
        "Type",     "Length", "Filter",  "Title",      "Self",  "Parent",
        "Producer", "Int[0]", "Dict[1]", "Array[1][0]"};
    // A new library per query, which is slow but has nothing remembered to compare against.
    auto alone = [](const std::string& path) {
        Library once;
        return once.Type(once.Open(Fixture("lib-basic.pdf")), path);
    };
    int found = 0;
    for (const char* parent : parents) {
        EXPECT_EQ(lib.Type(doc, parent), alone(parent)) << parent;
        for (const char* key : keys) {
            const std::string child = std::string(parent) + "/" + key;
            const int type = lib.Type(doc, child);
            EXPECT_EQ(type, alone(child)) << child;
            // A child that reaches nothing has nothing below it to descend into.
            if (type == 0) continue;
            ++found;
            // One level further, as the walk goes on below what it found.
            for (const char* below : {"/Int", "/Nope", "/Type", "[0]"}) {
                const std::string grandchild = child + below;
                EXPECT_EQ(lib.Type(doc, grandchild), alone(grandchild))
                    << grandchild;
            }
            // The child is asked again after its grandchildren, so descending must not have
            // changed the remembered answer.
            EXPECT_EQ(lib.Type(doc, child), type) << child;
        }
    }
    // The walk must find enough paths, or it could pass while having compared almost nothing but
    // zeros.
    EXPECT_GT(found, 20);  // the walk met enough objects to prove anything
}

}  // namespace
}  // namespace pdflibtest
