#include <cstdlib>
#include <string>

#include "platform/code_page.h"
#include "platform/icu_library_posix.h"

namespace platform {

namespace {

// Upper case without '-' and '_', for comparing codeset spellings.
std::string Folded(const std::string& name) {
    std::string folded;
    for (char c : name) {
        if (c == '-' || c == '_') continue;
        folded += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return folded;
}

// The decision of this run, or empty when none was made yet.
std::string& Decided() {
    static std::string decided;
    return decided;
}

std::string LocaleCodeset() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || value[0] == '\0') continue;
        std::string locale(value);
        const std::size_t dot = locale.find('.');
        if (dot == std::string::npos) return "";
        const std::size_t at = locale.find('@', dot);
        return locale.substr(dot + 1, at == std::string::npos
                                          ? std::string::npos
                                          : at - dot - 1);
    }
    return "";
}

std::string DecideCodePage() {
    const std::string codeset = LocaleCodeset();
    const std::string folded = Folded(codeset);
    if (folded == "SJIS" || folded == "SHIFTJIS" || folded == "CP932" ||
        folded == "WINDOWS31J" || folded == "MSKANJI") {
        return "windows-932";
    }
    if (folded.empty() || folded == "UTF8" || folded == "C" ||
        folded == "POSIX") {
        return "UTF-8";
    }
    // A codeset ICU does not know means UTF-8 as well, so that the output
    // and the file names agree on one encoding.
    const IcuLibrary& icu = Icu();
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = icu.open(codeset.c_str(), &status);
    if (converter == nullptr || U_FAILURE(status)) {
        if (converter != nullptr) icu.close(converter);
        return "UTF-8";
    }
    icu.close(converter);
    return codeset;
}

}  // namespace

std::string ActiveCodePage() {
    // Every text of the report asks: the locale variables are read once.
    std::string& decided = Decided();
    if (decided.empty()) decided = DecideCodePage();
    return decided;
}

void ForgetActiveCodePage() { Decided().clear(); }

}  // namespace platform
