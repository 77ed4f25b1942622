// Fuzz target for the whole report: the input is written to a file, opened
// through the library and walked as the tool walks a document (default key
// list), twice: once asking each dictionary which keys it holds, once
// trying every key of the list. An error of the library or of the tool is
// an ordinary outcome; a crash, a sanitizer report, a leak, a hang or a
// difference between the two walks' output is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/page_tree_comparison.h"
#include "fuzz/walk_comparison.h"

#ifndef QUILLON_DEFAULT_KEY_LIST
#error "the build names the default key list (tool/pdf_key.txt)"
#endif

// The sanitizer keeps the fault signals to itself: the tool's crash hook
// installs handlers for them, and a fault must reach the sanitizer's
// report (with its stack), not the tool's one-line message.
extern "C" const char* __asan_default_options() {
    return "allow_user_segv_handler=0:handle_segv=2:handle_sigbus=2:"
           "handle_sigfpe=2:handle_sigill=2:handle_abort=2";
}

namespace {

// The walk budget of one input. A document whose paths multiply without
// end would otherwise take the tool's full budget per input; a smaller one
// still reaches every kind of object.
constexpr std::uint64_t kFuzzDumpBudget = 100000;

// FNV-1a of the input: picks the flag set an input is compared under, the
// same one each time the input is replayed.
std::uint32_t InputHash(const std::uint8_t* data, std::size_t size) {
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ data[i]) * 16777619u;
    }
    return hash;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
    const std::string& path = fuzzsupport::WriteScratchFile(data, size);
    const auto& flagSets = walkcomparison::FlagSets();
    const auto& flags = flagSets[InputHash(data, size) % flagSets.size()];
    // Both walks of the report, the one that asks each dictionary for its
    // keys and the one that tries every key of the list, must print the
    // same bytes; a difference stops the fuzzer on this input.
    const std::string difference = walkcomparison::Compare(
        path, QUILLON_DEFAULT_KEY_LIST, flags, kFuzzDumpBudget);
    if (!difference.empty()) {
        std::fprintf(stderr, "fuzz_report: %s\n", difference.c_str());
        std::abort();
    }
    const std::string pages = pagetreecomparison::Compare(path);
    if (!pages.empty()) {
        std::fprintf(stderr, "fuzz_report: %s\n", pages.c_str());
        std::abort();
    }
    return 0;
}
