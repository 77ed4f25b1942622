// ansi_text.h - conversion of 16-bit text into the active code page.
#ifndef QUILLON_PLATFORM_ANSI_TEXT_H
#define QUILLON_PLATFORM_ANSI_TEXT_H

#include <cstddef>
#include <string>

namespace platform {

// Converts `wide` (16-bit units up to the first zero unit; surrogate pairs
// are one character) into the active code page (see code_page.h). A base
// character followed by combining marks becomes the precomposed character
// where one exists; a character the code page lacks takes the code page's
// best-fit substitute where there is one, else "?". Unpaired surrogates
// become "?". Never fails: a code page that cannot be loaded gives the text
// as UTF-8.
std::string WideToActiveCodePage(const char16_t* wide);

// True when the `length` bytes at `utf8`, decoded into 16-bit text and
// converted by WideToActiveCodePage, come out as the same bytes, so that
// the caller may copy them instead: ASCII in a code page that holds ASCII
// as it is, and, in UTF-8, well-formed text with no combining mark to
// compose. False only means the text must be converted.
bool ActiveCodePageKeeps(const char* utf8, std::size_t length);

}  // namespace platform

#endif  // QUILLON_PLATFORM_ANSI_TEXT_H
