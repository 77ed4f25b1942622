#include "platform/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

// True when `fd` was closed and now holds the null device.
bool FillWithNull(int fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) return false;
    // The lowest free descriptor is `fd` itself, since every one below it
    // is open (they are filled in order); dup2 makes sure of it.
    const int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null < 0) return true;
    if (null != fd) {
        dup2(null, fd);
        close(null);
    }
    return true;
}

}  // namespace

MissingStreams OpenMissingStandardStreams() {
    MissingStreams missing;
    missing.input = FillWithNull(0);
    missing.output = FillWithNull(1);
    missing.error = FillWithNull(2);
    return missing;
}

}  // namespace platform
