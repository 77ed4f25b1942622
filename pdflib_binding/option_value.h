// option_value.h - outside text as one value of a library option list.
#ifndef QUILLON_PDFLIB_BINDING_OPTION_VALUE_H
#define QUILLON_PDFLIB_BINDING_OPTION_VALUE_H

#include <string>

// `text` with '{', '}' and '\' escaped by a backslash, ready to stand
// between braces: no text, whatever it holds, can end the value early or
// add options of its own.
std::string EscapeOptionValue(const char* text);

#endif  // QUILLON_PDFLIB_BINDING_OPTION_VALUE_H
