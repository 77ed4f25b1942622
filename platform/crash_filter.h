// crash_filter.h - the process-wide filter for a fault or an exception that
// no handler catches.
//
// The filter receives the records of the fault as an EXCEPTION_POINTERS
// pointer, declared here only: the code that reads the records includes
// crash_records.h (on Windows the system's <windows.h>), so that every
// other file that names the filter stays free of them.
#ifndef QUILLON_PLATFORM_CRASH_FILTER_H
#define QUILLON_PLATFORM_CRASH_FILTER_H

#include <cstdint>

#ifdef _WIN32

// Declared as <windows.h> declares it.
struct _EXCEPTION_POINTERS;
typedef struct _EXCEPTION_POINTERS EXCEPTION_POINTERS;

// The filter's calling convention: the system calls it as WINAPI.
#define QUILLON_FILTER_CALL __stdcall

namespace platform {
using FilterDisposition = long;  // the system's LONG
}  // namespace platform

#else  // POSIX

struct EXCEPTION_POINTERS;

#define QUILLON_FILTER_CALL

namespace platform {
using FilterDisposition = std::int32_t;
}  // namespace platform

#endif

namespace platform {

using UnhandledExceptionFilter =
    FilterDisposition(QUILLON_FILTER_CALL*)(EXCEPTION_POINTERS* info);

// Installs `filter` as the process's one unhandled-exception filter,
// replacing (not chaining) whatever was installed; null withdraws it and
// the system's default handling applies again.
//
// POSIX: installing sets handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and
// SIGABRT that run on an alternate signal stack (so that a stack overflow
// still reaches the filter) and a terminate handler for a C++ exception
// that nothing catches. The handlers stay armed while the filter runs, so
// a second fault inside it reaches the filter again. When the filter
// returns, whatever it returns, the fault gets the system's default
// handling. Withdrawing restores the default signal dispositions, the
// previous alternate stack and the previous terminate handler.
//
// Windows: the system call itself; a C++ exception that nothing catches
// is raised as the system exception 0xE06D7363 so that it reaches the
// filter as it does in a Visual C++ program.
void SetUnhandledExceptionFilter(UnhandledExceptionFilter filter);

}  // namespace platform

#endif  // QUILLON_PLATFORM_CRASH_FILTER_H
