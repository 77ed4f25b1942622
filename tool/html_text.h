// html_text.h - JSON text that may stand inside an HTML <script> element:
// nothing in it can end the element, open a comment there, or end a
// line of the script that reads it.
#ifndef QUILLON_TOOL_HTML_TEXT_H
#define QUILLON_TOOL_HTML_TEXT_H

#include <cstddef>
#include <string>

namespace html_text {

// Appends `count` bytes of UTF-8 as a JSON string, quotes included, as
// json::AppendString does (ill-formed UTF-8, lone surrogates included,
// becomes U+FFFD), and with '<', '>' and '&' written as \u003c, \u003e
// and \u0026, and U+2028 and U+2029 as \u2028 and \u2029: "</script>",
// "<!--" and "]]>" cannot appear in the result.
void AppendString(std::string& out, const char* bytes, std::size_t count);

}  // namespace html_text

#endif  // QUILLON_TOOL_HTML_TEXT_H
