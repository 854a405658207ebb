#pragma once
// The asking end of the control protocol (control_protocol.h): connects to the scheduler of a run
// directory, sends one request and reads its answer. It waits a bounded time for each (a hung
// scheduler must not hang the asker) and needs no event loop.

#include "chimeplan/control/control_protocol.h"

#include <QJsonObject>
#include <QLocalSocket>
#include <QString>

#include <optional>
#include <string>

namespace chimeplan::control {

class ControlClient {
public:
    static constexpr int kConnectTimeoutMs = 1000;
    static constexpr int kAnswerTimeoutMs = 2000;

    explicit ControlClient(const std::string& runDirectory);

    // Connects to the scheduler; false when none listens (or it did not accept in time).
    bool connectToScheduler(int timeoutMs = kConnectTimeoutMs);
    // Sends the request and waits for the answer line; none when the scheduler did not answer
    // in time, closed the connection, or answered no JSON object (see errorString()).
    std::optional<QJsonObject> ask(const ControlRequest& request, int timeoutMs = kAnswerTimeoutMs);
    // The next line the scheduler sends (a watch's status), waiting up to `timeoutMs`.
    std::optional<QJsonObject> readAnswer(int timeoutMs = kAnswerTimeoutMs);
    QString errorString() const { return error_; }

private:
    std::string runDirectory_;
    QLocalSocket socket_;
    QString error_;
};

}  // namespace chimeplan::control
