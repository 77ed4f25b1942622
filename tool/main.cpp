#include <cstdio>

#include "platform/standard_streams.h"
#include "tool/quillon.h"

namespace {

// The report is only as good as its last byte on standard output: a full
// disk, a closed descriptor or a reader that went away must not end the
// run with 0. Returns the run's code, or kOutputLost after a message on
// standard error when the output was not written in full.
int FinishOutput(int code) {
    // The flush reports what is still buffered; the error flag what an
    // earlier flush lost (its reason is gone by now, so none is given).
    const bool flushed = std::fflush(stdout) == 0;
    if (flushed && !std::ferror(stdout)) return code;
    std::fprintf(stderr,
                 "ERROR: the report could not be written in full to "
                 "standard output\r\n");
    // An error the run ended with already keeps its own code.
    return code != 0 ? code : Quillon::kOutputLost;
}

}  // namespace

int main(int argc, char** argv) {
    // First, so that neither the log nor any other file is opened on a
    // descriptor that stands for standard output.
    const platform::MissingStreams missing =
        platform::OpenMissingStandardStreams();
    if (missing.output) {
        std::fprintf(stderr,
                     "ERROR: standard output is closed; the report could "
                     "not be written\r\n");
        return Quillon::kOutputLost;
    }
    int code;
    {
        Quillon application(argc, argv);
        application.LeaveToExit();
        code = application.Main();
    }
    return FinishOutput(code);
}
