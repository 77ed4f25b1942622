// collect_resources.h - the collections read from resource dictionaries:
// fonts, images, templates, colour spaces, graphics states, patterns,
// shadings and properties.
//
// Internal to the library. Each takes the resource dictionaries in document
// order (WalkResourceDictionaries) and lists every object once.
#ifndef QUILLON_PDFLIB_COLLECT_RESOURCES_H
#define QUILLON_PDFLIB_COLLECT_RESOURCES_H

#include <vector>

#include <qpdf/QPDFObjectHandle.hh>

#include "pdflib/node.h"

namespace pdflib {

using ResourceList = std::vector<QPDFObjectHandle>;

NodePtr CollectFonts(const ResourceList& resources);
NodePtr CollectImages(const ResourceList& resources);
NodePtr CollectTemplates(const ResourceList& resources);
// /ColorSpace of the images, then the /ColorSpace resources, per
// resource dictionary.
NodePtr CollectColorSpaces(const ResourceList& resources);
NodePtr CollectExtGStates(const ResourceList& resources);
NodePtr CollectPatterns(const ResourceList& resources);
// The /Shading of shading patterns, then the /Shading resources, per
// resource dictionary.
NodePtr CollectShadings(const ResourceList& resources);
// The /Properties resources, then the optional content groups of the
// catalog's /OCProperties /OCGs that no page named.
NodePtr CollectProperties(const ResourceList& resources,
                          QPDFObjectHandle catalog);

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_COLLECT_RESOURCES_H
