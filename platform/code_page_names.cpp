/*
 * Tells whether a code page name spells UTF-8, ignoring case, '-' and '_': "utf_8" and "UTF8" both
 * match.
 */
#include "platform/code_page_conversion.h"

namespace platform {

bool IsUtf8Name(const std::string& name) {
    std::string folded;
    for (const char c : name) {
        if (c == '-' || c == '_') continue;
        folded += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return folded == "UTF8";
}

}  // namespace platform
