// run_process.h - runs a program with arguments and environment settings
// and collects its standard output, standard error and exit status.
#ifndef QUILLON_TESTS_RUN_PROCESS_H
#define QUILLON_TESTS_RUN_PROCESS_H

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct ProcessResult {
    std::string out;
    std::string err;
    int status = -1;  // exit status 0-255, or -1 when killed by a signal
    int signal = 0;   // the signal that ended it, else 0
    bool signalSent = false;  // ProcessOptions::signalAfterOutput was sent
};

struct ProcessOptions {
    // Variables set on top of the test's own environment; an empty value
    // removes the variable.
    std::vector<std::pair<std::string, std::string>> env;
    std::string workingDirectory;  // empty: the test's own
    // When not 0, this signal is sent to the program once its standard
    // output has reached signalAfterBytes bytes. Reading pauses until the
    // pipe has stopped filling and resumes once the signal is delivered,
    // so that it finds the program waiting to write, never between a
    // finished write and its output library's bookkeeping (where no fault
    // in the program's own code could strike). Linux only (/proc).
    // The program cannot run further ahead than a pipe's capacity and its
    // own buffer, so a long enough output is interrupted in the middle.
    int signalAfterOutput = 0;
    std::size_t signalAfterBytes = 0;

    // Where the program's standard output goes: the pipe that `out`
    // collects, nowhere (closed), a full device, or a pipe whose reader is
    // gone.
    enum class Output { Collected, Closed, FullDevice, ReaderGone };
    Output output = Output::Collected;
    // SIGPIPE ignored in the program, so that a write into a pipe without
    // a reader fails instead of ending it.
    bool ignoreBrokenPipe = false;
    // When not 0, the largest file the program may write, in bytes; past
    // it a write fails (SIGXFSZ is ignored).
    unsigned long fileSizeLimit = 0;
};

ProcessResult RunProcess(const std::string& program,
                         const std::vector<std::string>& arguments,
                         const ProcessOptions& options = {});

}  // namespace testsupport

#endif  // QUILLON_TESTS_RUN_PROCESS_H
