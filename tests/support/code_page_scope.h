// code_page_scope.h - sets the locale variables that choose the active code
// page for the length of a scope, and restores them after; the code page is
// decided again on entry and on exit.
#ifndef QUILLON_TESTS_BINDING_CODE_PAGE_SCOPE_H
#define QUILLON_TESTS_BINDING_CODE_PAGE_SCOPE_H

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/code_page.h"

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

private:
    std::vector<std::pair<std::string, std::string>> saved;
};

#endif  // QUILLON_TESTS_BINDING_CODE_PAGE_SCOPE_H
