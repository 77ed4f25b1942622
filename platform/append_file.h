// append_file.h - a file that takes whole lines from several processes at
// once: opened for appending, and each block handed to the system in one
// write, so that the lines of parallel writers never run into each other.
#ifndef QUILLON_PLATFORM_APPEND_FILE_H
#define QUILLON_PLATFORM_APPEND_FILE_H

#include <cstdint>
#include <string>

namespace platform {

class AppendFile {
public:
    AppendFile() = default;
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;
    AppendFile(AppendFile&& other) noexcept : handle_(other.handle_) {
        other.handle_ = kClosed;
    }
    AppendFile& operator=(AppendFile&& other) noexcept {
        if (this != &other) {
            Close();
            handle_ = other.handle_;
            other.handle_ = kClosed;
        }
        return *this;
    }
    ~AppendFile() { Close(); }

    // Opens `path` (in the file system's form, see file_open.h), created
    // when missing.
    // False, with the system's reason in `why`, when it cannot be opened;
    // a file already open is closed first in every case.
    bool Open(const std::string& path, std::string& why);
    // Appends `block` in one system call (a second only when the system
    // took part of it). False, with the system's reason in `why`, when not
    // all of it could be written.
    bool Write(const std::string& block, std::string& why);
    void Close();
    bool IsOpen() const { return handle_ != kClosed; }

private:
    static constexpr std::intptr_t kClosed = -1;
    std::intptr_t handle_ = kClosed;  // a descriptor, or a Windows handle
};

// The id of the running process, which tells the lines of parallel runs
// in a shared file apart.
unsigned long ProcessId();

}  // namespace platform

#endif  // QUILLON_PLATFORM_APPEND_FILE_H
