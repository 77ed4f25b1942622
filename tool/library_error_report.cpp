#include "tool/library_error_report.h"

#include <cstdio>

#include "pdflib/pdflib.h"
#include "pdflib_binding/kal_pdflib.h"
#include "pdflib_binding/kal_pdflib_exception.h"
#include "tool/quillon.h"

namespace {

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

void PrintLibraryError(const KalPDFlibException& error) {
    // The full 32-bit pattern: -1 prints as ffffffff.
    const unsigned int code = static_cast<unsigned int>(error.code);
    PDF* object =
        currentLibrary != nullptr ? currentLibrary->GetHandle() : nullptr;
    if (object == nullptr) {
        std::printf("ERROR: 0x%04x\n", code);
        return;
    }
    // Each text stays the library's until the next call of the same
    // function, so all three can be read before printing.
    const char* message = OrEmpty(PDF_get_errmsg(object));
    const char* function = OrEmpty(PDF_get_apiname(object));
    const int number = PDF_get_errnum(object);
    // Bounded by the buffer, should a writer ever leave it unterminated.
    std::printf("ERROR: (0x%04x) %.*s\n[%d] %s: %s\n", code,
                static_cast<int>(kLastKeySize - 1), lastKey, number, function,
                message);
}
