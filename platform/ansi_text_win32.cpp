// Conversion into the active code page through the system.
#include <windows.h>

#include <string>

#include "platform/ansi_text.h"

namespace platform {

namespace {

// A character beyond the BMP that the code page cannot hold is one
// character: one "?", where the system would write one for each half of
// its surrogate pair. UTF-8 and GB18030 hold them all.
std::wstring OneUnitPerMissingCharacter(const char16_t* wide, UINT codePage) {
    std::wstring out;
    for (std::size_t i = 0; wide[i] != 0; ++i) {
        const char16_t unit = wide[i];
        const bool pair = unit >= 0xD800 && unit <= 0xDBFF &&
                          wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF;
        if (pair && codePage != CP_UTF8 && codePage != 54936) {
            out += L'?';
            ++i;
        } else {
            out += static_cast<wchar_t>(unit);
        }
    }
    return out;
}

// Combining marks: the blocks whose characters follow a base (diacritics,
// the kana voicing marks, marks for symbols, half marks).
bool IsCombiningMark(wchar_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           c == 0x3099 || c == 0x309A || (c >= 0xFE20 && c <= 0xFE2F);
}

// Composes each base character with the combining marks after it (NFC of
// that cluster alone); text without marks stays exactly as it is, so that
// singletons such as the CJK compatibility ideographs keep their codes.
std::wstring ComposeMarks(const std::wstring& text) {
    std::wstring out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i++;
        while (i < text.size() && IsCombiningMark(text[i])) ++i;
        const int length = static_cast<int>(i - start);
        if (length == 1) {
            out += text[start];
            continue;
        }
        wchar_t composed[64];
        const int written =
            length < 32 ? NormalizeString(NormalizationC, text.data() + start,
                                          length, composed, 64)
                        : 0;
        if (written > 0) {
            out.append(composed, static_cast<std::size_t>(written));
        } else {
            out.append(text, start, static_cast<std::size_t>(length));
        }
    }
    return out;
}

// Code page 932's substitutes for the characters it lacks: the ones the
// POSIX build's converter (ICU's windows-932 fallbacks) gives, so that both
// systems write the same bytes. The system's own best-fit table is larger
// (it writes "e" for U+00E9 and "c" for U+00A9, where both builds write
// "?") and differs between Windows and wine.
struct Substitute {
    char16_t character;
    const char* bytes;
};
const Substitute k932Substitutes[] = {
    {0x00A5, "\x5C"},
    {0x00A6, "\xFA\x55"},
    {0x2014, "\x81\x5C"},
    {0x2016, "\x81\x61"},
    {0x203E, "\x7E"},
    {0x2212, "\x81\x7C"},
    {0x301C, "\x81\x60"},
    {0x4FE0, "\x8B\xA0"},
    {0x525D, "\x94\x8D"},
    {0x555E, "\x88\xA0"},
    {0x5699, "\x8A\x9A"},
    {0x56CA, "\x94\x58"},
    {0x5861, "\x93\x55"},
    {0x5C5B, "\x9B\xA0"},
    {0x5C62, "\x8E\xC6"},
    {0x6414, "\x91\x7E"},
    {0x6451, "\x92\xCD"},
    {0x6522, "\x9D\xB7"},
    {0x6805, "\x8D\xF2"},
    {0x688E, "\x9E\x94"},
    {0x6F51, "\x94\xAC"},
    {0x7006, "\x93\xC0"},
    {0x7130, "\x89\x8B"},
    {0x7626, "\x91\x89"},
    {0x79B1, "\x93\x98"},
    {0x7C1E, "\x92\x5C"},
    {0x7E48, "\xE3\x79"},
    {0x7E61, "\x8F\x4A"},
    {0x7E6B, "\x8C\x71"},
    {0x8141, "\xE4\x45"},
    {0x8346, "\x8C\x74"},
    {0x840A, "\x97\x89"},
    {0x8523, "\x8F\xD3"},
    {0x87EC, "\x90\xE4"},
    {0x881F, "\x98\x58"},
    {0x8EC0, "\x8B\xEB"},
    {0x91AC, "\x8F\xDD"},
    {0x91B1, "\x94\xAE"},
    {0x9830, "\x96\x6A"},
    {0x9839, "\xE8\xF6"},
    {0x985A, "\x93\x5E"},
    {0x9A52, "\x91\xCB"},
    {0x9DD7, "\x89\xA8"},
    {0x9E7C, "\x8C\xB2"},
    {0x9EB4, "\x8D\x8D"},
    {0x9EB5, "\x96\xCB"},
};

const char* Substitute932(char16_t character) {
    for (const Substitute& s : k932Substitutes) {
        if (s.character == character) return s.bytes;
    }
    return nullptr;
}

// Appends `length` units of `text` in the code page (nothing when empty).
void AppendConverted(UINT codePage, DWORD flags, const wchar_t* text,
                     int length, std::string& out) {
    if (length <= 0) return;
    const int needed = WideCharToMultiByte(codePage, flags, text, length,
                                           nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return;
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(needed));
    const int written = WideCharToMultiByte(
        codePage, flags, text, length, &out[at], needed, nullptr, nullptr);
    out.resize(at + static_cast<std::size_t>(written > 0 ? written : 0));
}

// Code page 932: the system's table where it holds the character, the
// substitutes above where it does not, else "?".
std::string To932(const std::wstring& text) {
    const DWORD flags = WC_NO_BEST_FIT_CHARS;
    std::string out;
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* bytes = Substitute932(static_cast<char16_t>(text[i]));
        if (bytes == nullptr) continue;
        AppendConverted(932, flags, text.data() + runStart,
                        static_cast<int>(i - runStart), out);
        out += bytes;
        runStart = i + 1;
    }
    AppendConverted(932, flags, text.data() + runStart,
                    static_cast<int>(text.size() - runStart), out);
    return out;
}

}  // namespace

std::string WideToActiveCodePage(const char16_t* wide) {
    if (wide == nullptr) return std::string();
    const std::wstring text = OneUnitPerMissingCharacter(wide, GetACP());
    if (GetACP() == 932) return To932(ComposeMarks(text));
    const LPCWCH source = text.c_str();
    // WC_COMPOSITECHECK is refused for UTF-8; that code page takes no
    // flags.
    const DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_COMPOSITECHECK;
    const int needed = WideCharToMultiByte(CP_ACP, flags, source, -1, nullptr,
                                           0, nullptr, nullptr);
    if (needed <= 1) return std::string();
    std::string out(static_cast<std::size_t>(needed), '\0');
    const int written = WideCharToMultiByte(CP_ACP, flags, source, -1, &out[0],
                                            needed, nullptr, nullptr);
    if (written <= 0) return std::string();
    out.resize(static_cast<std::size_t>(written) - 1);  // without the NUL
    return out;
}

bool ActiveCodePageKeeps(const char* utf8, std::size_t length) {
    // Every ANSI code page holds ASCII as it is; other text is converted.
    for (std::size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(utf8[i]) >= 0x80) return false;
    }
    return true;
}

}  // namespace platform
