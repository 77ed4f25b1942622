/*
 * Implements the log: Open swaps in a newly opened append file and writes a header line, Write
 * escapes control bytes in each line and prefixes it with the process id, and Close or Discard end
 * it. After the first failed write, failure_ holds the reason, and every later Write is skipped.
 * Close then raises that reason once as an I/O error, while Discard drops it without a word.
 */
#include "pdflib/log.h"

#include <cstdio>
#include <ctime>
#include <utility>

#include "pdflib/errors.h"
#include "pdflib/file_name.h"
#include "pdflib/pdflib.h"
#include "pdflib/version.h"

namespace pdflib {

void Log::Open(const std::string& path) {
    const std::string native = NativeFileName(path);
    platform::AppendFile file;
    std::string why;
    if (!file.Open(native, why)) {
        Raise(PDF_IOError, PDF_E_LOG_OPEN,
              "Cannot open the log file " + Quote(path) +
                  " for appending: " + why);
    }
    // The old file is discarded only after the new one has opened, so a failed Open leaves it
    // untouched.
    Discard();
    file_ = std::move(file);
    path_ = path;
    failure_.clear();
    // If localtime fails, when stays empty and the header ends with "started ".
    char when[64] = "";
    const std::time_t now = std::time(nullptr);
    if (const std::tm* local = std::localtime(&now)) {
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", local);
    }
    Write(std::string("pdflib ") + LibraryVersion() + " log started " + when);
}

void Log::Discard() {
    file_.Close();
    failure_.clear();
}

void Log::Close() {
    // Copied first because Discard clears failure_.
    const std::string lost = failure_;
    Discard();
    if (!lost.empty()) {
        Raise(PDF_IOError, PDF_E_LOG_WRITE,
              "Lines of the log file " + Quote(path_) +
                  " could not be written: " + lost);
    }
}

std::string Log::FormatLine(unsigned long processId, const std::string& text) {
    std::string line = "[" + std::to_string(processId) + "] ";
    line.reserve(line.size() + text.size() + 1);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // A line break (0x0a) becomes \x0a; bytes of 0x80 and above pass unchanged, so UTF-8 text
        // survives.
        if (byte < 0x20 || byte == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            line += hex;
        } else {
            line += c;
        }
    }
    line += '\n';
    return line;
}

void Log::Write(const std::string& text) {
    // A closed log or an earlier failure makes every Write do nothing, so the file never gets
    // lines after a gap.
    if (!file_.IsOpen() || !failure_.empty()) return;
    std::string why;
    if (!file_.Write(FormatLine(platform::ProcessId(), text), why)) {
        failure_ = why.empty() ? "unknown reason" : why;
    }
}

}  // namespace pdflib
