// option_list.h - option lists: blank-separated key=value pairs, a value
// being a run of non-blank characters or a braced value (braces nest; a
// backslash before '{', '}' or '\' makes that character literal, any other
// backslash is literal itself).
#ifndef QUILLON_PDFLIB_OPTION_LIST_H
#define QUILLON_PDFLIB_OPTION_LIST_H

#include <string>
#include <vector>

namespace pdflib {

struct Option {
    std::string key;  // as written
    std::string raw;  // the value as written, braces removed, escapes kept:
                      // what a nested option list is parsed from
    bool braced = false;

    // The value with its escapes resolved: what a leaf option uses.
    std::string Value() const;
    // The key compared without regard to ASCII case.
    bool Is(const char* name) const;
};

// Parses an option list; a null text is the empty list. Raises a syntax
// error (PDF_E_OPTION_SYNTAX) naming the offending key, never quoting a
// value, since a value may be a password.
std::vector<Option> ParseOptionList(const char* text);
std::vector<Option> ParseOptionList(const std::string& text);

// Raises a value error (PDF_E_OPTION_UNKNOWN) for an option no caller knows.
[[noreturn]] void UnknownOption(const Option& option, const char* where);

// The option list as it may be shown in the log: the value of every
// "password" key replaced by ***; a list that does not parse is not shown.
std::string MaskedOptionList(const char* text);

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_OPTION_LIST_H
