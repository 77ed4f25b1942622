/*
 * Opens a file for appending on Windows, writes whole blocks to its end and closes it, reporting
 * each failure as text in `why`. The open handle lives in handle_ as an integer, with kClosed
 * meaning none. Open closes any earlier handle first, and Write refuses to run until an Open has
 * succeeded.
 */
#include "platform/append_file.h"

#include <windows.h>

#include "platform/wide_text_win32.h"

namespace platform {

namespace {

// Must run right after the failing call, since it reads GetLastError. Trailing line breaks, blanks
// and periods are trimmed. When FormatMessageA finds no text (length 0), the error code number is
// reported instead.
std::string LastErrorText() {
    const DWORD code = GetLastError();
    char text[256] = "";
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, text, sizeof text, nullptr);
    std::string out(text, length);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' ||
                            out.back() == ' ' || out.back() == '.')) {
        out.pop_back();
    }
    return out.empty() ? "system error " + std::to_string(code) : out;
}

}  // namespace

bool AppendFile::Open(const std::string& path, std::string& why) {
    Close();
    // FILE_APPEND_DATA alone: every write lands at the end of the file,
    // whoever else writes to it.
    // The name is in the file system's form (file_open.h): UTF-8.
    std::wstring wide;
    if (!Utf8ToWide(path, wide)) {
        why = "the name is not UTF-8";
        return false;
    }
    HANDLE file = CreateFileW(wide.c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        why = LastErrorText();
        return false;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    return true;
}

bool AppendFile::Write(const std::string& block, std::string& why) {
    if (handle_ == kClosed) {
        why = "the file is not open";
        return false;
    }
    HANDLE file = reinterpret_cast<HANDLE>(handle_);
    const char* data = block.data();
    std::size_t left = block.size();
    // WriteFile may take fewer bytes than asked, so the loop advances by what was written. Each
    // call is capped at 0x40000000 bytes to fit a DWORD. A zero count ends the loop with an error
    // instead of spinning.
    while (left > 0) {
        const DWORD chunk =
            left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!WriteFile(file, data, chunk, &written, nullptr)) {
            why = LastErrorText();
            return false;
        }
        if (written == 0) {
            why = "the system took no data";
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

void AppendFile::Close() {
    if (handle_ != kClosed) {
        CloseHandle(reinterpret_cast<HANDLE>(handle_));
        handle_ = kClosed;
    }
}

unsigned long ProcessId() { return GetCurrentProcessId(); }

}  // namespace platform
