// faults.h - real faults for the death tests, each in a function of its
// own so that a test can tell whether the reported instruction pointer lies
// inside it.
#ifndef QUILLON_TESTS_CRASH_FAULTS_H
#define QUILLON_TESTS_CRASH_FAULTS_H

namespace crashtest {

// Stores through a null pointer.
void WriteThroughNull();
// Recurses until the stack runs out, as a walk through a cyclic or very
// deep structure would.
void OverflowStack();
// The function whose frames fill the stack in OverflowStack.
int Descend(volatile char* caller, int depth);
// Divides an integer by zero.
void DivideByZero();
// Executes an instruction the processor rejects.
void ExecuteIllegalInstruction();
// Lets a C++ exception escape where nothing can catch it.
void ThrowPastNoexcept() noexcept;

}  // namespace crashtest

#endif  // QUILLON_TESTS_CRASH_FAULTS_H
