/*
 * Puts a backslash before each '{', '}' and '\'; null gives an empty string, so "a{b" becomes
 * "a\{b".
 */
#include "pdflib_binding/option_value.h"

std::string EscapeOptionValue(const char* text) {
    std::string escaped;
    if (text == nullptr) return escaped;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '{' || *c == '}' || *c == '\\') escaped += '\\';
        escaped += *c;
    }
    return escaped;
}
