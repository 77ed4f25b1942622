// Strict code page conversions through the system's own tables.
#include "platform/code_page_conversion.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "platform/wide_text_win32.h"

namespace platform {

namespace {

// Lower case without '-', '_' and blanks, for comparing name spellings.
std::string Folded(const std::string& name) {
    std::string folded;
    for (const char c : name) {
        if (c == '-' || c == '_' || c == ' ') continue;
        folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return folded;
}

// The number in "windows-1252", "cp932", "ibm-437" or "932"; 0 for none.
UINT NumberAfter(const std::string& folded, const char* prefix) {
    // The prefix must be followed by one to five digits and nothing else, which keeps the number
    // within UINT. With the prefix "windows", "windows1252" gives 1252. With "cp", "cp" alone or
    // "cp123456" gives 0.
    const std::size_t length = std::strlen(prefix);
    if (folded.compare(0, length, prefix) != 0 || folded.size() == length ||
        folded.size() > length + 5) {
        return 0;
    }
    UINT number = 0;
    for (std::size_t i = length; i < folded.size(); ++i) {
        if (folded[i] < '0' || folded[i] > '9') return 0;
        number = number * 10 + static_cast<UINT>(folded[i] - '0');
    }
    return number;
}

// The Windows code page a name stands for, 0 when it stands for none the
// system has.
UINT CodePageNumber(const std::string& name) {
    const std::string folded = Folded(name);
    UINT number = 0;
    // The empty prefix, tried last, reads a bare number such as "932".
    for (const char* prefix : {"windows", "cp", "ibm", "ms", ""}) {
        number = NumberAfter(folded, prefix);
        if (number != 0) break;
    }
    if (number == 0) {
        // Matched against the folded name, so "Shift_JIS", "SHIFT-JIS" and "shift jis" all hit the
        // "shiftjis" entry.
        static const struct {
            const char* name;
            UINT number;
        } kNames[] = {
            {"utf8", CP_UTF8},       {"shiftjis", 932},     {"sjis", 932},
            {"mskanji", 932},        {"windows31j", 932},   {"csshiftjis", 932},
            {"eucjp", 20932},        {"usascii", 20127},    {"ascii", 20127},
            {"latin1", 28591},       {"iso88591", 28591},   {"iso88592", 28592},
            {"iso88593", 28593},     {"iso88594", 28594},   {"iso88595", 28595},
            {"iso88596", 28596},     {"iso88597", 28597},   {"iso88598", 28598},
            {"iso88599", 28599},     {"iso885913", 28603},  {"iso885915", 28605},
            {"gbk", 936},            {"gb2312", 936},       {"gb18030", 54936},
            {"big5", 950},           {"euckr", 51949},      {"koi8r", 20866},
            {"koi8u", 21866},        {"macintosh", 10000},  {"macroman", 10000},
        };
        for (const auto& entry : kNames) {
            if (folded == entry.name) number = entry.number;
        }
    }
    // UTF-8 is returned without asking the system. Any other number must be one IsValidCodePage
    // accepts, so a number the system lacks counts as unknown.
    if (number == 0 || number == CP_UTF8) return number;
    return IsValidCodePage(number) ? number : 0;
}

// Code pages whose conversions take no flags (the system refuses
// MB_ERR_INVALID_CHARS and WC_NO_BEST_FIT_CHARS for them).
bool TakesNoFlags(UINT codePage) {
    return codePage == 42 || (codePage >= 50220 && codePage <= 50229) ||
           codePage == 52936 || (codePage >= 57002 && codePage <= 57011) ||
           codePage == 65000;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool DecodeUtf8(const std::string& utf8, std::u32string& out) {
    out.clear();
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t extra = 0;
        char32_t point = 0;
        char32_t least = 0;
        if (lead < 0x80) {
            point = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1, point = lead & 0x1Fu, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2, point = lead & 0x0Fu, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3, point = lead & 0x07u, least = 0x10000;
        } else {
            return false;
        }
        // Fewer than `extra` bytes follow the lead byte, so the sequence is cut short. For E3 81
        // at the end, size - i is 2, which is not above an extra of 2.
        if (utf8.size() - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0u) != 0x80u) return false;
            point = (point << 6) | (next & 0x3Fu);
        }
        // `least` rejects overlong forms: E0 80 80 decodes to 0, below 0x800. Lead bytes C0, C1
        // and F5 and above were already refused above.
        if (point < least || point > 0x10FFFF ||
            (point >= 0xD800 && point <= 0xDFFF)) {
            return false;
        }
        out += point;
        i += extra + 1;
    }
    return true;
}

// Splits code points from 0x10000 up into surrogate pairs, so 0x1F600 becomes D83D DE00. Points
// below that become one unit each.
std::wstring ToWide(const std::u32string& points) {
    std::wstring wide;
    wide.reserve(points.size());
    for (const char32_t point : points) {
        if (point >= 0x10000) {
            wide += static_cast<wchar_t>(0xD800 + ((point - 0x10000) >> 10));
            wide += static_cast<wchar_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
        } else {
            wide += static_cast<wchar_t>(point);
        }
    }
    return wide;
}

// Code page bytes into UTF-16; false when a byte sequence is not defined.
bool BytesToWide(const std::string& bytes, UINT codePage, std::wstring& wide) {
    wide.clear();
    if (bytes.empty()) return true;
    const DWORD flags = TakesNoFlags(codePage) ? 0 : MB_ERR_INVALID_CHARS;
    const int size = static_cast<int>(bytes.size());
    // The first call asks for the size and the second converts into a buffer of that size. With
    // MB_ERR_INVALID_CHARS, an undefined byte sequence makes the size query return 0, which fails
    // here.
    const int needed =
        MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
    if (needed <= 0) return false;
    wide.resize(static_cast<std::size_t>(needed));
    return MultiByteToWideChar(codePage, flags, bytes.data(), size, &wide[0],
                               needed) == needed;
}

}  // namespace

