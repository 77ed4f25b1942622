// The unhandled-exception filter on POSIX: signal handlers for the faults
// and a terminate handler for a C++ exception that nothing catches, both
// turning what happened into the Windows-style records the filter reads.
#include "platform/crash_records.h"

#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

namespace platform {

namespace {

const int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Room for the filter's printing and for the runtime's exit processing
// (which, in a sanitizer build, includes the leak check). The mapping is
// made once and kept for the life of the process; untouched pages cost
// nothing.
constexpr std::size_t kAlternateStackSize = 1024 * 1024;

// A fault this close to the stack pointer, on either side, is taken for a
// stack overflow: the push or the frame store that ran into the guard
// area below the stack. Ordinary bad pointers land far from it.
constexpr std::uintptr_t kStackOverflowReach = 64 * 1024;

// Set by the kernel (Linux 4.8 and later) when the saved context holds SS.
constexpr unsigned long kContextHasSs = 0x2;

// Read by the handlers, written only while no fault is being handled.
UnhandledExceptionFilter installedFilter = nullptr;

void* alternateStack = nullptr;
bool alternateStackInstalled = false;
stack_t previousAlternateStack;

bool terminateInstalled = false;
std::terminate_handler previousTerminate = nullptr;

std::uint32_t Low32(unsigned long long value) {
    return static_cast<std::uint32_t>(value & 0xFFFFFFFFu);
}

void FillContext(CONTEXT& context, const ucontext_t& machine) {
#if defined(__x86_64__)
    const greg_t* r = machine.uc_mcontext.gregs;
    context.Eax = Low32(static_cast<unsigned long long>(r[REG_RAX]));
    context.Ebx = Low32(static_cast<unsigned long long>(r[REG_RBX]));
    context.Ecx = Low32(static_cast<unsigned long long>(r[REG_RCX]));
    context.Edx = Low32(static_cast<unsigned long long>(r[REG_RDX]));
    context.Esi = Low32(static_cast<unsigned long long>(r[REG_RSI]));
    context.Edi = Low32(static_cast<unsigned long long>(r[REG_RDI]));
    context.Ebp = Low32(static_cast<unsigned long long>(r[REG_RBP]));
    context.Esp = Low32(static_cast<unsigned long long>(r[REG_RSP]));
    context.Eip = Low32(static_cast<unsigned long long>(r[REG_RIP]));
    context.EFlags = Low32(static_cast<unsigned long long>(r[REG_EFL]));
    // CS, GS, FS and (when flagged) SS share one slot, 16 bits each; x86-64
    // keeps no DS or ES.
    const auto segments = static_cast<unsigned long long>(r[REG_CSGSFS]);
    context.SegCs = static_cast<std::uint32_t>(segments & 0xFFFFu);
    context.SegGs = static_cast<std::uint32_t>((segments >> 16) & 0xFFFFu);
    context.SegFs = static_cast<std::uint32_t>((segments >> 32) & 0xFFFFu);
    if ((machine.uc_flags & kContextHasSs) != 0) {
        context.SegSs = static_cast<std::uint32_t>((segments >> 48) & 0xFFFFu);
    }
#elif defined(__i386__)
    const greg_t* r = machine.uc_mcontext.gregs;
    context.Eax = static_cast<std::uint32_t>(r[REG_EAX]);
    context.Ebx = static_cast<std::uint32_t>(r[REG_EBX]);
    context.Ecx = static_cast<std::uint32_t>(r[REG_ECX]);
    context.Edx = static_cast<std::uint32_t>(r[REG_EDX]);
    context.Esi = static_cast<std::uint32_t>(r[REG_ESI]);
    context.Edi = static_cast<std::uint32_t>(r[REG_EDI]);
    context.Ebp = static_cast<std::uint32_t>(r[REG_EBP]);
    context.Esp = static_cast<std::uint32_t>(r[REG_UESP]);
    context.Eip = static_cast<std::uint32_t>(r[REG_EIP]);
    context.EFlags = static_cast<std::uint32_t>(r[REG_EFL]);
    context.SegCs = static_cast<std::uint32_t>(r[REG_CS]) & 0xFFFFu;
    context.SegSs = static_cast<std::uint32_t>(r[REG_SS]) & 0xFFFFu;
    context.SegDs = static_cast<std::uint32_t>(r[REG_DS]) & 0xFFFFu;
    context.SegEs = static_cast<std::uint32_t>(r[REG_ES]) & 0xFFFFu;
    context.SegFs = static_cast<std::uint32_t>(r[REG_FS]) & 0xFFFFu;
    context.SegGs = static_cast<std::uint32_t>(r[REG_GS]) & 0xFFFFu;
#else
    // No x86 registers on this machine: the record stays zero.
    (void)context;
    (void)machine;
#endif
}

std::uintptr_t StackPointer(const ucontext_t& machine) {
#if defined(__x86_64__)
    return static_cast<std::uintptr_t>(machine.uc_mcontext.gregs[REG_RSP]);
#elif defined(__i386__)
    return static_cast<std::uintptr_t>(machine.uc_mcontext.gregs[REG_UESP]);
#else
    (void)machine;
    return 0;
#endif
}

bool IsStackOverflow(const siginfo_t& info, const ucontext_t& machine) {
    // A SIGSEGV that another process sent carries no fault address.
    if (info.si_code <= 0) return false;
    const std::uintptr_t sp = StackPointer(machine);
    const auto address = reinterpret_cast<std::uintptr_t>(info.si_addr);
    if (sp == 0) return false;
    return address + kStackOverflowReach >= sp &&
           address <= sp + kStackOverflowReach;
}

std::uint32_t FloatingPointCode(int code) {
    switch (code) {
        case FPE_INTDIV:
            return EXCEPTION_INT_DIVIDE_BY_ZERO;
        case FPE_INTOVF:
            return EXCEPTION_INT_OVERFLOW;
        case FPE_FLTDIV:
            return EXCEPTION_FLT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF:
            return EXCEPTION_FLT_OVERFLOW;
        case FPE_FLTUND:
            return EXCEPTION_FLT_UNDERFLOW;
        case FPE_FLTRES:
            return EXCEPTION_FLT_INEXACT_RESULT;
        default:
            return EXCEPTION_FLT_INVALID_OPERATION;
    }
}

void FillRecord(EXCEPTION_RECORD& record, int signalNumber,
                const siginfo_t& info, const ucontext_t& machine) {
    record.ExceptionFlags = 0;
    switch (signalNumber) {
        case SIGSEGV:
            record.ExceptionCode = IsStackOverflow(info, machine)
                                       ? EXCEPTION_STACK_OVERFLOW
                                       : EXCEPTION_ACCESS_VIOLATION;
            break;
        case SIGBUS:
            record.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
            break;
        case SIGFPE:
            record.ExceptionCode = FloatingPointCode(info.si_code);
            break;
        case SIGILL:
            record.ExceptionCode = EXCEPTION_ILLEGAL_INSTRUCTION;
            break;
        default:  // SIGABRT
            record.ExceptionCode = STATUS_STACK_BUFFER_OVERRUN;
            record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
            break;
    }
}

void SetDisposition(int signalNumber, void (*handler)(int, siginfo_t*, void*)) {
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    if (handler == nullptr) {
        action.sa_handler = SIG_DFL;
    } else {
        action.sa_sigaction = handler;
        // SA_NODEFER: a second fault inside the filter is delivered to it
        // again (and the filter decides), instead of the kernel killing the
        // process because the signal is blocked.
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    }
    sigaction(signalNumber, &action, nullptr);
}

// The filter returned: the default handling of the signal, which ends the
// process (with a core dump where the system keeps them).
void EndByDefault(int signalNumber) {
    SetDisposition(signalNumber, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signalNumber);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signalNumber);
    // Not reached: the default action of every one of these signals ends
    // the process. Should it not, the process still must not go on.
    _exit(128 + signalNumber);
}

void OnFaultSignal(int signalNumber, siginfo_t* info, void* context) {
    const UnhandledExceptionFilter filter = installedFilter;
    if (filter != nullptr && info != nullptr && context != nullptr) {
        const ucontext_t& machine = *static_cast<const ucontext_t*>(context);
        EXCEPTION_RECORD record = {};
        CONTEXT registers = {};
        FillRecord(record, signalNumber, *info, machine);
        FillContext(registers, machine);
        EXCEPTION_POINTERS pointers = {&record, &registers};
        filter(&pointers);
    }
    EndByDefault(signalNumber);
}

[[noreturn]] void OnTerminate() {
    const UnhandledExceptionFilter filter = installedFilter;
    if (filter != nullptr) {
        EXCEPTION_RECORD record = {};
        record.ExceptionCode = EXCEPTION_CPLUSPLUS;
        record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
        CONTEXT registers = {};
        ucontext_t machine;
        if (getcontext(&machine) == 0) FillContext(registers, machine);
        EXCEPTION_POINTERS pointers = {&record, &registers};
        filter(&pointers);
    }
    // The filter returned: the previous handler's account of the exception
    // and the abort, which must not come back to the filter.
    SetDisposition(SIGABRT, nullptr);
    if (previousTerminate != nullptr) previousTerminate();
    std::abort();
}

void InstallAlternateStack() {
    if (alternateStackInstalled) return;
    if (alternateStack == nullptr) {
        void* memory =
            mmap(nullptr, kAlternateStackSize, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        // Without an alternate stack every fault but a stack overflow still
        // reaches the filter.
        if (memory == MAP_FAILED) return;
        alternateStack = memory;
    }
    stack_t stack = {};
    stack.ss_sp = alternateStack;
    stack.ss_size = kAlternateStackSize;
    stack.ss_flags = 0;
    if (sigaltstack(&stack, &previousAlternateStack) == 0) {
        alternateStackInstalled = true;
    }
}

void RestoreAlternateStack() {
    if (!alternateStackInstalled) return;
    stack_t previous = previousAlternateStack;
    if ((previous.ss_flags & SS_DISABLE) != 0) {
        previous = {};
        previous.ss_flags = SS_DISABLE;
    } else {
        previous.ss_flags = 0;
    }
    if (sigaltstack(&previous, nullptr) == 0) alternateStackInstalled = false;
}

}  // namespace

void SetUnhandledExceptionFilter(UnhandledExceptionFilter filter) {
    if (filter != nullptr) {
        installedFilter = filter;
        InstallAlternateStack();
        for (int signalNumber : kFaultSignals) {
            SetDisposition(signalNumber, OnFaultSignal);
        }
        if (!terminateInstalled) {
            previousTerminate = std::set_terminate(OnTerminate);
            terminateInstalled = true;
        }
        return;
    }
    for (int signalNumber : kFaultSignals) {
        SetDisposition(signalNumber, nullptr);
    }
    RestoreAlternateStack();
    if (terminateInstalled) {
        std::set_terminate(previousTerminate);
        previousTerminate = nullptr;
        terminateInstalled = false;
    }
    installedFilter = nullptr;
}

}  // namespace platform
