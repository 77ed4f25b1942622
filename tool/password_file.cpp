#include "tool/password_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "foundation/kal_file.h"

bool ReadPasswordFile(const std::string& fileName, char* password,
                      std::size_t capacity, std::string& error) {
    const bool fromStandardInput = fileName == "-";
    KalFile opened;
    std::FILE* file = stdin;
    if (!fromStandardInput) {
        errno = 0;
        opened.reset(std::fopen(fileName.c_str(), "rb"));
        if (!opened) {
            error = "cannot open the password file '" + fileName +
                    "': " + std::strerror(errno);
            return false;
        }
        file = opened.get();
    }
    const std::string source =
        fromStandardInput ? "standard input" : "'" + fileName + "'";

    // Read byte by byte up to the line end, so that nothing after the
    // first line (standard input may carry more) is taken from the stream.
    std::string line;
    int c;
    while ((c = std::fgetc(file)) != EOF && c != '\n') {
        if (line.size() >= capacity) {
            error = "the password in " + source + " is longer than " +
                    std::to_string(capacity - 1) + " bytes";
            return false;
        }
        line += static_cast<char>(c);
    }
    if (std::ferror(file)) {
        error = "cannot read the password from " + source;
        return false;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The field ends at its first zero byte: such a password would be cut
    // without a word and tried as another one.
    if (line.find('\0') != std::string::npos) {
        std::fill(line.begin(), line.end(), '\0');
        error = "the password in " + source + " holds a zero byte";
        return false;
    }
    if (line.size() >= capacity) {
        error = "the password in " + source + " is longer than " +
                std::to_string(capacity - 1) + " bytes";
        return false;
    }
    std::memcpy(password, line.data(), line.size());
    password[line.size()] = '\0';
    // The copy in `line` goes with it; the field is the only one left.
    std::fill(line.begin(), line.end(), '\0');
    return true;
}
