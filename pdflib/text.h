// text.h - turning PDF text into UTF-8: text strings (ISO 32000 7.9.2.2),
// names and numbers, decoded here rather than by qpdf so that unpaired
// surrogates, odd lengths and stray bytes get a defined result.
#ifndef QUILLON_PDFLIB_TEXT_H
#define QUILLON_PDFLIB_TEXT_H

#include <string>

namespace pdflib {

void AppendUtf8(std::string& out, unsigned long codePoint);
bool IsValidUtf8(const std::string& bytes);

// A text string: UTF-16BE after FE FF, UTF-8 after EF BB BF, otherwise
// PDFDocEncoding (a byte it leaves undefined keeps its own code point).
// Malformed UTF-16 (unpaired surrogate, odd last byte) and malformed UTF-8
// give U+FFFD. A U+0000 is kept, as a zero byte: it does not end the text.
std::string DecodeTextString(const std::string& bytes);

// A name's bytes (without "/"): as they are when they are valid UTF-8, else
// each read as Latin-1; but for a zero byte: qpdf reads a stray '#' (one not
// followed by two hexadecimal digits) as one, and it is given back as the '#'
// the file wrote. Every road that shows a name (values, font names, colour
// spaces, name tree keys) reads it through here.
std::string NameToUtf8(const std::string& bytes);

// ASCII letters lowered, every other byte kept, whatever the locale.
char AsciiLower(char c);
std::string AsciiLowered(std::string text);

// The shortest decimal text that reads back as the same double, never in
// exponent form ("612", "0.5", "-3.25"); "0" for -0.
std::string ShortestDecimal(double value);

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_TEXT_H
