// quillon_probe.h - a Quillon whose settings, key list and walk state a
// test (or the walk comparison of the fuzzers) can set and read.
#ifndef QUILLON_TESTS_SUPPORT_QUILLON_PROBE_H
#define QUILLON_TESTS_SUPPORT_QUILLON_PROBE_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/kal_allocator.h"
#include "tool/quillon.h"

class QuillonProbe : public Quillon {
public:
    // The walk budget of a probe made without a command line: its own, so
    // that no test sees the queries that size it from the document.
    static constexpr std::uint64_t kTestBudget = 20000000;

    QuillonProbe() : Quillon(1, kArguments) { dumpBudget = kTestBudget; }
    // A command line as the tool gets it; settings as the tool makes them.
    QuillonProbe(std::int32_t count, const char* const* vector)
        : Quillon(count, vector) {}
    QuillonProbe(const QuillonProbe&) = delete;
    QuillonProbe& operator=(const QuillonProbe&) = delete;
    // A key list set by SetKeys belongs to the probe, not to CloseLibrary.
    ~QuillonProbe() override {
        if (!borrowedKeys_) return;
        keyList = nullptr;
        keyCount = 0;
    }

    void SetKeyFile(const std::string& path) {
        KalAllocator::CopyBounded(keyFile, path.c_str(), sizeof keyFile);
    }
    void SetModuleDirectory(const std::string& path, bool known = true) {
        KalAllocator::CopyBounded(moduleDirectory, path.c_str(),
                                  sizeof moduleDirectory);
        moduleDirectoryKnown = known;
    }
    void SetDocument(const char* name) {
        std::snprintf(pdfName, sizeof pdfName, "%s", name);
    }
    void SetFlags(std::uint16_t flags) { displayFlags = flags; }
    void SetDumpLimit(std::uint16_t limit) { dumpLimit = limit; }
    // 0 leaves the budget to be sized from the document.
    void SetBudget(std::uint64_t budget) { dumpBudget = budget; }
    // Every key of the list under every dictionary, stream, name and
    // string, as SHOW_UNDEFINED asks.
    void SetAskEveryKey(bool every) { askEveryKey = every; }
    // Whether shared objects print their recorded lines again.
    void SetPrintAgain(bool again) { printAgain = again; }
    void SetMostCopied(std::size_t bytes) { mostCopiedIntoRecord = bytes; }
    std::uint64_t Examined() const { return dumpExamined; }
    std::uint64_t PrintedAgain() const { return printedAgainCount; }

    // The key list in place of one LoadKeys would read.
    void SetKeys(const std::vector<std::string>& keys) {
        keys_ = keys;
        pointers_.clear();
        for (std::string& key : keys_) pointers_.push_back(&key[0]);
        keyList = pointers_.empty() ? nullptr : pointers_.data();
        keyCount = static_cast<std::uint16_t>(pointers_.size());
        borrowedKeys_ = true;
        KeyListChanged();
    }
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        for (std::uint16_t i = 0; i < keyCount; ++i) keys.push_back(keyList[i]);
        return keys;
    }
    std::uint16_t KeyCount() const { return keyCount; }
    bool HoldsKeyList() const { return keyList != nullptr; }
    bool HoldsLibrary() const { return library != nullptr; }
    bool WalkCut() const { return walkCut || decodeCut; }

private:
    static constexpr const char* kArguments[] = {"quillon"};
    std::vector<std::string> keys_;
    std::vector<char*> pointers_;
    bool borrowedKeys_ = false;
};

#endif  // QUILLON_TESTS_SUPPORT_QUILLON_PROBE_H
