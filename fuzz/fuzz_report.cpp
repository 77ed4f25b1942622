// Fuzz target for the whole report: the input is written to a file, opened
// through the library and walked as the tool walks a document (default key
// list), with standard output thrown away. An error of the library or of
// the tool is an ordinary outcome; a crash, a sanitizer report, a leak or
// a hang is a finding.
#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/kal_exception.h"
#include "fuzz/fuzz_support.h"
#include "pdflib_binding/kal_pdflib_exception.h"
#include "platform/crash_filter.h"
#include "tool/quillon.h"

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
// end would otherwise take the tool's full budget (some 20 seconds) per
// input; a smaller one still reaches every kind of object.
constexpr std::uint32_t kFuzzDumpBudget = 100000;

class FuzzedQuillon : public Quillon {
public:
    FuzzedQuillon(std::int32_t count, const char* const* vector)
        : Quillon(count, vector) {
        dumpBudget = kFuzzDumpBudget;
    }
};

void DiscardStandardOutput() {
    static const bool discarded =
        std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)discarded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
    DiscardStandardOutput();
    const std::string& path = fuzzsupport::WriteScratchFile(data, size);
    const std::string document = "-f=" + path;
    const std::string keys = std::string("-k=") + QUILLON_DEFAULT_KEY_LIST;
    const char* const arguments[] = {"quillon", document.c_str(), keys.c_str()};

    FuzzedQuillon application(3, arguments);
    // Construction installed the tool's crash hook; withdrawn, so that a
    // fault or an exception nothing catches gets the default handling,
    // which the sanitizer and libFuzzer report.
    platform::SetUnhandledExceptionFilter(nullptr);
    application.ParseArguments();
    try {
        application.LoadKeys();
        application.OpenLibrary();
        application.Report();
        application.CloseLibrary();
    } catch (KalPDFlibException&) {
    } catch (KalException&) {
    }
    return 0;
}
