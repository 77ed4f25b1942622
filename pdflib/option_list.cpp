#include "pdflib/option_list.h"

#include "pdflib/errors.h"
#include "pdflib/pdflib.h"
#include "pdflib/text.h"

namespace pdflib {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' ||
           c == '\v';
}

[[noreturn]] void SyntaxError(const std::string& what) {
    Raise(PDF_SyntaxError, PDF_E_OPTION_SYNTAX, "Option list: " + what);
}

}  // namespace

// Only the three escapable bytes lose their backslash: raw a\}b\x yields a}b\x.
std::string Option::Value() const {
    if (!braced) return raw;
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\\' && i + 1 < raw.size() &&
            (raw[i + 1] == '{' || raw[i + 1] == '}' || raw[i + 1] == '\\')) {
            out += raw[++i];
        } else {
            out += c;
        }
    }
    return out;
}

// Key "Password" matches "password", but key "pass" does not, because the loop runs out of key
// bytes first.
bool Option::Is(const char* name) const {
    std::size_t i = 0;
    for (; name[i] != '\0'; ++i) {
        if (i >= key.size() || AsciiLower(key[i]) != AsciiLower(name[i]))
            return false;
    }
    return i == key.size();
}

// A null text is treated as empty and gives no options.
std::vector<Option> ParseOptionList(const char* text) {
    return ParseOptionList(std::string(text == nullptr ? "" : text));
}

std::vector<Option> ParseOptionList(const std::string& text) {
    std::vector<Option> options;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (true) {
        while (i < n && IsBlank(text[i])) ++i;
        if (i >= n) break;
        Option option;
        const std::size_t keyStart = i;
        // The key ends at a blank, '=' or a brace; "={x}" leaves it empty and raises.
        while (i < n && !IsBlank(text[i]) && text[i] != '=' && text[i] != '{' &&
               text[i] != '}') {
            ++i;
        }
        option.key = text.substr(keyStart, i - keyStart);
        if (option.key.empty()) {
            // The byte position is reported counting from 1.
            SyntaxError("a key is missing at byte " + std::to_string(i + 1));
        }
        if (i >= n || text[i] != '=') {
            SyntaxError("no '=' after the key " + Quote(option.key));
        }
        ++i;  // '='
        if (i < n && text[i] == '{') {
            option.braced = true;
            ++i;
            const std::size_t valueStart = i;
            int depth = 1;
            for (; i < n; ++i) {
                const char c = text[i];
                // The escaped byte is stepped over, so \} does not lower the depth.
                if (c == '\\' && i + 1 < n &&
                    (text[i + 1] == '{' || text[i + 1] == '}' ||
                     text[i + 1] == '\\')) {
                    ++i;
                } else if (c == '{') {
                    ++depth;
                } else if (c == '}') {
                    if (--depth == 0) break;
                }
            }
            // Depth above zero means the text ended inside braces, as in "a={x{y}".
            if (depth != 0) {
                SyntaxError("unbalanced braces in the value of " +
                            Quote(option.key));
            }
            option.raw = text.substr(valueStart, i - valueStart);
            // Steps over the closing brace; anything but a blank right after it, as in "a={x}y",
            // is an error.
            ++i;  // '}'
            if (i < n && !IsBlank(text[i])) {
                SyntaxError("text after the closing brace of " +
                            Quote(option.key));
            }
        } else {
            const std::size_t valueStart = i;
            while (i < n && !IsBlank(text[i])) {
                // A brace in an unbraced value, as in "a=x{y", is rejected.
                if (text[i] == '{' || text[i] == '}') {
                    SyntaxError("a brace inside the unbraced value of " +
                                Quote(option.key));
                }
                ++i;
            }
            option.raw = text.substr(valueStart, i - valueStart);
        }
        options.push_back(std::move(option));
    }
    return options;
}

void UnknownOption(const Option& option, const char* where) {
    Raise(PDF_ValueError, PDF_E_OPTION_UNKNOWN,
          std::string("Unknown option ") + Quote(option.key) + " for " + where);
}

std::string MaskedOptionList(const char* text) {
    if (text == nullptr) return "";
    try {
        std::string out;
        for (const Option& option : ParseOptionList(text)) {
            if (!out.empty()) out += ' ';
            out += option.key + '=';
            // Matched without regard to case, so "PASSWORD={x}" is masked too.
            if (option.Is("password")) {
                out += "***";
            } else if (option.braced) {
                // The raw text keeps its escapes, so the output parses back to the same values.
                out += '{' + option.raw + '}';
            } else {
                out += option.raw;
            }
        }
        return out;
    } catch (const Error&) {
        return "(option list not shown: it does not parse)";
    }
}

}  // namespace pdflib
