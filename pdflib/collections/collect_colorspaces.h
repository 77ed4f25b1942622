// collect_colorspaces.h - what the colorspaces collection says about one
// colour space.
//
// Internal to the library.
#ifndef QUILLON_PDFLIB_COLLECT_COLORSPACES_H
#define QUILLON_PDFLIB_COLLECT_COLORSPACES_H

#include <string>

#include <qpdf/QPDFObjectHandle.hh>

#include "pdflib/node.h"

namespace pdflib {

struct ColorSpaceFacts {
    std::string family;  // "DeviceRGB", "ICCBased", "Indexed", ...
    int components = 0;  // colour components; 0 when unknown
    std::string base;    // family of the base or alternate space, or ""
};

ColorSpaceFacts DescribeColorSpace(QPDFObjectHandle space);

// The colorspaces[i] pseudo dictionary: name, components, base and
// definition (the colour space object itself).
NodePtr MakeColorSpaceNode(QPDFObjectHandle space);

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_COLLECT_COLORSPACES_H
