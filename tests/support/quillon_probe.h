// quillon_probe.h - a Quillon whose settings and lists a test can reach.
#ifndef QUILLON_TESTS_BINDING_QUILLON_PROBE_H
#define QUILLON_TESTS_BINDING_QUILLON_PROBE_H

#include <string>
#include <vector>

#include "foundation/kal_allocator.h"
#include "tool/quillon.h"

class QuillonProbe : public Quillon {
public:
    QuillonProbe() : Quillon(0, nullptr) {}

    void SetKeyFile(const std::string& path) {
        KalAllocator::CopyBounded(keyFile, path.c_str(), sizeof keyFile);
    }
    void SetModuleDirectory(const std::string& path, bool known = true) {
        KalAllocator::CopyBounded(moduleDirectory, path.c_str(),
                                  sizeof moduleDirectory);
        moduleDirectoryKnown = known;
    }
    void SetFlags(std::uint16_t flags) { displayFlags = flags; }

    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        for (std::uint16_t i = 0; i < keyCount; ++i) keys.push_back(keyList[i]);
        return keys;
    }
    std::uint16_t KeyCount() const { return keyCount; }
    bool HoldsKeyList() const { return keyList != nullptr; }
    bool HoldsLibrary() const { return library != nullptr; }
};

#endif  // QUILLON_TESTS_BINDING_QUILLON_PROBE_H
