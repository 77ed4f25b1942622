// Strict code page conversions on ICU.
#include "platform/code_page_conversion.h"

#include <memory>
#include <vector>

#include "platform/icu_library_posix.h"

namespace platform {

namespace {

// Deleter that lets Converter close its ICU converter through the loaded library when it goes out
// of scope.
struct ConverterCloser {
    void operator()(UConverter* c) const { Icu().close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A converter that stops at the first invalid or unmappable sequence.
Converter OpenStrict(const std::string& name) {
    const IcuLibrary& icu = Icu();
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(icu.open(name.c_str(), &status));
    if (U_FAILURE(status) || !converter) return nullptr;
    // Cleared so the callback setup starts fresh. Both setters share this status, so a failure in
    // either is caught below.
    status = U_ZERO_ERROR;
    // The stop callbacks turn invalid input bytes and unmappable characters into an error status
    // instead of a substitute character.
    icu.setToUCallBack(converter.get(), icu.toUCallbackStop, nullptr, nullptr,
                       nullptr, &status);
    icu.setFromUCallBack(converter.get(), icu.fromUCallbackStop, nullptr,
                         nullptr, nullptr, &status);
    if (U_FAILURE(status)) return nullptr;
    return converter;
}

}  // namespace

bool IsKnownCodePage(const std::string& name) {
    return OpenStrict(name) != nullptr;
}

bool FromUtf8(const std::string& utf8, const std::string& codePage,
              std::string& out) {
    if (IsUtf8Name(codePage)) {
        out = utf8;
        return true;
    }
    Converter utf8Converter = OpenStrict("UTF-8");
    Converter target = OpenStrict(codePage);
    if (!utf8Converter || !target) return false;
    // Sized at four bytes per input byte plus 16, so 10 bytes of UTF-8 get 56. Output that does
    // not fit makes ICU report an overflow, and the call returns false.
    std::vector<char> buffer(utf8.size() * 4 + 16);
    UErrorCode status = U_ZERO_ERROR;
    char* output = buffer.data();
    const char* input = utf8.data();
    // One pass from UTF-8 through ICU's UTF-16 pivot to the target. Reset and flush are set, so no
    // state carries over and the input's end counts as final.
    Icu().convertEx(target.get(), utf8Converter.get(), &output,
                   buffer.data() + buffer.size(), &input,
                   utf8.data() + utf8.size(), nullptr, nullptr, nullptr,
                   nullptr, true, true, &status);
    if (U_FAILURE(status)) return false;
    out.assign(buffer.data(), output);
    return true;
}

bool ToCodePoints(const std::string& bytes, const std::string& codePage,
                  std::u32string& out) {
    Converter converter = OpenStrict(codePage);
    if (!converter) return false;
    std::vector<UChar> units(bytes.size() * 2 + 16);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t count = Icu().toUChars(
        converter.get(), units.data(), static_cast<int32_t>(units.size()),
        bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status)) return false;
    out.clear();
    // Joins each high-low surrogate pair into one code point, so D83D DE00 becomes 0x1F600. A
    // surrogate without a partner is kept as its own value.
    for (int32_t i = 0; i < count; ++i) {
        char32_t unit = units[static_cast<std::size_t>(i)];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count) {
            const char32_t low = units[static_cast<std::size_t>(i) + 1];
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
