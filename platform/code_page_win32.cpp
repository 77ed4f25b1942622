/*
 * Names the system's ANSI code page from GetACP, as "UTF-8" or "windows-" plus the number.
 */
#include <windows.h>

#include <string>

#include "platform/code_page.h"

namespace platform {

std::string ActiveCodePage() {
    const UINT codePage = GetACP();
    if (codePage == CP_UTF8) return "UTF-8";
    return "windows-" + std::to_string(codePage);
}

void ForgetActiveCodePage() {}

}  // namespace platform
