/*
 * Hands each name and mode to the system unchanged, so fopen's result and errno pass straight
 * through.
 */
#include "platform/file_open.h"

namespace platform {

bool FileNamesAreUtf8() { return false; }

std::string FileNameFromCodePage(const std::string& bytes) { return bytes; }

std::FILE* OpenFile(const char* name, const char* mode) {
    return std::fopen(name, mode);
}

}  // namespace platform
