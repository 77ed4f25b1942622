// api_call.h - the C boundary. Every API function runs its work through
// Call, which turns any failure (the library's own, qpdf's, memory) into
// the error record, writes the log line, and then either returns the
// failure value (errorpolicy=return, where the function allows it) or
// calls the error handler. The handler is called outside every catch
// block and after all work is unwound, so that it may throw through.
#ifndef QUILLON_PDFLIB_API_CALL_H
#define QUILLON_PDFLIB_API_CALL_H

#include <qpdf/QPDFExc.hh>

#include <exception>
#include <new>
#include <string>

#include "pdflib/errors.h"
#include "pdflib/library.h"

namespace pdflib {

// Records the failure and writes it to the log.
void RecordError(PDF* p, const char* api, const Error& error);
// Calls the object's error handler with the recorded error.
void CallHandler(PDF* p);
// Writes a call's log line, never throwing.
void LogCall(PDF* p, const char* api, const std::string& arguments,
             const std::string& result);

template <class R, class Body, class Describe, class Show>
R Call(PDF* p, const char* api, R failValue, bool mayReturn, Body&& body,
       Describe&& describe, Show&& show) {
    Error error{0, 0, {}};
    try {
        R result = body();
        if (p->log.IsOpen()) {
            try {
                LogCall(p, api, describe(), show(result));
            } catch (...) {
                // A log line that cannot be built is left out.
            }
        }
        return result;
    } catch (const Error& e) {
        error = e;
    } catch (const QPDFExc& e) {
        error = Error{PDF_RuntimeError, PDF_E_DAMAGED_DATA,
                      std::string("Damaged document data: ") + e.what()};
    } catch (const std::bad_alloc&) {
        error = Error{PDF_RuntimeError, PDF_E_OUT_OF_MEMORY, "Out of memory"};
    } catch (const std::exception& e) {
        // qpdf reports some damage as runtime_error or logic_error.
        error = Error{PDF_RuntimeError, PDF_E_DAMAGED_DATA,
                      std::string("Damaged document data: ") + e.what()};
    } catch (...) {
        error = Error{PDF_RuntimeError, PDF_E_INTERNAL, "Unexpected failure"};
    }
    RecordError(p, api, error);
    if (p->log.IsOpen()) {
        std::string arguments;
        try {
            arguments = describe();
        } catch (...) {
        }
        LogCall(p, api, arguments,
                "error " + std::to_string(error.number) + ": " + p->errmsg);
    }
    if (!(mayReturn && p->returnPolicy)) CallHandler(p);
    return failValue;
}

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_API_CALL_H
