// ascii_case.h - comparing switch names, extensions and path components in
// any case of ASCII letters, whatever the locale (a Turkish one lowers 'I'
// to a dotless i).
#ifndef QUILLON_TOOL_ASCII_CASE_H
#define QUILLON_TOOL_ASCII_CASE_H

#include <string_view>

// 'A'-'Z' lowered; every other byte kept.
char AsciiLower(char c);

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

#endif  // QUILLON_TOOL_ASCII_CASE_H
