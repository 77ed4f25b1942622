// crash_records.h - the records a crash filter receives: the exception
// code and flags and the registers at the fault.
//
// Windows: the system's own EXCEPTION_POINTERS, EXCEPTION_RECORD and the
// x86 CONTEXT (<windows.h>). POSIX: look-alike records of the same names,
// filled from the signal that reported the fault, so that the code that
// reads them is the same on both systems. Only that code includes this
// header; the rest names the filter through crash_filter.h.
#ifndef QUILLON_PLATFORM_CRASH_RECORDS_H
#define QUILLON_PLATFORM_CRASH_RECORDS_H

#include "platform/crash_filter.h"

#ifdef _WIN32

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef NOGDI
#define NOGDI
#endif
#include <windows.h>

#include <type_traits>

static_assert(std::is_same<platform::FilterDisposition, LONG>::value,
              "the filter's disposition is the system's LONG");

#ifdef _WIN64
namespace platform {
// The 32-bit x86 registers under their x86 names: the low 32 bits of the
// x86-64 machine's.
struct X86Registers {
    DWORD SegGs, SegFs, SegEs, SegDs, Edi, Esi, Ebx, Edx, Ecx, Eax, Ebp, Eip,
        SegCs, EFlags, Esp, SegSs;
};
inline X86Registers X86RegistersOf(const CONTEXT& c) {
    const auto low = [](DWORD64 value) { return static_cast<DWORD>(value); };
    return {c.SegGs,      c.SegFs,      c.SegEs,      c.SegDs,
            low(c.Rdi),   low(c.Rsi),   low(c.Rbx),   low(c.Rdx),
            low(c.Rcx),   low(c.Rax),   low(c.Rbp),   low(c.Rip),
            c.SegCs,      c.EFlags,     low(c.Rsp),   c.SegSs};
}
}  // namespace platform
#define QUILLON_X86_CONTEXT_IS_SYSTEMS 0
#else
#define QUILLON_X86_CONTEXT_IS_SYSTEMS 1
#endif

#else  // POSIX

#include <cstdint>

// Exception codes as the Windows records carry them.
constexpr std::uint32_t EXCEPTION_ACCESS_VIOLATION = 0xC0000005u;
constexpr std::uint32_t EXCEPTION_STACK_OVERFLOW = 0xC00000FDu;
constexpr std::uint32_t EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094u;
constexpr std::uint32_t EXCEPTION_INT_OVERFLOW = 0xC0000095u;
constexpr std::uint32_t EXCEPTION_FLT_DIVIDE_BY_ZERO = 0xC000008Eu;
constexpr std::uint32_t EXCEPTION_FLT_INEXACT_RESULT = 0xC000008Fu;
constexpr std::uint32_t EXCEPTION_FLT_INVALID_OPERATION = 0xC0000090u;
constexpr std::uint32_t EXCEPTION_FLT_OVERFLOW = 0xC0000091u;
constexpr std::uint32_t EXCEPTION_FLT_UNDERFLOW = 0xC0000093u;
constexpr std::uint32_t EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001Du;
constexpr std::uint32_t STATUS_STACK_BUFFER_OVERRUN = 0xC0000409u;
// The code of a C++ exception that nothing catches.
constexpr std::uint32_t EXCEPTION_CPLUSPLUS = 0xE06D7363u;

// ExceptionFlags: the fault cannot be resumed (an abort, a C++ exception).
constexpr std::uint32_t EXCEPTION_NONCONTINUABLE = 0x1u;

// What a filter returns; the POSIX layer treats every returned value as
// "not handled" (see SetUnhandledExceptionFilter below).
constexpr std::int32_t EXCEPTION_EXECUTE_HANDLER = 1;
constexpr std::int32_t EXCEPTION_CONTINUE_SEARCH = 0;
constexpr std::int32_t EXCEPTION_CONTINUE_EXECUTION = -1;

struct EXCEPTION_RECORD {
    std::uint32_t ExceptionCode;
    std::uint32_t ExceptionFlags;
};

// The 32-bit x86 registers; on x86-64 the low 32 bits of the machine's,
// zero where the machine has none (DS, ES; FS and GS as the kernel leaves
// them).
struct CONTEXT {
    std::uint32_t SegGs;
    std::uint32_t SegFs;
    std::uint32_t SegEs;
    std::uint32_t SegDs;
    std::uint32_t Edi;
    std::uint32_t Esi;
    std::uint32_t Ebx;
    std::uint32_t Edx;
    std::uint32_t Ecx;
    std::uint32_t Eax;
    std::uint32_t Ebp;
    std::uint32_t Eip;
    std::uint32_t SegCs;
    std::uint32_t EFlags;
    std::uint32_t Esp;
    std::uint32_t SegSs;
};

struct EXCEPTION_POINTERS {
    EXCEPTION_RECORD* ExceptionRecord;
    CONTEXT* ContextRecord;
};

#define QUILLON_X86_CONTEXT_IS_SYSTEMS 1

#endif

#if QUILLON_X86_CONTEXT_IS_SYSTEMS
namespace platform {
// The 32-bit x86 registers under their x86 names: the context itself.
using X86Registers = CONTEXT;
inline const X86Registers& X86RegistersOf(const CONTEXT& c) { return c; }
}  // namespace platform
#endif

#endif  // QUILLON_PLATFORM_CRASH_RECORDS_H
