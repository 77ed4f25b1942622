// collect_resources.h - the collections read from resource dictionaries:
// fonts, images, templates, colour spaces, graphics states, patterns,
// shadings and properties.
//
// Internal to the library. Each takes the resource dictionaries in document
// order (WalkResourceDictionaries) and lists every object once; the
// entries of one dictionary in the order the file writes them.
#ifndef QUILLON_PDFLIB_COLLECT_RESOURCES_H
#define QUILLON_PDFLIB_COLLECT_RESOURCES_H

#include <vector>

#include <qpdf/QPDFObjectHandle.hh>

#include "pdflib/collections/collect_resource_walk.h"
#include "pdflib/file_key_order.h"
#include "pdflib/node.h"

namespace pdflib {

using ResourceList = std::vector<ResourceDict>;

NodePtr CollectFonts(const ResourceList& resources, KeyOrder& order);
NodePtr CollectImages(const ResourceList& resources, KeyOrder& order);
NodePtr CollectTemplates(const ResourceList& resources, KeyOrder& order);
// /ColorSpace of the images, then the /ColorSpace resources, per
// resource dictionary.
NodePtr CollectColorSpaces(const ResourceList& resources, KeyOrder& order);
NodePtr CollectExtGStates(const ResourceList& resources, KeyOrder& order);
NodePtr CollectPatterns(const ResourceList& resources, KeyOrder& order);
// The /Shading of shading patterns, then the /Shading resources, per
// resource dictionary.
NodePtr CollectShadings(const ResourceList& resources, KeyOrder& order);
// The /Properties resources, then the optional content groups of the
// catalog's /OCProperties /OCGs that no page named.
NodePtr CollectProperties(const ResourceList& resources, KeyOrder& order,
                          QPDFObjectHandle catalog);

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_COLLECT_RESOURCES_H
