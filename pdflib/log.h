// log.h - the library's log: one line per API call, qpdf warning and error.
// Several runs may share one log file: each line carries the process id
// and goes to the file, opened for appending, in one write, so that a
// crash leaves complete lines and parallel runs never tear each other's.
#ifndef QUILLON_PDFLIB_LOG_H
#define QUILLON_PDFLIB_LOG_H

#include <string>

#include "platform/append_file.h"

namespace pdflib {

class Log {
public:
    Log() = default;
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;
    ~Log() { Discard(); }

    // Appends to `path` (UTF-8; created when missing) after a first line
    // with the library version and the local time. Raises an I/O error
    // when the file cannot be opened; a log already open stays open then.
    void Open(const std::string& path);
    // Closes the log. Raises an I/O error when lines of it could not be
    // written (a full disk), so that the loss is told once; the log is
    // closed in either case.
    void Close();
    // Closes the log without a word, whatever was lost (cleanup).
    void Discard();
    bool IsOpen() const { return file_.IsOpen(); }

    // Writes one line: control bytes in `text` (line breaks, escape
    // sequences quoted from a document) are written as \xNN. After a line
    // could not be written, the rest of the log is left out rather than
    // continued with a gap; Close reports it.
    void Write(const std::string& text);

    // The line as Write puts it into the file, for `processId`.
    static std::string FormatLine(unsigned long processId,
                                  const std::string& text);

private:
    platform::AppendFile file_;
    std::string path_;     // as given, for messages
    std::string failure_;  // why lines were lost; empty while none were
};

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_LOG_H
