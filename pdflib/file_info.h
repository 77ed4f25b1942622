// file_info.h - the facts about a document as a whole that its pseudo
// objects show: version, conformance claims, tagging, encryption.
#ifndef QUILLON_PDFLIB_FILE_INFO_H
#define QUILLON_PDFLIB_FILE_INFO_H

#include <qpdf/QPDF.hh>

#include <functional>
#include <string>

#include "pdflib/node.h"

namespace pdflib {

// major * 10 + minor of the effective version: the header's or the
// catalog's /Version, whichever is higher.
int EffectivePdfVersion(QPDF& pdf);
// The catalog's /Extensions /ADBE /ExtensionLevel, else 0.
int ExtensionLevel(QPDF& pdf);
// "1.7", or "1.7 extension level 3".
std::string PdfVersionString(int version, int extensionLevel);

// /MarkInfo /Marked is true.
bool Tagged(QPDF& pdf);
// Tagged, has a structure tree root, and /MarkInfo /Suspects is not true.
bool WellTagged(QPDF& pdf);

// The conformance claims of the XMP metadata ("PDF/A-2u", "PDF/X-4", ...,
// or "none"). `which` is one of "pdfa", "pdfe", "pdfua", "pdfvt", "pdfx".
std::string Conformance(const std::string& xmp, QPDF& pdf,
                        const std::string& which);
// The catalog's metadata stream, decoded (at most a few MiB), or "".
std::string XmpMetadata(QPDF& pdf);

// The "encrypt" pseudo dictionary. `userPasswordIsEmpty` tells whether the
// empty password matches the user password; it is asked only when the
// document was opened with the owner password and the user password cannot
// be recovered from it (R5, R6).
NodePtr EncryptionNode(QPDF& pdf,
                       const std::function<bool()>& userPasswordIsEmpty);

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_FILE_INFO_H
