// Conversion into the active code page on ICU.
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/code_page.h"

namespace platform {

namespace {

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

UConverter* OpenConverter(const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name, &status);
    if (U_FAILURE(status)) return nullptr;
    // Best fit where the code page has one, "?" where it has none, as the
    // system conversion does (not the code page's own substitution bytes).
    ucnv_setFallback(converter, 1);
    ucnv_setSubstChars(converter, "?", 1, &status);
    return converter;
}

// The converter of the active code page, kept open between calls and
// reopened when the code page changes. An unknown name falls back to UTF-8.
UConverter* ActiveConverter() {
    static std::string openName;
    static Converter converter;
    const std::string name = ActiveCodePage();
    if (converter && name == openName) return converter.get();
    UConverter* opened = OpenConverter(name.c_str());
    if (opened == nullptr) opened = OpenConverter("UTF-8");
    converter.reset(opened);
    openName = name;
    return converter.get();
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
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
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
            if (u_getCombiningClass(mark) == 0) break;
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
        const int32_t written = unorm2_normalize(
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

std::string WideToActiveCodePage(const char16_t* wide) {
    if (wide == nullptr) return std::string();
    const std::u16string composed = ComposeMarks(wide, WideLength(wide));
    if (composed.empty()) return std::string();

    UConverter* converter = ActiveConverter();
    if (converter == nullptr) return std::string();
    const UChar* source = reinterpret_cast<const UChar*>(composed.data());
    const int32_t sourceLength = static_cast<int32_t>(composed.size());

    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetFromUnicode(converter);
    const int32_t needed =
        ucnv_fromUChars(converter, nullptr, 0, source, sourceLength, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        return std::string();
    }
    std::string out(static_cast<std::size_t>(needed) + 1, '\0');
    status = U_ZERO_ERROR;
    ucnv_resetFromUnicode(converter);
    const int32_t written =
        ucnv_fromUChars(converter, out.data(), static_cast<int32_t>(out.size()),
                        source, sourceLength, &status);
    if (U_FAILURE(status)) return std::string();
    out.resize(static_cast<std::size_t>(written));
    return out;
}

}  // namespace platform
