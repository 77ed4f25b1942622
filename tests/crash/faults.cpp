// The faults are real: the sanitizers' own checks for null pointers and
// division by zero are switched off here so that the processor raises them,
// as it would in a production build.
#include "tests/crash/faults.h"

#include <climits>
#include <csignal>
#include <stdexcept>

#define QUILLON_REAL_FAULT \
    __attribute__((noinline, no_sanitize_address, no_sanitize_undefined))

namespace crashtest {

namespace {

// Opaque to the optimiser, so that no fault is folded away or turned into
// a trap at compile time.
int* volatile nullTarget = nullptr;
volatile int zero = 0;
volatile int numerator = 7;
volatile int sink = 0;
volatile int depthLimit = INT_MAX;

[[noreturn]] QUILLON_REAL_FAULT void Throw() {
    throw std::runtime_error("nothing catches this");
}

}  // namespace

QUILLON_REAL_FAULT void WriteThroughNull() { *nullTarget = 1; }

QUILLON_REAL_FAULT int Descend(volatile char* caller, int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (caller != nullptr) frame[1] = caller[0];
    if (depth >= depthLimit) return frame[1];
    // Not a tail call: the frame must stay alive across the call.
    return Descend(frame, depth + 1) + frame[1];
}

void OverflowStack() { sink = Descend(nullptr, 0); }

QUILLON_REAL_FAULT void DivideByZero() { sink = numerator / zero; }

QUILLON_REAL_FAULT void ExecuteIllegalInstruction() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_trap();  // ud2
#else
    std::raise(SIGILL);
#endif
}

void ThrowPastNoexcept() noexcept { Throw(); }

}  // namespace crashtest
