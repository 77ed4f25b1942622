// Registration and withdrawal of the crash reporter, checked against what
// the process really has installed: the signal dispositions, the alternate
// signal stack and the terminate handler.
#include <gtest/gtest.h>
#include <signal.h>

#include <exception>

#include "foundation/kal_unhandled_exception_filter.h"
#include "platform/crash_records.h"
#include "tool/quillon.h"

namespace {

// The signals whose dispositions registration is checked against.
const int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Declines every fault; these tests exercise only registration and withdrawal.
class NullFilter : public KalUnhandledExceptionFilter {
public:
    platform::FilterDisposition OnException(EXCEPTION_POINTERS*) override {
        return EXCEPTION_CONTINUE_SEARCH;
    }
};

// With a null new action, sigaction only reads the current disposition and changes nothing.
struct sigaction Disposition(int signalNumber) {
    struct sigaction action = {};
    sigaction(signalNumber, nullptr, &action);
    return action;
}

// With a null new stack, sigaltstack only reports the current alternate stack.
stack_t AlternateStack() {
    stack_t stack = {};
    sigaltstack(nullptr, &stack);
    return stack;
}

// Each handler must take siginfo and run on the alternate stack, since a stack overflow leaves no
// room on the normal one. The alternate stack must be enabled and hold at least 64 KiB.
void ExpectInstalled() {
    for (int signalNumber : kFaultSignals) {
        SCOPED_TRACE(signalNumber);
        const struct sigaction action = Disposition(signalNumber);
        EXPECT_NE(action.sa_flags & SA_SIGINFO, 0);
        EXPECT_NE(action.sa_flags & SA_ONSTACK, 0);
        EXPECT_NE(reinterpret_cast<void*>(action.sa_sigaction), nullptr);
    }
    const stack_t stack = AlternateStack();
    EXPECT_EQ(stack.ss_flags & SS_DISABLE, 0);
    EXPECT_GE(stack.ss_size, 64u * 1024u);
}

void ExpectDefaults() {
    for (int signalNumber : kFaultSignals) {
        SCOPED_TRACE(signalNumber);
        const struct sigaction action = Disposition(signalNumber);
        // Checked before sa_handler because sa_handler and sa_sigaction may share storage.
        EXPECT_EQ(action.sa_flags & SA_SIGINFO, 0);
        EXPECT_EQ(action.sa_handler, SIG_DFL);
    }
}

// A second instance does not replace the first, yet destroying it withdraws everything. The
// handlers, the terminate handler and the alternate stack all return to what they were before.
TEST(CrashReporter, FirstInstanceStaysRegisteredUntilAnyIsDestroyed) {
    ASSERT_EQ(KalUnhandledExceptionFilter::CurrentFilter(), nullptr);
    const std::terminate_handler terminateBefore = std::get_terminate();
    const stack_t stackBefore = AlternateStack();
    {
        NullFilter first;
        EXPECT_EQ(KalUnhandledExceptionFilter::CurrentFilter(), &first);
        ExpectInstalled();
        EXPECT_NE(std::get_terminate(), terminateBefore);
        {
            NullFilter second;
            EXPECT_EQ(KalUnhandledExceptionFilter::CurrentFilter(), &first);
            ExpectInstalled();
        }
        // Every destruction withdraws: nothing stays installed without a
        // registered instance to call.
        EXPECT_EQ(KalUnhandledExceptionFilter::CurrentFilter(), nullptr);
        ExpectDefaults();
        EXPECT_EQ(std::get_terminate(), terminateBefore);
    }
    EXPECT_EQ(KalUnhandledExceptionFilter::CurrentFilter(), nullptr);
    ExpectDefaults();
    EXPECT_EQ(std::get_terminate(), terminateBefore);
    const stack_t stackAfter = AlternateStack();
    EXPECT_EQ(stackAfter.ss_flags, stackBefore.ss_flags);
    // The pointer and size of a disabled stack carry no meaning, so they are compared only when a
    // stack was enabled beforehand.
    if ((stackBefore.ss_flags & SS_DISABLE) == 0) {
        EXPECT_EQ(stackAfter.ss_sp, stackBefore.ss_sp);
        EXPECT_EQ(stackAfter.ss_size, stackBefore.ss_size);
    }
}

// Each round constructs and destroys a filter, so the second round shows that withdrawal leaves
// registration possible.
TEST(CrashReporter, RegisteringAgainAfterWithdrawalWorks) {
    for (int round = 0; round < 2; ++round) {
        NullFilter filter;
        EXPECT_EQ(KalUnhandledExceptionFilter::CurrentFilter(), &filter);
        ExpectInstalled();
    }
    EXPECT_EQ(KalUnhandledExceptionFilter::CurrentFilter(), nullptr);
    ExpectDefaults();
}

// Quillon is itself a KalUnhandledExceptionFilter. It is registered from construction, stays
// registered through ParseArguments, and is withdrawn on destruction.
TEST(CrashReporter, QuillonIsTheReporterForItsWholeLife) {
    const char* argv[] = {"quillon", "-d"};
    {
        Quillon quillon(2, argv);
        EXPECT_EQ(KalUnhandledExceptionFilter::CurrentFilter(),
                  static_cast<KalUnhandledExceptionFilter*>(&quillon));
        ExpectInstalled();
        quillon.ParseArguments();
        EXPECT_EQ(KalUnhandledExceptionFilter::CurrentFilter(),
                  static_cast<KalUnhandledExceptionFilter*>(&quillon));
    }
    EXPECT_EQ(KalUnhandledExceptionFilter::CurrentFilter(), nullptr);
    ExpectDefaults();
}

}  // namespace
