// json_text.h - the pieces of a JSON text: strings escaped as JSON
// requires, numbers that read back as the same double, bytes in
// hexadecimal.
#ifndef QUILLON_TOOL_JSON_TEXT_H
#define QUILLON_TOOL_JSON_TEXT_H

#include <cstddef>
#include <string>

namespace json {

// Appends `count` bytes of well-formed UTF-8 as a JSON string, quotes
// included: '"' and '\' escaped, control characters as \n, \r, \t, \b, \f
// or \u00XX. Bytes that are not well-formed UTF-8 become U+FFFD.
void AppendString(std::string& out, const char* bytes, std::size_t count);

// Appends a number as the shortest decimal that reads back as the same
// double; "null" for a NaN or an infinity, which JSON cannot hold.
void AppendNumber(std::string& out, double value);

// Appends the bytes as two lowercase hexadecimal digits each.
void AppendHex(std::string& out, const unsigned char* bytes, std::size_t count);

// Text that a JSON string shows as it is: well-formed UTF-8 without a
// control byte (below 0x20) other than LF and CR.
bool IsPlainText(const char* bytes, std::size_t count);

}  // namespace json

#endif  // QUILLON_TOOL_JSON_TEXT_H
