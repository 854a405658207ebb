#pragma once
// A request to end the process (SIGTERM from the service manager, SIGINT from a terminal) turned
// into something an event loop can wait on: a byte on a pipe, written by the signal handler (the
// only thing a handler may safely do), read by the loop, which then ends the run in good order.

namespace platform {

class TerminationSignals {
public:
    // Installs the handlers for SIGTERM and SIGINT. One at a time per process.
    TerminationSignals();
    // Gives both signals their default action back.
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Readable once a signal has come; -1 when the pipe could not be made.
    int readFd() const { return readFd_; }
    // The signal that came, taken off the pipe; 0 when none is waiting.
    int take();

private:
    int readFd_ = -1;
};

}  // namespace platform
