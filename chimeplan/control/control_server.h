#pragma once
// The scheduler's end of the control protocol (control_protocol.h): a local server at the run
// directory's control address (control_address.h) that answers status requests and carries out
// pause, continue, rainy-day mode, the list to show, the editor's check and audition on the
// scheduler it serves. It lives on
// the scheduler's thread and acts on it directly, between passes. Nothing listens on the network:
// the socket is a Unix domain socket.

#include "chimeplan/scheduler/clock_watch.h"
#include "chimeplan/scheduler/scheduler.h"
#include "platform/clock.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace chimeplan::control {

struct ControlRequest;

class ControlServer : public QObject {
    Q_OBJECT

public:
    // Whether the peer connected on a socket may use it; a refused peer is closed at once,
    // without an answer.
    using Admission = std::function<bool(qintptr socketDescriptor)>;

    // The passes of `scheduler` are reported to the watchers: the server takes the scheduler's
    // pass listener (one server a scheduler). `clock` gives the tick count a status's age is
    // measured with.
    ControlServer(Scheduler& scheduler, const platform::Clock& clock,
                  ClockWatch::SyncReader syncReader = platform::ReadClockSync,
                  QObject* parent = nullptr);
    ~ControlServer() override;

    // Admits every peer until set.
    void setAdmission(Admission admission) { admission_ = std::move(admission); }
    // What "raise" does: brings the window to the front. Without it (no window) "raise" is
    // answered with "raised": false.
    void setRaiseAction(std::function<void()> action) { raise_ = std::move(action); }

    // Listens at the control address of `runDirectory`. A socket file found there is one a
    // crashed scheduler left: the caller holds the run directory's instance lock, so no other
    // scheduler listens on it, and it is removed first. The file is made group-readable and
    // -writable (0660), so that the operators of the data's group can connect. False, with
    // errorString(), when it cannot listen.
    bool listen(const std::string& runDirectory);
    QString errorString() const;
    // The socket file's path or the abstract name it listens at.
    QString address() const;

signals:
    // A request changed the scheduler's state (pause, continue, mode, list): a window renders it.
    void stateChanged();

private:
    void admit();
    void readRequests(QLocalSocket* socket);
    // Ends a connection that broke the protocol's limits.
    void drop(QLocalSocket* socket);
    void serve(QLocalSocket* socket, const ControlRequest& request);
    void reportPass();
    QJsonObject status() const;
    // "ok", the status and the view (control_protocol.h).
    QJsonObject okAnswer() const;

    Scheduler& scheduler_;
    const platform::Clock& clock_;
    ClockWatch::SyncReader syncReader_;
    Admission admission_;
    std::function<void()> raise_;
    QLocalServer* server_;
    std::vector<QLocalSocket*> watchers_;  // the connections that asked to watch the passes
};

}  // namespace chimeplan::control
