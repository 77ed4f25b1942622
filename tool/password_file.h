// password_file.h - a document password read from a file or from standard
// input, so that it never stands on the command line.
#ifndef QUILLON_TOOL_PASSWORD_FILE_H
#define QUILLON_TOOL_PASSWORD_FILE_H

#include <cstddef>
#include <string>

// Reads the first line of `fileName` ("-" for standard input), without its
// line end, into `password` (a field of `capacity` bytes, terminator
// included). False, with `error` saying why and `password` left as it was,
// when the file cannot be read, the password holds a zero byte or does not
// fit the field.
bool ReadPasswordFile(const std::string& fileName, char* password,
                      std::size_t capacity, std::string& error);

#endif  // QUILLON_TOOL_PASSWORD_FILE_H
