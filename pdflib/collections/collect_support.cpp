/*
 * Gives each PDF object an identity key, keeps sets of those keys for taking an object once, reads
 * dictionary or stream entries, and turns names into UTF-8 text for the collections.
 */
#include "pdflib/collections/collect_support.h"

#include "pdflib/text.h"

namespace pdflib {

bool IdentityOf(QPDFObjectHandle object, std::uint64_t& indirect,
                const void*& direct) {
    if (object.isIndirect()) {
        const QPDFObjGen og = object.getObjGen();
        // Object number in the high 32 bits and generation in the low 32 bits, so object 12
        // generation 0 becomes 12 << 32 = 51539607552.
        indirect =
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(og.getObj()))
             << 32) |
            static_cast<std::uint32_t>(og.getGen());
        return true;
    }
    direct = object.getObjectPtr();
    return false;
}

bool IdentitySet::Insert(QPDFObjectHandle object) {
    std::uint64_t indirect = 0;
    const void* direct = nullptr;
    // Indirect keys and direct addresses live in separate sets, so an encoded number can never
    // collide with a pointer value.
    if (IdentityOf(object, indirect, direct))
        return indirect_.insert(indirect).second;
    return direct_.insert(direct).second;
}

bool IdentitySet::Contains(QPDFObjectHandle object) const {
    std::uint64_t indirect = 0;
    const void* direct = nullptr;
    if (IdentityOf(object, indirect, direct))
        return indirect_.count(indirect) != 0;
    return direct_.count(direct) != 0;
}

QPDFObjectHandle EntryOf(QPDFObjectHandle object, const std::string& key) {
    // A stream is checked first, since its entries live in its stream dictionary.
    if (object.isStream()) return object.getDict().getKey(key);
    if (object.isDictionary()) return object.getKey(key);
    return QPDFObjectHandle::newNull();
}

std::string NameText(QPDFObjectHandle name) {
    if (!name.isName()) return std::string();
    std::string text = name.getName();
    // Only one leading "/" is removed; an empty name stays empty.
    if (!text.empty() && text[0] == '/') text.erase(0, 1);
    return NameToUtf8(text);
}

QPDFObjectHandle TextValue(const std::string& utf8) {
    return QPDFObjectHandle::newUnicodeString(utf8);
}

}  // namespace pdflib
