// control_bytes.h - texts from a document or the command line made safe
// for a terminal: every byte below 0x20 written as "\xNN" (two lower-case
// hexadecimal digits), as the library's log writes them, so that no such
// text can move the cursor, reset the terminal or set its title.
#ifndef QUILLON_TOOL_CONTROL_BYTES_H
#define QUILLON_TOOL_CONTROL_BYTES_H

#include <cstddef>
#include <string>

// Whether any of the `length` bytes lies below 0x20.
bool HasTerminalControl(const char* text, std::size_t length);

// The text with every byte below 0x20 written as "\xNN".
std::string EscapeTerminalControl(const char* text, std::size_t length);
inline std::string EscapeTerminalControl(const std::string& text) {
    return EscapeTerminalControl(text.data(), text.size());
}

#endif  // QUILLON_TOOL_CONTROL_BYTES_H
