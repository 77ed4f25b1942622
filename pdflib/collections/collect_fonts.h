// collect_fonts.h - what the fonts collection says about one font.
//
// Internal to the library.
#ifndef QUILLON_PDFLIB_COLLECT_FONTS_H
#define QUILLON_PDFLIB_COLLECT_FONTS_H

#include <string>

#include <qpdf/QPDFObjectHandle.hh>

#include "pdflib/node.h"

namespace pdflib {

struct FontFacts {
    std::string name;  // /BaseFont as UTF-8, "" when there is none
    std::string type;  // /Subtype, "" when there is none
    bool embedded = false;
    bool subset = false;
    bool vertical = false;
};

FontFacts DescribeFont(QPDFObjectHandle font);

// True for a name with a subset tag: six capital letters and "+".
bool HasSubsetTag(const std::string& name);

// The fonts[i] pseudo dictionary: the font dictionary with the pseudo keys
// name, type, embedded, subset and vertical, as `facts` tell them.
NodePtr MakeFontNode(QPDFObjectHandle font, const FontFacts& facts);

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_COLLECT_FONTS_H
