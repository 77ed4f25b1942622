// Option lists: the grammar, and how a bad list is refused.
#include <gtest/gtest.h>

#include "pdflib/errors.h"
#include "pdflib/option_list.h"
#include "pdflib/pdflib.h"

namespace pdflib {
namespace {

struct ParseCase {
    const char* text;
    std::vector<std::pair<std::string, std::string>> options;  // key, Value()
};

// Value() is the unescaped content: braces group a value with blanks or a nested list, and inside
// braces a backslash escapes }, { or \, while any other backslash, as in a Windows path or an
// unbraced value, stays as written.
TEST(OptionList, Parses) {
    const ParseCase cases[] = {
        {"", {}},
        {"   ", {}},
        {"a=1", {{"a", "1"}}},
        {" a=1\tb=two  ", {{"a", "1"}, {"b", "two"}}},
        {"a=", {{"a", ""}}},
        {"a={}", {{"a", ""}}},
        {"p={with blanks}", {{"p", "with blanks"}}},
        {"l={filename={a b}} c=d", {{"l", "filename={a b}"}, {"c", "d"}}},
        {"p={a\\}b\\{c\\\\d}", {{"p", "a}b{c\\d"}}},
        {"s={D:\\tools\\x.log}", {{"s", "D:\\tools\\x.log"}}},
        {"u=a\\b", {{"u", "a\\b"}}},
        {"p={x=y z}", {{"p", "x=y z"}}},
    };
    for (const ParseCase& c : cases) {
        const auto options = ParseOptionList(c.text);
        ASSERT_EQ(options.size(), c.options.size()) << c.text;
        for (std::size_t i = 0; i < options.size(); ++i) {
            EXPECT_EQ(options[i].key, c.options[i].first) << c.text;
            EXPECT_EQ(options[i].Value(), c.options[i].second) << c.text;
        }
    }
}

TEST(OptionList, NestedListsKeepTheirEscapes) {
    // raw keeps the nested list's text with its escapes, so parsing it again still sees \} as a
    // brace inside the value and yields a}b.
    const auto outer = ParseOptionList("logging={filename={a\\}b}}");
    ASSERT_EQ(outer.size(), 1u);
    const auto inner = ParseOptionList(outer[0].raw);
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(inner[0].Value(), "a}b");
}

TEST(OptionList, RefusesMalformedLists) {
    // Each text breaks a different rule: no "=", no key, unbalanced braces either way, text after
    // a closing brace, a trailing word without a value, a braced key, and an escaped brace that
    // leaves its group open; all must raise the syntax type and option-syntax number.
    for (const char* text : {"a", "=1", "a={b", "a={b}}", "a={b}c", "a=b}",
                             "a=b{", "a=1 b", "{a}=1", "p={x\\}"}) {
        try {
            ParseOptionList(text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const Error& e) {
            EXPECT_EQ(e.type, PDF_SyntaxError) << text;
            EXPECT_EQ(e.number, PDF_E_OPTION_SYNTAX) << text;
        }
    }
}

TEST(OptionList, KeysIgnoreAsciiCase) {
    // Is compares the whole key regardless of ASCII case, so "pass" does not match "PASSWORD" as a
    // prefix.
    const auto options = ParseOptionList("SearchPath=x PASSWORD=y");
    EXPECT_TRUE(options[0].Is("searchpath"));
    EXPECT_TRUE(options[1].Is("password"));
    EXPECT_FALSE(options[1].Is("pass"));
}

TEST(OptionList, MaskingHidesPasswordsAndUnparsableLists) {
    // A password value, braced or not, becomes *** while the key keeps its spelling; for an
    // unparsable list only the absence of the secret is checked, not the exact text.
    EXPECT_EQ(MaskedOptionList("password={s3cret} x=1"), "password=*** x=1");
    EXPECT_EQ(MaskedOptionList("Password=s3cret"), "Password=***");
    const std::string broken = MaskedOptionList("password={s3cret");
    EXPECT_EQ(broken.find("s3cret"), std::string::npos);
}

}  // namespace
}  // namespace pdflib
