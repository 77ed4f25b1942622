#include "platform/module_path.h"

#include <windows.h>

namespace platform {

char PathSeparator() { return '\\'; }

std::size_t ModuleFileName(char* buffer, std::size_t capacity) {
    if (buffer == nullptr || capacity == 0) return 0;
    buffer[0] = '\0';
    DWORD n = GetModuleFileNameA(nullptr, buffer, static_cast<DWORD>(capacity));
    // A path that fills the buffer was cut (and on older systems is not
    // terminated): refuse it like a failure.
    if (n == 0 || n >= capacity) {
        buffer[0] = '\0';
        return 0;
    }
    return n;
}

}  // namespace platform
