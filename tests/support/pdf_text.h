// pdf_text.h - small PDF files made in a test, for the cases that a stored
// fixture would make large (deep nesting, long names) or that need bytes a
// hand-written fixture cannot hold (a binary cross-reference stream).
#ifndef QUILLON_TESTS_PDF_TEXT_H
#define QUILLON_TESTS_PDF_TEXT_H

#include <string>
#include <vector>

namespace testsupport {

// A PDF whose object N is objects[N - 1] ("<< ... >>", or a stream with its
// "stream ... endstream"), with a cross-reference table and a trailer that
// names object 1 as /Root. An empty entry leaves its number unused.
std::string PdfFromObjects(const std::vector<std::string>& objects);

// Copies the executable `program` and the key list beside it into `folder`
// (made when missing) and returns the copy's path: a run of the copy keeps
// its log, quillon.log beside it, to itself.
std::string CopyProgram(const std::string& program, const std::string& folder);

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& data);

}  // namespace testsupport

#endif  // QUILLON_TESTS_PDF_TEXT_H
