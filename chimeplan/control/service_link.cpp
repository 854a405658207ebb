/*
 * Carries a window's view and commands to a scheduler that runs as a service. The constructor
 * wires one long-lived socket: it sends a watch request once connected and reads one view per
 * status line. Each command goes through ask on a fresh ControlClient and replaces the cached
 * WindowView with the one in the answer. The ScheduleLink getters only read that cache. A lost
 * watch is told to the window once, and a single-shot timer reconnects the same socket.
 */
#include "chimeplan/control/service_link.h"

#include "chimeplan/control/control_address.h"
#include "chimeplan/control/control_client.h"
#include "store/sql_texts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QTimer>

#include <utility>

namespace chimeplan::control {
namespace {

ControlRequest Request(RequestKind kind) {
    ControlRequest request;
    request.kind = kind;
    return request;
}

}  // namespace

ServiceLink::ServiceLink(std::string runDirectory, QObject* parent)
    : QObject(parent),
      runDirectory_(std::move(runDirectory)),
      watch_(new QLocalSocket(this)),
      retry_(new QTimer(this)) {
    // Single-shot and started only from watchLost, so each failed attempt schedules one more, a
    // second later.
    retry_->setSingleShot(true);
    retry_->setInterval(kRetryMs);
    connect(retry_, &QTimer::timeout, this, [this] { watch(); });
    connect(watch_, &QLocalSocket::connected, this,
            [this] { watch_->write(RequestLine(Request(RequestKind::kWatch))); });
    connect(watch_, &QLocalSocket::readyRead, this, [this] { readWatch(); });
    connect(watch_, &QLocalSocket::disconnected, this, [this] { watchLost(); });
    // Errors on a live connection are left to disconnected. Only a failed connection attempt,
    // which leaves the socket unconnected, counts as a loss here.
    connect(watch_, &QLocalSocket::errorOccurred, this, [this] {
        if (watch_->state() == QLocalSocket::UnconnectedState) watchLost();
    });
}

ServiceLink::~ServiceLink() {
    // No loss to tell while the link goes.
    watch_->disconnect(this);
    watch_->abort();
}

bool ServiceLink::connectToService() {
    // The status is asked on its own connection first, so an absent service is reported at once
    // and no watch is started.
    if (!ask(Request(RequestKind::kStatus))) return false;
    watch();
    return true;
}

void ServiceLink::watch() {
    ConnectToControlAddress(*watch_, runDirectory_);
}

void ServiceLink::readWatch() {
    bool passed = false;
    while (watch_->canReadLine()) {
        QByteArray line = watch_->readLine();
        // Drops the newline that ends each line. A line that is not JSON gives an empty object and
        // is skipped as not ok.
        line.chop(1);
        const QJsonObject answer = QJsonDocument::fromJson(line).object();
        if (!answer.value(QStringLiteral("ok")).toBool()) continue;
        view_ = WindowViewOf(answer.value(QStringLiteral("view")).toObject());
        passed = true;
    }
    // Lines that came together are told as one: the latest is what the service shows.
    if (passed) {
        // A pass after a loss clears the flag, so the next loss is told again.
        lostTold_ = false;
        tellPass(view_.pass);
    }
}

void ServiceLink::watchLost() {
    if (!lostTold_) {
        lostTold_ = true;
        tellUnreachable();
    }
    // Both disconnected and errorOccurred can arrive for one loss. A running timer is left alone,
    // so the second signal does not push the retry back.
    if (!retry_->isActive()) retry_->start();
}

void ServiceLink::tellUnreachable() {
    // Only the running text changes; the rest of the cached view stays as last told.
    view_.pass.runningText = kSchedulerUnreachable;
    tellPass(std::nullopt);
}

std::optional<QJsonObject> ServiceLink::ask(const ControlRequest& request) {
    ControlClient client(runDirectory_);
    std::optional<QJsonObject> answer;
    if (client.connectToScheduler()) answer = client.ask(request);
    if (!answer) {
        // The operator's command went nowhere: the window says so until the service answers.
        tellUnreachable();
        return std::nullopt;
    }
    // A refused request leaves the cached view as it was.
    if (!answer->value(QStringLiteral("ok")).toBool()) return std::nullopt;
    view_ = WindowViewOf(answer->value(QStringLiteral("view")).toObject());
    return answer;
}

PassView ServiceLink::pass(const platform::LocalDateTime&) {
    return view_.pass;
}

void ServiceLink::pause() {
    ask(Request(RequestKind::kPause));
}

void ServiceLink::resume(const platform::LocalDateTime&) {
    ask(Request(RequestKind::kContinue));
}

void ServiceLink::pauseKeepingPlayback() {
    ask(Request(RequestKind::kPauseKeepingPlayback));
}

void ServiceLink::setRainMode(bool rainy) {
    ControlRequest request = Request(RequestKind::kRain);
    request.rain = rainy;
    ask(request);
}

ActiveList ServiceLink::activeList() const {
    return {view_.pass.setWeekday, view_.season,
            store::ListQuery(view_.pass.setWeekday, view_.season)};
}

void ServiceLink::showList(const std::string& weekday, const std::string& season) {
    ControlRequest request = Request(RequestKind::kShowList);
    request.weekday = weekday;
    request.season = season;
    ask(request);
}

std::vector<TimetableProblem> ServiceLink::checkTimetable(const std::vector<TimetableRow>& rows) {
    ControlRequest request = Request(RequestKind::kCheckTimetable);
    request.rows = rows;
    const std::optional<QJsonObject> answer = ask(request);
    if (!answer) return {};
    return ProblemsOf(answer->value(QStringLiteral("problems")).toArray());
}

AuditionStart ServiceLink::audition(const std::string& path, const std::string& length,
                                    const std::string& count) {
    ControlRequest request = Request(RequestKind::kAudition);
    request.path = path;
    request.length = length;
    request.count = count;
    const std::optional<QJsonObject> answer = ask(request);
    if (!answer) return AuditionStart::kNoScheduler;
    return AuditionOfName(answer->value(QStringLiteral("audition")).toString())
        .value_or(AuditionStart::kNoScheduler);
}

void ServiceLink::stopAudition() {
    ask(Request(RequestKind::kStopAudition));
}

}  // namespace chimeplan::control
