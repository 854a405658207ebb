/*
 * Runs the scheduler's control endpoint. listen() opens a QLocalServer at the run directory's
 * address, and admit() checks each new connection and wires up its signals. readRequests() splits
 * incoming bytes into lines and hands each parsed request to serve(), which acts on the Scheduler
 * and writes one answer line. The scheduler's pass listener calls reportPass(), which pushes a
 * line to every watcher and drops any watcher with too much unread. watchers_ is the only
 * per-connection state, and each path that ends a connection erases the socket from it.
 */
#include "chimeplan/control/control_server.h"

#include "chimeplan/control/control_address.h"
#include "chimeplan/control/control_protocol.h"
#include "chimeplan/control/scheduler_status.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <algorithm>
#include <variant>

namespace chimeplan::control {
namespace {

// How much a watcher may leave unread (some hundred statuses) before it is dropped.
constexpr qint64 kMaxUnreadBytes = 256 * 1024;

}  // namespace

ControlServer::ControlServer(Scheduler& scheduler, const platform::Clock& clock,
                             ClockWatch::SyncReader syncReader, QObject* parent)
    : QObject(parent),
      scheduler_(scheduler),
      clock_(clock),
      syncReader_(std::move(syncReader)),
      server_(new QLocalServer(this)) {
    // server_ is a child of this object, so Qt deletes it along with the server.
    connect(server_, &QLocalServer::newConnection, this, [this] { admit(); });
    // Replaces any pass listener set earlier; a scheduler reports its passes to one server only.
    scheduler_.setPassListener([this] { reportPass(); });
}

ControlServer::~ControlServer() {
    // Cleared first, so a pass during or after destruction cannot call back into this object.
    scheduler_.setPassListener({});
    // Both values are read before close(), which ends listening. An abstract name has no file to
    // remove.
    const bool hadFile = server_->isListening() &&
                         !(server_->socketOptions() & QLocalServer::AbstractNamespaceOption);
    const QString file = server_->fullServerName();
    server_->close();
    if (hadFile) QFile::remove(file);
}

bool ControlServer::listen(const std::string& runDirectory) {
    const ControlAddress address = ControlAddressOf(runDirectory);
    if (address.abstract) {
        server_->setSocketOptions(QLocalServer::AbstractNamespaceOption);
        return server_->listen(address.name);
    }
    // Removes a socket file left behind at the path; the instance lock guarantees that no live
    // scheduler owns it.
    QLocalServer::removeServer(address.name);
    // Qt creates the socket with these rights before it becomes visible at its path; the
    // execute bits it adds mean nothing on a socket and are taken off.
    server_->setSocketOptions(QLocalServer::UserAccessOption | QLocalServer::GroupAccessOption);
    if (!server_->listen(address.name)) return false;
    // The resulting mode is 0660: owner and group may read and write.
    QFile::setPermissions(
        address.name, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    return true;
}

QString ControlServer::errorString() const {
    return server_->errorString();
}

QString ControlServer::address() const {
    return server_->fullServerName();
}

void ControlServer::admit() {
    // Drains every pending connection, because a single signal may stand for several.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // With no admission set, every peer is admitted. A refused peer gets no answer line.
        if (admission_ && !admission_(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequests(socket); });
        // deleteLater is used because this runs inside the socket's own signal.
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            std::erase(watchers_, socket);
            socket->deleteLater();
        });
    }
}

void ControlServer::readRequests(QLocalSocket* socket) {
    while (socket->canReadLine()) {
        // A line within the limit comes back with its "\n". A longer line is cut before its end,
        // so the missing "\n" marks it as too long.
        QByteArray line = socket->readLine(kMaxRequestBytes + 2);
        // The loop must stop here, because drop() has scheduled the socket for deletion.
        if (!line.endsWith('\n')) return drop(socket);  // longer than a request may be
        line.chop(1);
        const auto parsed = ParseRequest(line);
        // A malformed request is answered with an error, and the connection stays open for the
        // next line.
        if (const QString* error = std::get_if<QString>(&parsed))
            socket->write(AnswerLine(ErrorAnswer(*error)));
        else
            serve(socket, std::get<ControlRequest>(parsed));
    }
    // What waits without its line end is the start of a line still coming; once it is longer
    // than a request may be, it is none.
    if (socket->bytesAvailable() > kMaxRequestBytes) drop(socket);
}

