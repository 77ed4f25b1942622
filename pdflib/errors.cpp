/*
 * Quotes outside text for messages, escaping the backslash and the quote byte as well, so that the
 * quoting cannot be closed from inside.
 */
#include "pdflib/errors.h"

#include <cstdio>

namespace pdflib {

std::string Quote(const std::string& text) {
    const std::size_t limit = 200;
    std::string out = "'";
    for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f && c != '\\' && c != '\'') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    // Only text past the limit gets the marker.
    if (text.size() > limit) out += "...";
    return out + "'";
}

}  // namespace pdflib
