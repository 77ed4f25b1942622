// Real faults reach the registered filter with records filled from the
// signal: the exception code, the flags and the registers of the faulting
// instruction.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/kal_unhandled_exception_filter.h"
#include "platform/crash_records.h"
#include "tests/crash/faults.h"

namespace {

constexpr int kRecordedStatus = 7;

// The function the fault happens in, or null when the fault is raised by
// the runtime (an abort, an exception) rather than by an instruction.
const void* faultingFunction = nullptr;

std::uint32_t Low32(const void* address) {
    return static_cast<std::uint32_t>(
        reinterpret_cast<std::uintptr_t>(address));
}

// Writes the report and a verdict on the instruction pointer to standard
// error, where the death test reads it, and ends the process.
class RecordingFilter : public KalUnhandledExceptionFilter {
public:
    platform::FilterDisposition OnException(EXCEPTION_POINTERS* info) override {
        char report[kReportSize];
        std::fputs(FormatReport(report, info), stderr);
        if (faultingFunction != nullptr) {
            // The instruction pointer lies a little past the entry of the
            // function that faulted.
            const std::uint32_t offset =
                info->ContextRecord->Eip - Low32(faultingFunction);
            std::fprintf(stderr, "eip %s\n",
                         offset < 4096 ? "in function" : "elsewhere");
        }
        std::fflush(stderr);
        std::_Exit(kRecordedStatus);
    }
};

// Hands the fault back to the system.
class DecliningFilter : public KalUnhandledExceptionFilter {
public:
    platform::FilterDisposition OnException(EXCEPTION_POINTERS*) override {
        std::fputs("declined\n", stderr);
        return EXCEPTION_CONTINUE_SEARCH;
    }
};

void RaiseBusError() { std::raise(SIGBUS); }
void Abort() { std::abort(); }

struct FaultCase {
    const char* name;
    void (*trigger)();
    const void* faultingFunction;
    const char* expected;  // regular expression for standard error
};

#if defined(__x86_64__)
// User code and stack segments of x86-64 Linux.
#define SEGMENTS " address=0033:.*SS=002b"
#else
#define SEGMENTS ""
#endif

const FaultCase kFaults[] = {
    {"null-pointer write", crashtest::WriteThroughNull,
     reinterpret_cast<const void*>(&crashtest::WriteThroughNull),
     "code=c0000005 flag=00000000" SEGMENTS ".*eip in function"},
    {"stack overflow", crashtest::OverflowStack,
     reinterpret_cast<const void*>(&crashtest::Descend),
     "code=c00000fd flag=00000000" SEGMENTS ".*eip in function"},
    {"division by zero", crashtest::DivideByZero,
     reinterpret_cast<const void*>(&crashtest::DivideByZero),
     "code=c0000094 flag=00000000" SEGMENTS ".*eip in function"},
    {"illegal instruction", crashtest::ExecuteIllegalInstruction,
     reinterpret_cast<const void*>(&crashtest::ExecuteIllegalInstruction),
     "code=c000001d flag=00000000"},
    {"bus error", RaiseBusError, nullptr, "code=c0000005 flag=00000000"},
    {"abort", Abort, nullptr, "code=c0000409 flag=00000001"},
    {"uncaught exception", crashtest::ThrowPastNoexcept, nullptr,
     "code=e06d7363 flag=00000001"},
};

TEST(FaultRecordsDeathTest, EachFaultReachesTheFilterWithItsCode) {
    for (const FaultCase& fault : kFaults) {
        SCOPED_TRACE(fault.name);
        EXPECT_EXIT(
            {
                RecordingFilter filter;
                faultingFunction = fault.faultingFunction;
                fault.trigger();
            },
            ::testing::ExitedWithCode(kRecordedStatus), fault.expected);
    }
}

TEST(FaultRecordsDeathTest, ADeclinedFaultGetsTheSystemsHandling) {
    EXPECT_EXIT(
        {
            DecliningFilter filter;
            crashtest::WriteThroughNull();
        },
        ::testing::KilledBySignal(SIGSEGV), "^declined\n$");
    // The runtime's own account of the exception, then the abort, which
    // does not come back to the filter.
    EXPECT_EXIT(
        {
            DecliningFilter filter;
            crashtest::ThrowPastNoexcept();
        },
        ::testing::KilledBySignal(SIGABRT),
        "^declined\nterminate called after throwing an instance of "
        "'std::runtime_error'");
}

TEST(FaultRecordsDeathTest, WithdrawnFilterSeesNoFault) {
    EXPECT_EXIT(
        {
            { RecordingFilter filter; }
            crashtest::WriteThroughNull();
        },
        ::testing::KilledBySignal(SIGSEGV), "^$");
}

}  // namespace
