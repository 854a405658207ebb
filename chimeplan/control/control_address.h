#pragma once
// Where the scheduler of a run directory listens for its local control connections: the Unix
// domain socket db/chimeplan.sock of the run directory. A run directory so deep that this path
// does not fit a socket address (107 bytes on Linux) gets a name in Linux's abstract namespace
// instead: "chimeplan-" and the first 32 hex digits of the SHA-256 of the run directory's path, so
// every program of the same run directory finds the same name. An abstract socket has no file and
// no permissions: the server's admission check is then all that keeps strangers out.

#include <QString>

class QLocalSocket;

#include <string>

namespace chimeplan::control {

// The socket file's place below the run directory.
inline constexpr const char* kControlSocketFile = "/db/chimeplan.sock";

struct ControlAddress {
    QString name;           // the socket file's path, or the abstract name
    bool abstract = false;  // true: a name in the abstract namespace, no file
};

ControlAddress ControlAddressOf(const std::string& runDirectory);

// Starts the socket's connection to the scheduler of the run directory, at its control address.
void ConnectToControlAddress(QLocalSocket& socket, const std::string& runDirectory);

}  // namespace chimeplan::control
