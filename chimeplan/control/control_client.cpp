/*
 * Connects a blocking QLocalSocket to the run directory's control address and trades newline-ended
 * JSON lines with the scheduler, with no event loop involved. connectToScheduler must succeed
 * before ask or readAnswer is used. Each failure leaves its reason in error_, and errorString
 * returns it.
 */
#include "chimeplan/control/control_client.h"

#include "chimeplan/control/control_address.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonParseError>

namespace chimeplan::control {

ControlClient::ControlClient(const std::string& runDirectory) : runDirectory_(runDirectory) {}

bool ControlClient::connectToScheduler(int timeoutMs) {
    ConnectToControlAddress(socket_, runDirectory_);
    // The reason is taken before abort(), which returns the socket to the unconnected state for a
    // later attempt.
    if (socket_.waitForConnected(timeoutMs)) return true;
    error_ = socket_.errorString();
    socket_.abort();
    return false;
}

std::optional<QJsonObject> ControlClient::ask(const ControlRequest& request, int timeoutMs) {
    socket_.write(RequestLine(request));
    // flush() pushes the bytes out now, because no event loop runs to write them later.
    socket_.flush();
    return readAnswer(timeoutMs);
}

std::optional<QJsonObject> ControlClient::readAnswer(int timeoutMs) {
    // A single deadline covers every wait in the loop, so an answer that arrives in pieces still
    // takes at most timeoutMs in total: with 2000 ms, a first chunk after 1500 ms leaves 500 ms
    // for the rest.
    const QDeadlineTimer deadline(timeoutMs);
    while (!socket_.canReadLine()) {
        if (socket_.state() != QLocalSocket::ConnectedState) {
            error_ = QStringLiteral("the scheduler closed the connection");
            return std::nullopt;
        }
        if (deadline.hasExpired() ||
            !socket_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            // The rest of the line can arrive just as the wait ends, or come together with the
            // disconnect. A complete line that is already buffered is still used.
            if (socket_.canReadLine()) break;
            error_ = socket_.state() == QLocalSocket::ConnectedState
                         ? QStringLiteral("the scheduler did not answer in time")
                         : QStringLiteral("the scheduler closed the connection");
            return std::nullopt;
        }
    }
    QByteArray line = socket_.readLine();
    // After canReadLine() the line ends in "\n", and this drops it.
    line.chop(1);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
    // A parse error gives a null document, so this single test also covers text that is not JSON.
    // parseError itself is not consulted.
    if (!document.isObject()) {
        error_ = QStringLiteral("the answer is no JSON object");
        return std::nullopt;
    }
    return document.object();
}

}  // namespace chimeplan::control
