/*
 * Turns SIGTERM and SIGINT into bytes on a pipe. The constructor makes the non-blocking pipe,
 * keeps its write end in the file-scope writeFd and installs OnSignal, which writes the signal
 * number as one byte. take() reads one byte back, and the destructor restores the default actions
 * before closing both ends.
 */
#include "platform/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

int writeFd = -1;

void OnSignal(int signal) {
    // errno is saved and put back because the interrupted code may be about to read it when the
    // handler's write changes it.
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const auto written = ::write(writeFd, &byte, 1);
    errno = saved;
}

void SetAction(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

}  // namespace

TerminationSignals::TerminationSignals() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    readFd_ = ends[0];
    writeFd = ends[1];
    SetAction(&OnSignal);
}

TerminationSignals::~TerminationSignals() {
    if (readFd_ < 0) return;
    SetAction(SIG_DFL);
    ::close(writeFd);
    ::close(readFd_);
    writeFd = -1;
}

int TerminationSignals::take() {
    char byte = 0;
    return ::read(readFd_, &byte, 1) == 1 ? static_cast<unsigned char>(byte) : 0;
}

}  // namespace platform
