/*
 * Keeps a POSIX descriptor in handle_, opened for appending so each write lands at the file's end,
 * and retries open and write when a signal interrupts them. Close resets handle_, so closing twice
 * does nothing and a later Write reports the file as not open.
 */
#include "platform/append_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

bool AppendFile::Open(const std::string& path, std::string& why) {
    // A failed open therefore leaves the object closed rather than holding the old file.
    Close();
    int fd;
    do {
        fd =
            open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    handle_ = fd;
    return true;
}

bool AppendFile::Write(const std::string& block, std::string& why) {
    if (handle_ == kClosed) {
        why = "the file is not open";
        return false;
    }
    const int fd = static_cast<int>(handle_);
    const char* data = block.data();
    std::size_t left = block.size();
    // A partial write moves data on and sends the rest; a zero return stops instead of looping
    // forever.
    while (left > 0) {
        const ssize_t written = write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            why = std::strerror(errno);
            return false;
        }
        if (written == 0) {
            why = "the system took no data";
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

void AppendFile::Close() {
    if (handle_ != kClosed) {
        close(static_cast<int>(handle_));
        handle_ = kClosed;
    }
}

unsigned long ProcessId() { return static_cast<unsigned long>(getpid()); }

}  // namespace platform
