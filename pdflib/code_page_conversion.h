// code_page_conversion.h - conversions between UTF-8 and the code pages
// ICU knows ("cp932", "windows-1252", ...), strict: a byte sequence or a
// character the other side cannot hold is a failure, never a guess.
#ifndef QUILLON_PDFLIB_CODE_PAGE_CONVERSION_H
#define QUILLON_PDFLIB_CODE_PAGE_CONVERSION_H

#include <string>

namespace pdflib {

// True when `name` is UTF-8 under any of its usual spellings.
bool IsUtf8Name(const std::string& name);

// True when ICU has a converter of that name.
bool IsKnownCodePage(const std::string& name);

// UTF-8 into the code page; false when a character does not fit.
bool FromUtf8(const std::string& utf8, const std::string& codePage,
              std::string& out);

// Code page bytes into code points; false when the bytes are not valid
// in that code page.
bool ToCodePoints(const std::string& bytes, const std::string& codePage,
                  std::u32string& out);

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_CODE_PAGE_CONVERSION_H
