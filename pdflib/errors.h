// errors.h - the library's internal failure: an error type, an error number
// and a message, thrown inside the library and turned into an error record
// and a handler call at the C boundary (api_call.h).
#ifndef QUILLON_PDFLIB_ERRORS_H
#define QUILLON_PDFLIB_ERRORS_H

#include <string>
#include <utility>

namespace pdflib {

struct Error {
    int type;    // PDF_IOError, PDF_ValueError, ...
    int number;  // PDF_E_... of pdflib.h
    std::string message;
};

[[noreturn]] inline void Raise(int type, int number, std::string message) {
    throw Error{type, number, std::move(message)};
}

// Quotes outside text for a message: printable ASCII as it is, every other
// byte as \xNN, cut after 200 bytes, so that no message can hold control
// characters or grow without bound.
std::string Quote(const std::string& text);

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_ERRORS_H
