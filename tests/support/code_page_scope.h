// code_page_scope.h - sets the locale variables that choose the active code
// page for the length of a scope, and restores them after; the code page is
// decided again on entry and on exit.
//
// Windows fixes the active code page for the whole process (GetACP; under
// wine LC_ALL chooses it when the process starts): there a scope changes
// nothing and only tells whether the process runs on the code page it
// names. CODE_PAGE_OR_SKIP skips the test, CODE_PAGE_OR_NEXT the loop's
// case, where it does not; on POSIX both always apply.
#ifndef QUILLON_TESTS_BINDING_CODE_PAGE_SCOPE_H
#define QUILLON_TESTS_BINDING_CODE_PAGE_SCOPE_H

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/code_page.h"

#ifdef _WIN32

class CodePageScope {
public:
    explicit CodePageScope(const char* lang)
        : applies_(CodePageOf(lang) == platform::ActiveCodePage()) {}
    CodePageScope(const CodePageScope&) = delete;
    CodePageScope& operator=(const CodePageScope&) = delete;
    bool Applies() const { return applies_; }

private:
    // The code page a POSIX system would take from `lang`, in the names
    // platform::ActiveCodePage gives.
    static std::string CodePageOf(const std::string& lang) {
        const std::size_t dot = lang.find('.');
        std::string folded;
        if (dot != std::string::npos) {
            for (const char c : lang.substr(dot + 1)) {
                if (c == '-' || c == '_') continue;
                folded += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
            }
        }
        if (folded == "SJIS" || folded == "SHIFTJIS" || folded == "CP932") {
            return "windows-932";
        }
        if (folded.empty() || folded == "UTF8") return "UTF-8";
        return lang.substr(dot + 1);
    }
    bool applies_;
};

#else

class CodePageScope {
public:
    explicit CodePageScope(const char* lang) {
        for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            const char* value = std::getenv(name);
            saved.emplace_back(name, value != nullptr ? value : "");
            unsetenv(name);
        }
        setenv("LANG", lang, 1);
        platform::ForgetActiveCodePage();
    }
    ~CodePageScope() {
        for (const auto& [name, value] : saved) {
            if (value.empty()) {
                unsetenv(name.c_str());
            } else {
                setenv(name.c_str(), value.c_str(), 1);
            }
        }
        platform::ForgetActiveCodePage();
    }
    CodePageScope(const CodePageScope&) = delete;
    CodePageScope& operator=(const CodePageScope&) = delete;
    bool Applies() const { return true; }

private:
    std::vector<std::pair<std::string, std::string>> saved;
};

#endif

#define CODE_PAGE_OR_SKIP(scope, lang)                                    \
    CodePageScope scope(lang);                                            \
    if (!scope.Applies())                                                 \
    GTEST_SKIP() << "the process runs on another code page than " << lang

#define CODE_PAGE_OR_NEXT(scope, lang) \
    CodePageScope scope(lang);         \
    if (!scope.Applies()) continue

#endif  // QUILLON_TESTS_BINDING_CODE_PAGE_SCOPE_H