// Decodes strictly first, so malformed UTF-8 fails here instead of reaching any code page
// conversion.
bool Utf8ToWide(const std::string& utf8, std::wstring& wide) {
    std::u32string points;
    if (!DecodeUtf8(utf8, points)) return false;
    wide = ToWide(points);
    return true;
}

bool IsKnownCodePage(const std::string& name) {
    return CodePageNumber(name) != 0;
}

bool FromUtf8(const std::string& utf8, const std::string& codePage,
              std::string& out) {
    if (IsUtf8Name(codePage)) {
        out = utf8;
        return true;
    }
    const UINT number = CodePageNumber(codePage);
    std::wstring wide;
    // An unknown name or malformed UTF-8 fails before anything is converted.
    if (number == 0 || !Utf8ToWide(utf8, wide)) return false;
    // A numeric spelling of UTF-8, such as a "cp" form, reaches here past IsUtf8Name. It copies
    // the input, which is now known to be valid.
    if (number == CP_UTF8) {
        out = utf8;
        return true;
    }
    out.clear();
    // Empty input converts to empty output. Without this check, the system calls would return 0
    // for it, which would read as failure.
    if (wide.empty()) return true;
    // WC_NO_BEST_FIT_CHARS keeps the system from mapping a missing character to a look-alike. The
    // default character can still appear, hence the check below.
    const DWORD flags = TakesNoFlags(number) ? 0 : WC_NO_BEST_FIT_CHARS;
    const int size = static_cast<int>(wide.size());
    const int needed = WideCharToMultiByte(number, flags, wide.data(), size,
                                           nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return false;
    std::string bytes(static_cast<std::size_t>(needed), '\0');
    if (WideCharToMultiByte(number, flags, wide.data(), size, &bytes[0],
                            needed, nullptr, nullptr) != needed) {
        return false;
    }
    // A character the code page lacks came out as its default character or
    // a look-alike: only a text that reads back the same fits.
    std::wstring back;
    if (!BytesToWide(bytes, number, back) || back != wide) return false;
    out = bytes;
    return true;
}

bool ToCodePoints(const std::string& bytes, const std::string& codePage,
                  std::u32string& out) {
    const UINT number = CodePageNumber(codePage);
    if (number == 0) return false;
    // UTF-8 named by number is decoded by the strict decoder rather than by the system.
    if (number == CP_UTF8) return DecodeUtf8(bytes, out);
    std::wstring wide;
    if (!BytesToWide(bytes, number, wide)) return false;
    out.clear();
    // A high surrogate followed by a low one becomes one code point. An unpaired surrogate is kept
    // as its own value.
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t unit = static_cast<char16_t>(wide[i]);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < wide.size()) {
            const char32_t low = static_cast<char16_t>(wide[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        out += unit;
    }
    return true;
}

}  // namespace platform
