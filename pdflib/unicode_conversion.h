// unicode_conversion.h - the text conversion behind PDF_convert_to_unicode.
#ifndef QUILLON_PDFLIB_UNICODE_CONVERSION_H
#define QUILLON_PDFLIB_UNICODE_CONVERSION_H

#include <string>

namespace pdflib {

// The length of a NUL-terminated input of that format: up to the first
// zero byte, or the first zero 16-bit unit for the UTF-16 formats.
std::size_t TerminatedLength(const std::string& inputFormat, const char* text);

// Converts `input` from `inputFormat` ("utf8", "utf16", "utf16be",
// "utf16le" or a code page name) as the option list says (outputformat,
// bom). Raises a value error for an unknown format or option value and for
// input that is not valid in its format.
std::string ConvertToUnicode(const std::string& inputFormat,
                             const std::string& input, const char* optlist);

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_UNICODE_CONVERSION_H
