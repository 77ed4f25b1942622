// The C interface to the warnings about damaged documents. Like the error
// record, these only read what the object holds and never raise.
#include <climits>
#include <string>

#include "pdflib/api_call.h"
#include "pdflib/library.h"
#include "pdflib/pdflib.h"

extern "C" {

int PDF_get_warning_count(PDF* p) {
    if (p == nullptr) return 0;
    const std::size_t count = p->warnings.Count();
    const int result = count > static_cast<std::size_t>(INT_MAX)
                           ? INT_MAX
                           : static_cast<int>(count);
    if (p->log.IsOpen()) {
        pdflib::LogCall(p, "PDF_get_warning_count", "", std::to_string(result));
    }
    return result;
}

const char* PDF_get_warning(PDF* p, int index, const char** object,
                            long long* offset) {
    if (object != nullptr) *object = "";
    if (offset != nullptr) *offset = -1;
    if (p == nullptr || index < 0) return nullptr;
    const pdflib::Warning* warning =
        p->warnings.At(static_cast<std::size_t>(index));
    if (warning == nullptr) return nullptr;
    try {
        p->warningObject = warning->object;
        p->warningMessage = warning->message;
    } catch (...) {
        return nullptr;
    }
    if (object != nullptr) *object = p->warningObject.c_str();
    if (offset != nullptr) *offset = warning->offset;
    return p->warningMessage.c_str();
}

}  // extern "C"
