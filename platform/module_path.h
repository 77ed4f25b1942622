// module_path.h - where the running executable lives.
#ifndef QUILLON_PLATFORM_MODULE_PATH_H
#define QUILLON_PLATFORM_MODULE_PATH_H

#include <cstddef>

namespace platform {

// The separator between a directory and a name: '\\' on Windows, '/' on
// POSIX.
char PathSeparator();

// Writes the full path of the running executable into `buffer` (capacity
// bytes, terminator included) and returns its length. A path that does not
// fit, or that cannot be read, leaves the empty text and returns 0.
std::size_t ModuleFileName(char* buffer, std::size_t capacity);

}  // namespace platform

#endif  // QUILLON_PLATFORM_MODULE_PATH_H
