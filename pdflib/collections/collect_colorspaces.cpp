#include "pdflib/collections/collect_colorspaces.h"

#include "pdflib/collections/collect_support.h"

namespace pdflib {

namespace {

// The family of a colour space: the name itself, or the first element of
// an array form. "" for anything else.
std::string FamilyOf(QPDFObjectHandle space) {
    if (space.isName()) return NameText(space);
    if (space.isArray() && space.getArrayNItems() > 0)
        return NameText(space.getArrayItem(0));
    return std::string();
}

// Components of the families whose count does not depend on parameters
// (the short names are those of inline images).
int FixedComponents(const std::string& family) {
    if (family == "DeviceGray" || family == "CalGray" || family == "G" ||
        family == "Indexed" || family == "I" || family == "Separation")
        return 1;
    if (family == "DeviceRGB" || family == "CalRGB" || family == "RGB" ||
        family == "Lab")
        return 3;
    if (family == "DeviceCMYK" || family == "CMYK") return 4;
    return 0;
}

QPDFObjectHandle ArrayItem(QPDFObjectHandle array, int index) {
    if (array.isArray() && index < array.getArrayNItems())
        return array.getArrayItem(index);
    return QPDFObjectHandle::newNull();
}

// Components of a space named as the base of another: fixed families, an
// ICC profile's /N and a DeviceN's list of colorants. No further nesting.
int ComponentsOf(QPDFObjectHandle space) {
    const std::string family = FamilyOf(space);
    if (family == "ICCBased") {
        QPDFObjectHandle n = EntryOf(ArrayItem(space, 1), "/N");
        return n.isInteger() ? n.getIntValueAsInt() : 0;
    }
    if (family == "DeviceN") {
        QPDFObjectHandle names = ArrayItem(space, 1);
        return names.isArray() ? names.getArrayNItems() : 0;
    }
    return FixedComponents(family);
}

}  // namespace

ColorSpaceFacts DescribeColorSpace(QPDFObjectHandle space) {
    ColorSpaceFacts facts;
    Guarded([&] {
        facts.family = FamilyOf(space);
        facts.components = ComponentsOf(space);
        if (facts.family == "ICCBased") {
            facts.base = FamilyOf(EntryOf(ArrayItem(space, 1), "/Alternate"));
        } else if (facts.family == "Indexed" || facts.family == "I" ||
                   facts.family == "Pattern") {
            // [/Indexed base hival lookup], [/Pattern underlying]
            facts.base = FamilyOf(ArrayItem(space, 1));
            if (facts.family == "Pattern")
                facts.components =
                    facts.base.empty() ? 0 : ComponentsOf(ArrayItem(space, 1));
        } else if (facts.family == "Separation" || facts.family == "DeviceN") {
            // [/Separation name alternate tint], [/DeviceN names alternate
            // tint ...]
            facts.base = FamilyOf(ArrayItem(space, 2));
        }
    });
    return facts;
}

NodePtr MakeColorSpaceNode(QPDFObjectHandle space) {
    const ColorSpaceFacts facts = DescribeColorSpace(space);
    auto node = Node::MakeDict();
    node->Add("name", TextValue(facts.family));
    node->Add("components", QPDFObjectHandle::newInteger(facts.components));
    node->Add("base", TextValue(facts.base));
    node->Add("definition", space);
    return node;
}

}  // namespace pdflib
