/*
 * Makes the output of json::AppendString safe to place inside an HTML script element by rewriting,
 * after the JSON escaping is done, the few characters that could close the element or end a script
 * line.
 */
#include "tool/html_text.h"

#include "tool/json_text.h"

namespace html_text {

// The JSON string is built apart first and then copied character by character. Only bytes that are
// already plain in the JSON text are rewritten, so its escapes and quotes pass through unchanged.
void AppendString(std::string& out, const char* bytes, std::size_t count) {
    std::string json;
    json::AppendString(json, bytes, count);
    out.reserve(out.size() + json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '<') {
            out += "\\u003c";
        } else if (c == '>') {
            out += "\\u003e";
        } else if (c == '&') {
            out += "\\u0026";
        } else if (c == '\xE2' && i + 2 < json.size() &&
                   json[i + 1] == '\x80' &&
                   (json[i + 2] == '\xA8' || json[i + 2] == '\xA9')) {
            // JSON allows both raw; a script of older grammar ends a line
            // at either.
            out += json[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            out += c;
        }
    }
}

}  // namespace html_text
