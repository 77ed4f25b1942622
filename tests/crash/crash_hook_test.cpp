// The crash hook of the tool: what a Quillon object prints when a fault or
// an exception reaches no handler, and that it ends the process with -1
// (status 255) whatever happens after.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/crash/faults.h"
#include "tool/messages.h"
#include "tool/quillon.h"

namespace {

// exit(-1): Windows keeps the whole value, POSIX its low 8 bits.
#ifdef _WIN32
constexpr int kHookStatus = -1;
#else
constexpr int kHookStatus = 255;
#endif

// The hook writes to standard output; death tests read standard error.
// Fully buffered, as output into a pipe or a file is, whatever the test's
// own standard output is.
void SendStandardOutputToStandardError() {
    std::fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
}

// A Quillon object set up as the run would leave it at the fault.
void RunIntoFault(bool debug, const char* key, void (*fault)()) {
    SendStandardOutputToStandardError();
    const char* argv[] = {"quillon", debug ? "-d" : "-e"};
    static Quillon* quillon = nullptr;  // lives until the process ends
    quillon = new Quillon(2, argv);
    quillon->ParseArguments();
    std::strcpy(lastKey, key);
    std::printf("report so far\n");  // buffered: the hook must not lose it
    fault();
}

std::string InternalErrorLine() {
    return std::string(messages::InternalError()) + "\n";
}

struct HookFault {
    const char* name;
    void (*trigger)();
};

const HookFault kHookFaults[] = {
    {"null-pointer write", crashtest::WriteThroughNull},
#ifndef _WIN32
    // Not yet on Windows: the filter runs on what is left of the
    // overflowed stack there, too little for the hook's output.
    {"stack overflow", crashtest::OverflowStack},
#endif
    {"division by zero", crashtest::DivideByZero},
    {"uncaught exception", crashtest::ThrowPastNoexcept},
};

TEST(CrashHookDeathTest, DebugNamesTheLastKeyThenTheMessage) {
    const std::string key = "pages[0]/Resources/Font/F1[dict]";
    for (const HookFault& fault : kHookFaults) {
        SCOPED_TRACE(fault.name);
        EXPECT_EXIT(RunIntoFault(true, key.c_str(), fault.trigger),
                    ::testing::ExitedWithCode(kHookStatus),
                    ::testing::Eq("report so far\nchecking... last key=" + key +
                                  "\n" + InternalErrorLine()));
    }
}

TEST(CrashHookDeathTest, WithoutDebugOnlyTheMessage) {
    for (const HookFault& fault : kHookFaults) {
        SCOPED_TRACE(fault.name);
        EXPECT_EXIT(RunIntoFault(false, "pages[0][dict]", fault.trigger),
                    ::testing::ExitedWithCode(kHookStatus),
                    ::testing::Eq("report so far\n" + InternalErrorLine()));
    }
}

TEST(CrashHookDeathTest, FaultBeforeAnyObjectShowsAnEmptyKey) {
    EXPECT_EXIT(RunIntoFault(true, "", crashtest::WriteThroughNull),
                ::testing::ExitedWithCode(kHookStatus),
                ::testing::Eq("report so far\nchecking... last key=\n" +
                              InternalErrorLine()));
}

// Second faults, raised by the runtime's exit processing that the hook
// starts: each must end the process at once with the hook's status
// instead of starting the hook over, looping or waiting. Ending at once
// means the output still buffered is not written; a hook that ran again
// would write its lines twice.
void FaultAtExit() { crashtest::WriteThroughNull(); }
void ThrowAtExit() { crashtest::ThrowPastNoexcept(); }
void AbortAtExit() { std::abort(); }

struct SecondFault {
    const char* name;
    void (*atExit)();
};

const SecondFault kSecondFaults[] = {
    {"null-pointer write", FaultAtExit},
    {"uncaught exception", ThrowAtExit},
    {"abort", AbortAtExit},
};

TEST(CrashHookDeathTest, SecondFaultInsideTheHookEndsAtOnce) {
#ifdef _WIN32
    // Not yet on Windows: a fault inside the top-level filter does not
    // reach it again there (the system ends the process with the fault's
    // own code), and abort does not reach it at all.
    GTEST_SKIP() << "a second fault bypasses the filter on Windows";
#endif
    for (const SecondFault& second : kSecondFaults) {
        SCOPED_TRACE(second.name);
        EXPECT_EXIT(
            {
                std::atexit(second.atExit);
                RunIntoFault(true, "trailer[dict]",
                             crashtest::WriteThroughNull);
            },
            ::testing::ExitedWithCode(kHookStatus), ::testing::Eq(std::string()));
    }
}

}  // namespace
