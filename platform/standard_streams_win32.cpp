#include "platform/standard_streams.h"

#include <cstdint>
#include <cstdio>

#include <io.h>

namespace platform {

namespace {

// True when `stream` has no file behind it; it then writes to (or reads
// from) the null device. A program started without a handle gets either no
// descriptor (-2) or a descriptor without a handle behind it.
bool FillWithNull(std::FILE* stream, const char* mode) {
    const int descriptor = _fileno(stream);
    if (descriptor >= 0) {
        const intptr_t handle = _get_osfhandle(descriptor);
        if (handle != -1 && handle != -2 && handle != 0) return false;
    }
    std::freopen("NUL", mode, stream);
    return true;
}

}  // namespace

MissingStreams OpenMissingStandardStreams() {
    MissingStreams missing;
    missing.input = FillWithNull(stdin, "r");
    missing.output = FillWithNull(stdout, "w");
    missing.error = FillWithNull(stderr, "w");
    return missing;
}

}  // namespace platform
