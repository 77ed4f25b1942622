// The crash hook: the tool's last words when a fault or an exception
// reaches no handler.
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "tool/messages.h"
#include "tool/quillon.h"

platform::FilterDisposition Quillon::OnException(EXCEPTION_POINTERS*) {
    // A second fault while the hook runs (a bad stream, a destructor that
    // faults inside exit) must not start the hook over or wait on what the
    // first one left half done: the process ends at once, with the same
    // status, and whatever output is still buffered is lost.
    static volatile std::sig_atomic_t running = 0;
    if (running != 0) std::_Exit(-1);
    running = 1;

    // lastKey may have been caught in the middle of a copy; the writer
    // never reads past its end.
    writer->InternalError((displayFlags & DEBUG) != 0 ? lastKey : nullptr,
                          messages::InternalError());
    // exit, not _Exit: the runtime's exit processing writes out what the
    // report had buffered before the fault.
    std::exit(-1);
}
