#include "tool/library_error_report.h"

#include <cstdio>

#include "pdflib/pdflib.h"
#include "pdflib_binding/kal_pdflib.h"
#include "pdflib_binding/kal_pdflib_exception.h"
#include "tool/quillon.h"
#include "tool/report_writer.h"
#include "tool/text_report_writer.h"

namespace {

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

void PrintLibraryError(const KalPDFlibException& error, ReportWriter& writer) {
    // The full 32-bit pattern: -1 prints as ffffffff.
    const unsigned int code = static_cast<unsigned int>(error.code);
    PDF* object =
        currentLibrary != nullptr ? currentLibrary->GetHandle() : nullptr;
    if (object == nullptr) {
        writer.LibraryErrorCode(code);
        return;
    }
    // Each text stays the library's until the next call of the same
    // function, so all three can be read before printing.
    const char* message = OrEmpty(PDF_get_errmsg(object));
    const char* function = OrEmpty(PDF_get_apiname(object));
    const int number = PDF_get_errnum(object);
    // The writer reads lastKey bounded by its buffer, should the dumper
    // ever leave it unterminated.
    writer.LibraryError(code, lastKey, number, function, message);
}

void PrintLibraryError(const KalPDFlibException& error) {
    TextReportWriter writer;
    PrintLibraryError(error, writer);
}
