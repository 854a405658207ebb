/*
 * Finds the control address of a run directory's scheduler and connects a QLocalSocket to it.
 * ControlAddressOf uses the socket file's path when it fits sun_path, and otherwise a hashed
 * abstract name. ConnectToControlAddress sets the matching socket option before connecting.
 */
#include "chimeplan/control/control_address.h"

#include <QCryptographicHash>
#include <QLocalSocket>

#include <sys/un.h>

namespace chimeplan::control {

ControlAddress ControlAddressOf(const std::string& runDirectory) {
    const std::string path = runDirectory + kControlSocketFile;
    // sun_path holds the path and its terminating zero.
    if (path.size() < sizeof(sockaddr_un::sun_path)) return {QString::fromStdString(path), false};
    // The hash is of the run directory, not of the socket path. The hex text has 64 digits, of
    // which 32 are kept.
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(runDirectory),
                                                       QCryptographicHash::Sha256)
                                  .toHex()
                                  .left(32);
    return {QStringLiteral("chimeplan-") + QString::fromLatin1(digest), true};
}

void ConnectToControlAddress(QLocalSocket& socket, const std::string& runDirectory) {
    const ControlAddress address = ControlAddressOf(runDirectory);
    // The option must match the address kind; without it, an abstract name would be taken as a
    // file path.
    socket.setSocketOptions(address.abstract ? QLocalSocket::AbstractNamespaceOption
                                             : QLocalSocket::NoOptions);
    socket.connectToServer(address.name);
}

}  // namespace chimeplan::control
