#include "platform/standard_streams.h"

#include <cstdio>

#include <io.h>

namespace platform {

namespace {

// True when `stream` has no file behind it; it then writes to (or reads
// from) the null device.
bool FillWithNull(std::FILE* stream, const char* mode) {
    if (_fileno(stream) >= 0) return false;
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
