// test_documents.h - what the library tests share: fixture paths, a
// library object whose handler throws, and documents made with qpdf.
#ifndef QUILLON_TESTS_PDFLIB_TEST_DOCUMENTS_H
#define QUILLON_TESTS_PDFLIB_TEST_DOCUMENTS_H

#include <stdexcept>
#include <string>

#include "pdflib/pdflib.h"
#include "tests/support/fixture.h"

namespace pdflibtest {

using testsupport::Fixture;

// A fresh scratch file path under the test's working directory.
std::string ScratchPath(const std::string& name);
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// What the throwing handler throws.
struct LibraryError : std::runtime_error {
    LibraryError(int t, const char* m) : std::runtime_error(m), type(t) {}
    int type;
};
void ThrowingHandler(PDF* p, int type, const char* message);

// A library object with the throwing handler, deleted at scope end.
class Library {
public:
    Library();
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    PDF* get() const { return p_; }
    operator PDF*() const { return p_; }

    int Open(const std::string& file, const std::string& optlist = "");
    int Type(int doc, const std::string& path);
    double Number(int doc, const std::string& path);
    std::string String(int doc, const std::string& path);
    std::string Stream(int doc, const std::string& path);

private:
    PDF* p_;
};

// A one-page PDF written by qpdf, its page content `content` compressed
// with Flate, encrypted when `encryption` is one of "R2", "R3", "R4",
// "R6" (user password `user`, owner password "owner").
std::string MakeDocument(const std::string& path, const std::string& content,
                         const std::string& encryption = "",
                         const std::string& user = "user");

}  // namespace pdflibtest

#endif  // QUILLON_TESTS_PDFLIB_TEST_DOCUMENTS_H