void ControlServer::drop(QLocalSocket* socket) {
    std::erase(watchers_, socket);
    socket->abort();
    socket->deleteLater();
}

// Every request is answered through okAnswer(), so the status and view reflect the state after the
// action. Kinds that change what a window renders also emit stateChanged.
void ControlServer::serve(QLocalSocket* socket, const ControlRequest& request) {
    QJsonObject extra;
    switch (request.kind) {
        case RequestKind::kStatus:
            break;
        case RequestKind::kPause:
            scheduler_.pause();
            emit stateChanged();
            break;
        case RequestKind::kContinue:
            scheduler_.resume(clock_.now());
            emit stateChanged();
            break;
        case RequestKind::kRain:
            scheduler_.setRainMode(request.rain);
            emit stateChanged();
            break;
        case RequestKind::kShowList:
            scheduler_.showList(request.weekday, request.season);
            emit stateChanged();
            break;
        case RequestKind::kRaise:
            if (raise_) raise_();
            // True exactly when a raise action is set; RaiseRunningScheduler reads this key.
            extra[QStringLiteral("raised")] = static_cast<bool>(raise_);
            break;
        case RequestKind::kWatch:
            // A repeated watch on the same connection is ignored. The watch itself is answered
            // now, and later lines come from reportPass().
            if (std::find(watchers_.begin(), watchers_.end(), socket) == watchers_.end())
                watchers_.push_back(socket);
            break;
        case RequestKind::kPauseKeepingPlayback:
            scheduler_.pauseKeepingPlayback();
            emit stateChanged();
            break;
        case RequestKind::kCheckTimetable:
            scheduler_.checkTimetable(request.rows);
            // Read after checkTimetable(), so the answer carries the problems found in these rows.
            extra[QStringLiteral("problems")] = ProblemsJson(scheduler_.timetableProblems());
            emit stateChanged();
            break;
        case RequestKind::kAudition:
            extra[QStringLiteral("audition")] =
                AuditionName(scheduler_.audition(request.path, request.length, request.count));
            break;
        case RequestKind::kStopAudition:
            scheduler_.stopAudition();
            break;
    }
    QJsonObject answer = okAnswer();
    // Extra keys are merged in; insert() would overwrite an okAnswer key of the same name.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        answer.insert(it.key(), it.value());
    socket->write(AnswerLine(answer));
}

void ControlServer::reportPass() {
    // No answer is built when nobody watches.
    if (watchers_.empty()) return;
    const QByteArray line = AnswerLine(okAnswer());
    // A watcher that does not read would have the server keep every line for it.
    std::vector<QLocalSocket*> stalled;
    for (QLocalSocket* watcher : watchers_) {
        // bytesToWrite() counts what Qt still holds for this peer; past 256 KiB the watcher is
        // dropped instead of queueing more.
        if (watcher->bytesToWrite() > kMaxUnreadBytes)
            stalled.push_back(watcher);
        else
            watcher->write(line);
    }
    for (QLocalSocket* watcher : stalled)
        drop(watcher);
}

QJsonObject ControlServer::okAnswer() const {
    QJsonObject answer = OkAnswer(status());
    answer[QStringLiteral("view")] = WindowViewJson(WindowViewOf(scheduler_));
    return answer;
}

QJsonObject ControlServer::status() const {
    // With no reader, the clock is reported as not synchronised.
    const bool synchronised = syncReader_ ? syncReader_().synchronised : false;
    return StatusJson(StatusOf(scheduler_, clock_.tickCountMs(), synchronised));
}

}  // namespace chimeplan::control
