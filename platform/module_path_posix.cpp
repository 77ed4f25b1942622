#include "platform/module_path.h"

#include <unistd.h>

namespace platform {

char PathSeparator() { return '/'; }

std::size_t ModuleFileName(char* buffer, std::size_t capacity) {
    if (buffer == nullptr || capacity == 0) return 0;
    buffer[0] = '\0';
    // readlink does not terminate; a result that fills the buffer may have
    // been cut, so it is refused like a failure.
    ssize_t n = readlink("/proc/self/exe", buffer, capacity);
    if (n <= 0 || static_cast<std::size_t>(n) >= capacity) {
        buffer[0] = '\0';
        return 0;
    }
    buffer[n] = '\0';
    return static_cast<std::size_t>(n);
}

}  // namespace platform
