// JSON text inside an HTML script element: nothing a document holds can
// end the element, open a comment in it or break the script's lines.
#include <gtest/gtest.h>

#include <string>

#include "tool/html_text.h"

namespace {

std::string Quoted(const std::string& bytes) {
    std::string out;
    html_text::AppendString(out, bytes.data(), bytes.size());
    return out;
}

TEST(HtmlText, NothingEndsTheElement) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"</script>", "\"\\u003c/script\\u003e\""},
        {"</SCRIPT ", "\"\\u003c/SCRIPT \""},
        {"<!--", "\"\\u003c!--\""},
        {"-->]]>", "\"--\\u003e]]\\u003e\""},
        {"&lt;", "\"\\u0026lt;\""},
        {"a\"b\\c\n", "\"a\\\"b\\\\c\\n\""},
        // line and paragraph separators
        {"a\xE2\x80\xA8"
         "b\xE2\x80\xA9",
         "\"a\\u2028b\\u2029\""},
        // their neighbours stay as they are
        {"\xE2\x80\xA7\xE2\x80\xAA", "\"\xE2\x80\xA7\xE2\x80\xAA\""},
        // a surrogate written in UTF-8 is no text: U+FFFD for each byte
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        // a pair written as two three-byte forms too
        {"\xED\xA0\xBD\xED\xB8\x80",
         "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
         "\xEF\xBF\xBD\""},
        {std::string("\0\x1f", 2), "\"\\u0000\\u001f\""},
        {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Quoted(c.in), c.out) << c.in;
    }
}

TEST(HtmlText, AppendsToWhatIsThere) {
    std::string out = "[1,";
    html_text::AppendString(out, "<", 1);
    EXPECT_EQ(out, "[1,\"\\u003c\"");
}

}  // namespace
