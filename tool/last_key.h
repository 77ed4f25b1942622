// last_key.h - keeps lastKey, the path the walk is examining, as the error
// report and the crash hook print it: bytes below 0x20 escaped, a path too
// long for it cut between whole characters and marked "...", and room left
// at the end for the type and length suffixes.
#ifndef QUILLON_TOOL_LAST_KEY_H
#define QUILLON_TOOL_LAST_KEY_H

#include <cstddef>

class LastKeyRecorder {
public:
    // lastKey becomes `path` (of `length` bytes) as shown.
    void Record(const char* path, std::size_t length);
    // Appends " (value)" or " [value]": the suffix room always holds it.
    void Append(char open, int value, char close);

private:
    // Bytes of lastKey in use: only the recorder writes lastKey, so the
    // suffixes are appended without measuring it again.
    std::size_t length_ = 0;
};

// The length of a path as lastKey holds it, the terminator not trusted:
// at most kLastKeySize - 1 bytes are read.
std::size_t LastKeyLength(const char* path);

#endif  // QUILLON_TOOL_LAST_KEY_H
