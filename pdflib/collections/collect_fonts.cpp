#include "pdflib/collections/collect_fonts.h"

#include "pdflib/collections/collect_support.h"
#include "pdflib/text.h"

namespace pdflib {

namespace {

// A font program in the font descriptor (ISO 32000-1, 9.9): FontFile,
// FontFile2 or FontFile3, and it has to be a stream to count.
bool HasFontProgram(QPDFObjectHandle font) {
    QPDFObjectHandle descriptor = EntryOf(font, "/FontDescriptor");
    if (!descriptor.isDictionary()) return false;
    for (const char* key : {"/FontFile", "/FontFile2", "/FontFile3"}) {
        if (descriptor.getKey(key).isStream()) return true;
    }
    return false;
}

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A Type 0 font writes vertically when its CMap does: a predefined CMap
// whose name ends in "-V", or an embedded CMap with /WMode 1 (or a
// "-V" /CMapName).
bool HasVerticalCMap(QPDFObjectHandle font) {
    QPDFObjectHandle encoding = EntryOf(font, "/Encoding");
    if (encoding.isName()) return EndsWith(encoding.getName(), "-V");
    if (!encoding.isStream()) return false;
    QPDFObjectHandle wmode = EntryOf(encoding, "/WMode");
    if (wmode.isInteger() && wmode.getIntValue() == 1) return true;
    QPDFObjectHandle cmapName = EntryOf(encoding, "/CMapName");
    return cmapName.isName() && EndsWith(cmapName.getName(), "-V");
}

}  // namespace

bool HasSubsetTag(const std::string& name) {
    if (name.size() < 7 || name[6] != '+') return false;
    for (std::size_t i = 0; i < 6; ++i) {
        if (name[i] < 'A' || name[i] > 'Z') return false;
    }
    return true;
}

FontFacts DescribeFont(QPDFObjectHandle font) {
    FontFacts facts;
    Guarded([&] {
        QPDFObjectHandle baseFont = EntryOf(font, "/BaseFont");
        if (baseFont.isName()) {
            facts.name = NameText(baseFont);
        } else if (baseFont.isString()) {
            // A string where a name belongs: read as the text string it is.
            facts.name = DecodeTextString(baseFont.getStringValue());
        }
    });
    Guarded([&] { facts.type = NameText(EntryOf(font, "/Subtype")); });
    facts.subset = HasSubsetTag(facts.name);
    Guarded([&] {
        if (facts.type == "Type3") {
            // Its glyphs are content streams inside the file.
            facts.embedded = true;
        } else if (facts.type == "Type0") {
            QPDFObjectHandle descendants = EntryOf(font, "/DescendantFonts");
            if (descendants.isArray() && descendants.getArrayNItems() > 0)
                facts.embedded = HasFontProgram(descendants.getArrayItem(0));
        } else {
            facts.embedded = HasFontProgram(font);
        }
    });
    Guarded([&] {
        facts.vertical = facts.type == "Type0" && HasVerticalCMap(font);
    });
    return facts;
}

NodePtr MakeFontNode(QPDFObjectHandle font, const FontFacts& facts) {
    auto node = Node::MakeDict(font);
    node->Add("name", TextValue(facts.name));
    node->Add("type", TextValue(facts.type));
    node->Add("embedded", QPDFObjectHandle::newBool(facts.embedded));
    node->Add("subset", QPDFObjectHandle::newBool(facts.subset));
    node->Add("vertical", QPDFObjectHandle::newBool(facts.vertical));
    return node;
}

}  // namespace pdflib
