// Conversion into the active code page on ICU.
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/code_page.h"
#include "platform/icu_library_posix.h"
#include "platform/uncombining_ranges.h"

namespace platform {

namespace {

struct ConverterCloser {
    void operator()(UConverter* converter) const { Icu().close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

UConverter* OpenConverter(const char* name) {
    const IcuLibrary& icu = Icu();
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = icu.open(name, &status);
    if (U_FAILURE(status)) return nullptr;
    // Best fit where the code page has one, "?" where it has none, as the
    // system conversion does (not the code page's own substitution bytes).
    icu.setFallback(converter, 1);
    icu.setSubstChars(converter, "?", 1, &status);
    return converter;
}

// Marks the ASCII characters that `converter` writes as that very byte.
// Most code pages keep all of them; ICU's code page 932 trades three
// control characters (0x1A, 0x1C, 0x7F) as IBM's does, and EBCDIC, UTF-16
// or UTF-7 keep few or none.
void FindKeptAscii(UConverter* converter, bool (&kept)[128]) {
    const IcuLibrary& icu = Icu();
    kept[0] = false;
    for (int c = 1; c < 128; ++c) {
        const UChar unit = static_cast<UChar>(c);
        char out[8];
        UErrorCode status = U_ZERO_ERROR;
        icu.resetFromUnicode(converter);
        const int32_t written =
            icu.fromUChars(converter, out, sizeof out, &unit, 1, &status);
        kept[c] = U_SUCCESS(status) && written == 1 &&
                  static_cast<unsigned char>(out[0]) == c;
    }
    icu.resetFromUnicode(converter);
}

// The active code page's converter and what it keeps as it stands, made
// again when the code page changes. An unknown name falls back to UTF-8.
// UTF-8 keeps every ASCII character but NUL as that very byte, so its
// converter (and ICU with it) is left until text beyond ASCII needs it.
struct ActiveCodePageState {
    std::string name;
    Converter converter;
    bool made = false;
    bool keptAscii[128] = {};
    bool keepsAllAscii = false;
    bool isUtf8 = false;
};

constexpr const char* kUtf8 = "UTF-8";

ActiveCodePageState& ActiveState() {
    static ActiveCodePageState state;
    const std::string name = ActiveCodePage();
    if (state.made && name == state.name) return state;
    state.made = true;
    state.name = name;
    if (name == kUtf8) {
        state.converter.reset();
        state.keptAscii[0] = false;
        for (int c = 1; c < 128; ++c) state.keptAscii[c] = true;
        state.keepsAllAscii = true;
        state.isUtf8 = true;
        return state;
    }
    UConverter* opened = OpenConverter(name.c_str());
    if (opened == nullptr) opened = OpenConverter(kUtf8);
    state.converter.reset(opened);
    if (opened != nullptr) {
        FindKeptAscii(opened, state.keptAscii);
    } else {
        for (bool& kept : state.keptAscii) kept = false;
    }
    state.keepsAllAscii = true;
    for (int c = 1; c < 128; ++c) {
        state.keepsAllAscii = state.keepsAllAscii && state.keptAscii[c];
    }
    UErrorCode status = U_ZERO_ERROR;
    const char* canonical =
        opened != nullptr ? Icu().getName(opened, &status) : nullptr;
    state.isUtf8 = canonical != nullptr && U_SUCCESS(status) &&
                   std::strcmp(canonical, "UTF-8") == 0;
    return state;
}

UConverter* ActiveConverter() {
    ActiveCodePageState& state = ActiveState();
    if (!state.converter && state.name == kUtf8) {
        state.converter.reset(OpenConverter(kUtf8));
    }
    return state.converter.get();
}

// Eight bytes at once: true when none has its top bit set.
bool AllAscii8(const unsigned char* at) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return (word & 0x8080808080808080u) == 0;
}

std::size_t WideLength(const char16_t* wide) {
    std::size_t length = 0;
    while (wide[length] != 0) ++length;
    return length;
}

// Composes each base character with the combining marks after it. Text
// without marks is left exactly as it is: full NFC would also replace
// singletons such as the CJK compatibility ideographs, which code page 932
// holds as characters of their own.
std::u16string ComposeMarks(const char16_t* wide, std::size_t length) {
    const IcuLibrary& icu = Icu();
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = icu.getNFCInstance(&status);
    std::u16string out;
    out.reserve(length);
    std::size_t i = 0;
    while (i < length) {
        const std::size_t clusterStart = i;
        UChar32 c;
        U16_NEXT(wide, i, length, c);
        bool hasMarks = false;
        while (i < length) {
            std::size_t next = i;
            UChar32 mark;
            U16_NEXT(wide, next, length, mark);
            if (icu.getCombiningClass(mark) == 0) break;
            hasMarks = true;
            i = next;
        }
        const std::size_t clusterLength = i - clusterStart;
        if (!hasMarks || U_FAILURE(status)) {
            out.append(wide + clusterStart, clusterLength);
            continue;
        }
        std::vector<UChar> composed(clusterLength * 3 + 1);
        UErrorCode clusterStatus = U_ZERO_ERROR;
        const int32_t written = icu.normalize(
            nfc, reinterpret_cast<const UChar*>(wide + clusterStart),
            static_cast<int32_t>(clusterLength), composed.data(),
            static_cast<int32_t>(composed.size()), &clusterStatus);
        if (U_FAILURE(clusterStatus)) {
            out.append(wide + clusterStart, clusterLength);
        } else {
            out.append(reinterpret_cast<const char16_t*>(composed.data()),
                       static_cast<std::size_t>(written));
        }
    }
    return out;
}

}  // namespace

bool ActiveCodePageKeeps(const char* utf8, std::size_t length) {
    const ActiveCodePageState& state = ActiveState();
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(utf8);
    std::size_t i = 0;
    if (state.keepsAllAscii) {
        while (length - i >= 8 && AllAscii8(bytes + i)) i += 8;
    }
    for (; i < length && bytes[i] < 0x80; ++i) {
        if (!state.keptAscii[bytes[i]]) return false;
    }
    if (i == length) return true;
    if (!state.isUtf8) return false;

    // Ill-formed UTF-8 is decoded leniently and may come out otherwise; a
    // mark is composed with the character before it.
    if (length > static_cast<std::size_t>(INT32_MAX)) return false;
    const int32_t end = static_cast<int32_t>(length);
    int32_t at = static_cast<int32_t>(i);
    while (at < end) {
        UChar32 c;
        U8_NEXT(bytes, at, end, c);
        if (c < 0) return false;
        if (!KnownUncombining(static_cast<char32_t>(c)) &&
            Icu().getCombiningClass(c) != 0) {
            return false;
        }
    }
    return true;
}

std::string WideToActiveCodePage(const char16_t* wide) {
    if (wide == nullptr) return std::string();
    const std::u16string composed = ComposeMarks(wide, WideLength(wide));
    if (composed.empty()) return std::string();

    UConverter* converter = ActiveConverter();
    if (converter == nullptr) return std::string();
    const UChar* source = reinterpret_cast<const UChar*>(composed.data());
    const int32_t sourceLength = static_cast<int32_t>(composed.size());

    const IcuLibrary& icu = Icu();
    UErrorCode status = U_ZERO_ERROR;
    icu.resetFromUnicode(converter);
    const int32_t needed =
        icu.fromUChars(converter, nullptr, 0, source, sourceLength, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        return std::string();
    }
    std::string out(static_cast<std::size_t>(needed) + 1, '\0');
    status = U_ZERO_ERROR;
    icu.resetFromUnicode(converter);
    const int32_t written =
        icu.fromUChars(converter, out.data(), static_cast<int32_t>(out.size()),
                        source, sourceLength, &status);
    if (U_FAILURE(status)) return std::string();
    out.resize(static_cast<std::size_t>(written));
    return out;
}

}  // namespace platform
