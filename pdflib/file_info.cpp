/*
 * Works out the document-wide facts that pseudo objects show: effective version and extension
 * level, tagging, conformance claims and encryption. Every catalog lookup goes through Catalog,
 * which puts an empty dictionary in place of a /Root that is not one, so each fact falls back to
 * its default on a damaged catalog. Conformance claims come from a plain text search of the XMP
 * bytes that XmpMetadata decodes, not from an XML parse. EncryptionNode turns qpdf's encryption
 * parameters and permission checks into a dictionary node.
 */
#include "pdflib/file_info.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "pdflib/stream_data.h"
#include "pdflib/text.h"

namespace pdflib {

namespace {

// Callers can chain getKey on the result without checking it, since a missing or non-dictionary
// /Root yields an empty dictionary that holds no keys.
QPDFObjectHandle Catalog(QPDF& pdf) {
    QPDFObjectHandle root = pdf.getTrailer().getKey("/Root");
    return root.isDictionary() ? root : QPDFObjectHandle::newDictionary();
}

// "1.7" -> 17; -1 when the text is not "digit.digit..."
int VersionNumber(const std::string& text) {
    int major = 0;
    int minor = 0;
    // Both numbers must scan, so "1" fails; "1.7abc" still gives 17 because sscanf stops after the
    // minor digits.
    if (std::sscanf(text.c_str(), "%d.%d", &major, &minor) != 2) return -1;
    // A minor of 10 or more would collide with the next major ("1.10" would read as 20), so it is
    // rejected.
    if (major < 0 || major > 99 || minor < 0 || minor > 9) return -1;
    return major * 10 + minor;
}

bool TrueEntry(QPDFObjectHandle dict, const char* key) {
    if (!dict.isDictionary()) return false;
    QPDFObjectHandle value = dict.getKey(key);
    // Only a boolean true counts; an integer 1 or a name does not.
    return value.isBool() && value.getBoolValue();
}

// The value of an XMP property written as an attribute (prefix:name="v")
// or as an element (<prefix:name>v</prefix:name>), or "".
std::string XmpProperty(const std::string& xmp, const std::string& name) {
    std::size_t at = 0;
    while ((at = xmp.find(name, at)) != std::string::npos) {
        std::size_t i = at + name.size();
        // Moving `at` past this match first lets each continue below resume the search at the next
        // occurrence.
        at = i;
        // The name must stand alone: "pdfaid:part" is not "pdfaid:partx".
        if (i < xmp.size() &&
            (std::isalnum(static_cast<unsigned char>(xmp[i])) ||
             xmp[i] == '_')) {
            continue;
        }
        while (i < xmp.size() &&
               std::isspace(static_cast<unsigned char>(xmp[i])))
            ++i;
        if (i < xmp.size() && xmp[i] == '=') {
            ++i;
            while (i < xmp.size() &&
                   std::isspace(static_cast<unsigned char>(xmp[i])))
                ++i;
            if (i >= xmp.size() || (xmp[i] != '"' && xmp[i] != '\'')) continue;
            const char quote = xmp[i];
            const std::size_t end = xmp.find(quote, i + 1);
            // An unclosed quote ends the search with no value, rather than trying later
            // occurrences.
            if (end == std::string::npos) return "";
            return xmp.substr(i + 1, end - i - 1);
        }
        if (i < xmp.size() && xmp[i] == '>') {
            // Element text runs only to the next '<', so a value held in a nested element reads as
            // blanks and yields "".
            const std::size_t end = xmp.find('<', i + 1);
            if (end == std::string::npos) return "";
            std::string value = xmp.substr(i + 1, end - i - 1);
            // Trim blanks around an element's text.
            const auto first = value.find_first_not_of(" \t\r\n");
            if (first == std::string::npos) return "";
            const auto last = value.find_last_not_of(" \t\r\n");
            return value.substr(first, last - first + 1);
        }
    }
    // Reached when no occurrence is followed by '=' and a quote or by '>'; a name followed by
    // something else, such as '/', is passed over.
    return "";
}

}  // namespace

int EffectivePdfVersion(QPDF& pdf) {
    int version = VersionNumber(pdf.getPDFVersion());
    QPDFObjectHandle catalogVersion = Catalog(pdf).getKey("/Version");
    // A name's text keeps its leading slash, which substr(1) drops: /1.7 gives 17, and with a 1.4
    // header the result is 17.
    if (catalogVersion.isName()) {
        version = std::max(version,
                           VersionNumber(catalogVersion.getName().substr(1)));
    }
    return version < 0 ? 0 : version;
}

int ExtensionLevel(QPDF& pdf) {
    QPDFObjectHandle extensions = Catalog(pdf).getKey("/Extensions");
    if (!extensions.isDictionary()) return 0;
    QPDFObjectHandle adbe = extensions.getKey("/ADBE");
    if (!adbe.isDictionary()) return 0;
    QPDFObjectHandle level = adbe.getKey("/ExtensionLevel");
    if (!level.isInteger()) return 0;
    const long long value = level.getIntValue();
    // Only the ADBE developer extension counts; levels outside 0 to 1000000 read as 0, which also
    // keeps the cast to int in range.
    return value < 0 || value > 1000000 ? 0 : static_cast<int>(value);
}

std::string PdfVersionString(int version, int extensionLevel) {
    // 17 gives "1.7" and 20 gives "2.0"; an unreadable version, reported as 0, gives "0.0".
    std::string text =
        std::to_string(version / 10) + "." + std::to_string(version % 10);
    if (extensionLevel > 0) {
        text += " extension level " + std::to_string(extensionLevel);
    }
    return text;
}

bool Tagged(QPDF& pdf) {
    return TrueEntry(Catalog(pdf).getKey("/MarkInfo"), "/Marked");
}

bool WellTagged(QPDF& pdf) {
    QPDFObjectHandle catalog = Catalog(pdf);
    // A /Suspects that is absent or false passes; only a boolean true disqualifies.
    return Tagged(pdf) && catalog.getKey("/StructTreeRoot").isDictionary() &&
           !TrueEntry(catalog.getKey("/MarkInfo"), "/Suspects");
}

std::string XmpMetadata(QPDF& pdf) {
    QPDFObjectHandle metadata = Catalog(pdf).getKey("/Metadata");
    if (!metadata.isStream()) return "";
    std::string data;
    // Decoded with the filters DecodableFilters picks, with a limit of 16 MiB; the callback
    // ignores each message it is handed.
    ReadStreamData(metadata, DecodableFilters(metadata), std::size_t{16} << 20,
                   data, [](const std::string&) {});
    return data;
}

std::string Conformance(const std::string& xmp, QPDF& pdf,
                        const std::string& which) {
    if (which == "pdfa") {
        const std::string part = XmpProperty(xmp, "pdfaid:part");
        if (part.empty()) return "none";
        // Part "2" and conformance "U" give "PDF/A-2u"; a missing conformance leaves "PDF/A-2".
        return "PDF/A-" + part +
               AsciiLowered(XmpProperty(xmp, "pdfaid:conformance"));
    }
    if (which == "pdfua") {
        const std::string part = XmpProperty(xmp, "pdfuaid:part");
        return part.empty() ? "none" : "PDF/UA-" + part;
    }
    if (which == "pdfe") {
        const std::string version = XmpProperty(xmp, "pdfe:ISO_PDFEVersion");
        return version.empty() ? "none" : version;
    }
    if (which == "pdfvt") {
        const std::string version =
            XmpProperty(xmp, "pdfvtid:GTS_PDFVTVersion");
        return version.empty() ? "none" : version;
    }
    if (which == "pdfx") {
        std::string version = XmpProperty(xmp, "pdfxid:GTS_PDFXVersion");
        // Without an XMP claim, PDF/X falls back to the Info dictionary's /GTS_PDFXVersion,
        // decoded as a text string.
        if (version.empty()) {
            QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
            if (info.isDictionary()) {
                QPDFObjectHandle value = info.getKey("/GTS_PDFXVersion");
                if (value.isString())
                    version = DecodeTextString(value.getStringValue());
            }
        }
        return version.empty() ? "none" : version;
    }
    return "none";
}

NodePtr EncryptionNode(QPDF& pdf,
                       const std::function<bool()>& userPasswordIsEmpty) {
    int R = 0;
    int P = 0;
    int V = 0;
    QPDF::encryption_method_e streamMethod = QPDF::e_none;
    QPDF::encryption_method_e stringMethod = QPDF::e_none;
    QPDF::encryption_method_e fileMethod = QPDF::e_none;
    const bool encrypted =
        pdf.isEncrypted(R, P, V, streamMethod, stringMethod, fileMethod);
    int algorithm = 0;
    int keyLength = 0;
    std::string description = "none";
    bool plainMetadata = true;
    if (encrypted) {
        QPDFObjectHandle encrypt = pdf.getTrailer().getKey("/Encrypt");
        QPDFObjectHandle lengthEntry = encrypt.isDictionary()
                                           ? encrypt.getKey("/Length")
                                           : QPDFObjectHandle();
        // A /Length that is missing or not an integer counts as 40.
        const int length = lengthEntry.isInteger()
                               ? static_cast<int>(lengthEntry.getIntValue())
                               : 40;
        QPDFObjectHandle encryptMetadata =
            encrypt.isDictionary() ? encrypt.getKey("/EncryptMetadata")
                                   : QPDFObjectHandle();
        // Metadata is plain when the file is unencrypted, or under V 4 or higher with
        // /EncryptMetadata explicitly false.
        plainMetadata = V >= 4 && encryptMetadata.isBool() &&
                        !encryptMetadata.getBoolValue();
        // Below V 4 the method is taken to be RC4; from V 4 the stream method decides.
        const QPDF::encryption_method_e method =
            V >= 4 ? streamMethod : QPDF::e_rc4;
        if (method == QPDF::e_aesv3 || V == 5) {
            algorithm = 4;
            keyLength = 256;
            description = "AES-256";
        } else if (method == QPDF::e_aes) {
            algorithm = 3;
            keyLength = 128;
            description = "AES-128";
        } else if (method == QPDF::e_rc4 || method == QPDF::e_none) {
            // The key qpdf decrypts with tells its length even where /Length
            // is missing or misspelt (qpdf then takes 128 bits for R3).
            const std::size_t keyBytes = pdf.getEncryptionKey().size();
            // A 16-byte key gives 128 bits and a 5-byte key 40; no key, or one over 32 bytes,
            // falls back to 40 for V 1, 128 for V 4 and up, else /Length.
            keyLength = keyBytes > 0 && keyBytes <= 32
                            ? static_cast<int>(keyBytes * 8)
                            : (V == 1 ? 40 : (V >= 4 ? 128 : length));
            // Anything of 40 bits or less is reported as 40-bit RC4 (algorithm 1); 128 bits gives
            // "RC4 128-bit" (algorithm 2).
            if (keyLength <= 40) {
                algorithm = 1;
                keyLength = 40;
                description = "RC4 40-bit";
            } else {
                algorithm = 2;
                description = "RC4 " + std::to_string(keyLength) + "-bit";
            }
        } else {
            // Any other method reports algorithm 5 with the raw /Length.
            algorithm = 5;
            keyLength = length;
            description = "unknown";
        }
    }
    // Owner access holds when the file is unencrypted or was opened with its owner password.
    const bool master = !encrypted || pdf.ownerPasswordMatched();
    bool user = !encrypted || pdf.userPasswordMatched();
    if (encrypted && !user && pdf.ownerPasswordMatched()) {
        // The owner password reveals the user password of R2-R4; for R5
        // and R6 only trying the empty one tells.
        user = R < 5 ? pdf.getTrimmedUserPassword().empty()
                     : userPasswordIsEmpty();
    }

    auto node = Node::MakeDict();
    node->Add("algorithm", QPDFObjectHandle::newInteger(algorithm));
    node->Add("description", QPDFObjectHandle::newUnicodeString(description));
    node->Add("keylen", QPDFObjectHandle::newInteger(keyLength));
    node->Add("master", QPDFObjectHandle::newBool(master));
    node->Add("user", QPDFObjectHandle::newBool(user));
    // Each restriction negates a qpdf permission check and is false for an unencrypted file;
    // noprint follows low-resolution printing, nohiresprint high-resolution.
    node->Add("noprint",
              QPDFObjectHandle::newBool(encrypted && !pdf.allowPrintLowRes()));
    node->Add("nohiresprint",
              QPDFObjectHandle::newBool(encrypted && !pdf.allowPrintHighRes()));
    node->Add("nomodify",
              QPDFObjectHandle::newBool(encrypted && !pdf.allowModifyOther()));
    node->Add("nocopy",
              QPDFObjectHandle::newBool(encrypted && !pdf.allowExtractAll()));
    node->Add("noannots", QPDFObjectHandle::newBool(
                              encrypted && !pdf.allowModifyAnnotation()));
    node->Add("noforms",
              QPDFObjectHandle::newBool(encrypted && !pdf.allowModifyForm()));
    node->Add("noaccessible", QPDFObjectHandle::newBool(
                                  encrypted && !pdf.allowAccessibility()));
    node->Add("noassemble", QPDFObjectHandle::newBool(
                                encrypted && !pdf.allowModifyAssembly()));
    node->Add("plainmetadata", QPDFObjectHandle::newBool(plainMetadata));
    return node;
}

}  // namespace pdflib
