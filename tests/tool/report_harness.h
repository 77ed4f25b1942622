// report_harness.h - a Quillon whose settings the tests set directly, and a
// fake document opened through the binding, with the printed output
// captured.
#ifndef QUILLON_TESTS_REPORT_REPORT_HARNESS_H
#define QUILLON_TESTS_REPORT_REPORT_HARNESS_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pdflib_binding/kal_pdflib.h"
#include "pdflib_binding/kal_pdflib_pdi.h"
#include "tests/report/fake_document.h"
#include "tool/quillon.h"

namespace reporttest {

class TestQuillon : public Quillon {
public:
    // A budget of its own, so that no test sees the queries that size it
    // from the document.
    TestQuillon() : Quillon(1, kArguments) { dumpBudget = 20000000; }
    // The key list belongs to the test, not to CloseLibrary.
    ~TestQuillon() override {
        keyList = nullptr;
        keyCount = 0;
    }

    void SetKeys(const std::vector<std::string>& keys) {
        keys_ = keys;
        pointers_.clear();
        for (std::string& key : keys_) pointers_.push_back(&key[0]);
        keyList = pointers_.empty() ? nullptr : pointers_.data();
        keyCount = static_cast<std::uint16_t>(pointers_.size());
        KeyListChanged();
    }
    // Every key of the list under every dictionary, stream, name and
    // string, as SHOW_UNDEFINED asks.
    void SetAskEveryKey(bool every) { askEveryKey = every; }
    void SetFlags(std::uint16_t flags) { displayFlags = flags; }
    void SetDumpLimit(std::uint16_t limit) { dumpLimit = limit; }
    void SetBudget(std::uint64_t budget) { dumpBudget = budget; }
    bool WalkCut() const { return walkCut; }
    void SetDocument(const char* name) {
        std::snprintf(pdfName, sizeof pdfName, "%s", name);
    }

private:
    static constexpr const char* kArguments[] = {"quillon"};
    std::vector<std::string> keys_;
    std::vector<char*> pointers_;
};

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
    explicit OpenFake(fake::Document& document) {
        fake::Install(&document);
        library_ = std::make_unique<KalPDFlib>();
        pdi_ = std::make_unique<KalPDFlibPdi>("fake.pdf", "");
    }
    ~OpenFake() {
        pdi_.reset();
        library_.reset();
        fake::Install(nullptr);
    }
    KalPDFlibPdi& pdi() { return *pdi_; }

private:
    std::unique_ptr<KalPDFlib> library_;
    std::unique_ptr<KalPDFlibPdi> pdi_;
};

// Dumps `path` and returns the output; `result` receives DumpObject's.
inline std::string Dump(TestQuillon& quillon, fake::Document& document,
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

#endif  // QUILLON_TESTS_REPORT_REPORT_HARNESS_H
