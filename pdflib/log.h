// log.h - the library's log: one line per API call, qpdf warning and error,
// each flushed as it is written so that a crash leaves a complete log.
#ifndef QUILLON_PDFLIB_LOG_H
#define QUILLON_PDFLIB_LOG_H

#include <cstdio>
#include <string>

namespace pdflib {

class Log {
public:
    Log() = default;
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;
    ~Log() { Close(); }

    // Appends to `path` (UTF-8; created when missing) after a first line
    // with the library version and the local time. Raises an I/O error
    // when the file cannot be opened; a log already open stays open then.
    void Open(const std::string& path);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

    // Writes one line; line breaks inside `text` are shown as \n.
    void Write(const std::string& text);

private:
    std::FILE* file_ = nullptr;
};

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_LOG_H
