// report_harness.h - an in-memory document of the test double opened
// through the binding, and the printed output captured, for the tests of
// the report (QuillonProbe sets the settings).
#ifndef QUILLON_TESTS_TOOL_REPORT_HARNESS_H
#define QUILLON_TESTS_TOOL_REPORT_HARNESS_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pdflib_binding/kal_pdflib.h"
#include "pdflib_binding/kal_pdflib_pdi.h"
#include "tests/support/fake_pdflib.h"
#include "tests/support/quillon_probe.h"
#include "tool/quillon.h"

namespace reporttest {

// Runs `action` with standard output captured and returns what it printed.
inline std::string Captured(const std::function<void()>& action) {
    testing::internal::CaptureStdout();
    try {
        action();
    } catch (...) {
        std::fflush(stdout);
        testing::internal::GetCapturedStdout();
        throw;
    }
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// A library instance and the installed fake document, opened.
class OpenFake {
public:
    explicit OpenFake(fakepdf::Document& document) {
        fakepdf::Reset();
        fakepdf::Install(&document);
        library_ = std::make_unique<KalPDFlib>();
        // As the tool sets it: text that does not convert is no text.
        library_->SetOption("errorpolicy", "return");
        pdi_ = std::make_unique<KalPDFlibPdi>("fake.pdf", "");
    }
    ~OpenFake() {
        pdi_.reset();
        library_.reset();
        fakepdf::Install(nullptr);
    }
    KalPDFlibPdi& pdi() { return *pdi_; }

private:
    std::unique_ptr<KalPDFlib> library_;
    std::unique_ptr<KalPDFlibPdi> pdi_;
};

// Dumps `path` and returns the output; `result` receives DumpObject's.
inline std::string Dump(QuillonProbe& quillon, fakepdf::Document& document,
                        const std::string& path, bool* result = nullptr) {
    OpenFake open(document);
    bool dumped = false;
    std::string out = Captured(
        [&] { dumped = quillon.DumpObject(open.pdi(), path.c_str()); });
    if (result != nullptr) *result = dumped;
    return out;
}

inline std::size_t CountLines(const std::string& text) {
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    return lines;
}

}  // namespace reporttest

#endif  // QUILLON_TESTS_TOOL_REPORT_HARNESS_H
