#include "pdflib/log.h"

#include <ctime>

#include "pdflib/errors.h"
#include "pdflib/file_name.h"
#include "pdflib/pdflib.h"
#include "pdflib/version.h"

namespace pdflib {

void Log::Open(const std::string& path) {
    const std::string native = NativeFileName(path);
    std::FILE* file = std::fopen(native.c_str(), "ab");
    if (file == nullptr) {
        Raise(PDF_IOError, PDF_E_LOG_OPEN,
              "Cannot open the log file " + Quote(path) + " for appending");
    }
    Close();
    file_ = file;
    char when[64] = "";
    const std::time_t now = std::time(nullptr);
    if (const std::tm* local = std::localtime(&now)) {
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", local);
    }
    Write(std::string("pdflib ") + LibraryVersion() + " log started " + when);
}

void Log::Close() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

void Log::Write(const std::string& text) {
    if (file_ == nullptr) return;
    std::string line;
    line.reserve(text.size() + 1);
    for (const char c : text) {
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else if (c == '\0') {
            line += "\\0";
        } else {
            line += c;
        }
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
}

}  // namespace pdflib
