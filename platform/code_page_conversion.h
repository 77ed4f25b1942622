// code_page_conversion.h - strict conversions between UTF-8 and the code
// pages of the system ("cp932", "windows-1252", "Shift_JIS", ...): a byte
// sequence or a character the other side cannot hold is a failure, never
// a guess or a substitute.
//
// POSIX: ICU's converters, by every name ICU knows. Windows: the system's
// MultiByteToWideChar and WideCharToMultiByte, for the names that say a
// Windows code page ("windows-NNN", "cpNNN", a plain number) and the usual
// names of the others Windows has (Shift_JIS, ISO-8859-N, EUC-JP, GBK,
// Big5, ...); UTF-8 by this layer's own code on both.
#ifndef QUILLON_PLATFORM_CODE_PAGE_CONVERSION_H
#define QUILLON_PLATFORM_CODE_PAGE_CONVERSION_H

#include <string>

namespace platform {

// True when `name` is UTF-8 under any of its usual spellings.
bool IsUtf8Name(const std::string& name);

// True when the system has a converter of that name.
bool IsKnownCodePage(const std::string& name);

// UTF-8 into the code page; false when a character does not fit (or the
// input is not UTF-8).
bool FromUtf8(const std::string& utf8, const std::string& codePage,
              std::string& out);

// Code page bytes into code points; false when the bytes are not valid
// in that code page.
bool ToCodePoints(const std::string& bytes, const std::string& codePage,
                  std::u32string& out);

}  // namespace platform

#endif  // QUILLON_PLATFORM_CODE_PAGE_CONVERSION_H
