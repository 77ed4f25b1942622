#include "pdflib/collections/collect_support.h"

namespace pdflib {

bool IdentityOf(QPDFObjectHandle object, std::uint64_t& indirect,
                const void*& direct) {
    if (object.isIndirect()) {
        const QPDFObjGen og = object.getObjGen();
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
    if (IdentityOf(object, indirect, direct))
        return indirect_.insert(indirect).second;
    return direct_.insert(direct).second;
}

QPDFObjectHandle EntryOf(QPDFObjectHandle object, const std::string& key) {
    if (object.isStream()) return object.getDict().getKey(key);
    if (object.isDictionary()) return object.getKey(key);
    return QPDFObjectHandle::newNull();
}

namespace {

bool IsUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07u;
        } else {
            return false;
        }
        if (i + extra >= s.size()) return false;  // cut short
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0u) != 0x80u) return false;
            cp = (cp << 6) | (d & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace

std::string BytesAsUtf8(const std::string& bytes) {
    if (IsUtf8(bytes)) return bytes;
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string NameText(QPDFObjectHandle name) {
    if (!name.isName()) return std::string();
    std::string text = name.getName();
    if (!text.empty() && text[0] == '/') text.erase(0, 1);
    return BytesAsUtf8(text);
}

QPDFObjectHandle TextValue(const std::string& utf8) {
    return QPDFObjectHandle::newUnicodeString(utf8);
}

}  // namespace pdflib
