// library_error_report.h - the report of an error of the PDF library: the
// code, the path being examined and the library's own account of it.
#ifndef QUILLON_TOOL_LIBRARY_ERROR_REPORT_H
#define QUILLON_TOOL_LIBRARY_ERROR_REPORT_H

class KalPDFlibException;
class ReportWriter;

// Prints to standard output, when the library instance still holds its
// library object, "ERROR: (0x%04x) %s\n[%d] %s: %s\n" with the code,
// lastKey, the error number, the failing function and the message;
// otherwise "ERROR: 0x%04x\n" with the code.
// Written through `writer` (the JSON writer puts it on standard error);
// without one, as text.
void PrintLibraryError(const KalPDFlibException& error, ReportWriter& writer);
void PrintLibraryError(const KalPDFlibException& error);

#endif  // QUILLON_TOOL_LIBRARY_ERROR_REPORT_H
