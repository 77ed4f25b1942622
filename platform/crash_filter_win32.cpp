// The unhandled-exception filter on Windows: the system's own, plus a
// terminate handler that turns a C++ exception nothing catches into the
// system exception a Visual C++ program would raise, so that it reaches
// the filter too.
#include "platform/crash_records.h"

#include <cstdlib>
#include <exception>

namespace platform {

namespace {

// The code a Visual C++ throw raises ("msc" in its low three bytes).
constexpr DWORD kCplusplusException = 0xE06D7363u;

bool terminateInstalled = false;
std::terminate_handler previousTerminate = nullptr;

[[noreturn]] void OnTerminate() {
    // No handler is registered for it, so it goes to the top-level filter.
    RaiseException(kCplusplusException, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    // The filter let it go: the previous handler's account and the abort.
    if (previousTerminate != nullptr) previousTerminate();
    std::abort();
}

}  // namespace

void SetUnhandledExceptionFilter(UnhandledExceptionFilter filter) {
    ::SetUnhandledExceptionFilter(filter);
    if (filter != nullptr) {
        if (!terminateInstalled) {
            previousTerminate = std::set_terminate(OnTerminate);
            terminateInstalled = true;
        }
    } else if (terminateInstalled) {
        std::set_terminate(previousTerminate);
        previousTerminate = nullptr;
        terminateInstalled = false;
    }
}

}  // namespace platform
