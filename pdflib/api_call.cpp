/*
 * Stores a document's stream limit, capped at INT_MAX, keeps a failure in the error record, passes
 * that record to the error handler, and writes log lines, dropping any logging failure.
 */
#include "pdflib/api_call.h"

#include <climits>

namespace pdflib {

void SetStreamLimit(PDF* p, std::size_t bytes) {
    if (p != nullptr) p->streamLimit = bytes < INT_MAX ? bytes : INT_MAX;
}

void RecordError(PDF* p, const char* api, const Error& error) {
    try {
        p->errtype = error.type;
        p->errnum = error.number;
        p->apiname = api;
        p->errmsg = error.message;
    } catch (...) {
        // Copying the strings can throw; type and number are plain assignments, so the record
        // still shows what kind of failure occurred.
        p->errtype = error.type;
        p->errnum = error.number;
    }
}

void CallHandler(PDF* p) { p->handler(p, p->errtype, p->errmsg.c_str()); }

void LogCall(PDF* p, const char* api, const std::string& arguments,
             const std::string& result) {
    try {
        p->log.Write(std::string(api) + "(" + arguments + ") = " + result);
    } catch (...) {
    }
}

}  // namespace pdflib
