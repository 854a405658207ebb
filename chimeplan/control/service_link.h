#pragma once
// The link of a window to the scheduler a service runs (chimeplan --service), through the control
// socket of the run directory. One connection watches: the service's status comes after each of
// its passes, and the window is told of it at once. Each command asks on a connection of its own
// and takes the state the answer carries, so the window shows the command's effect as soon as the
// command returns. A lost watch (the service restarting) is told to the window and tried again
// every second until the service answers again.

#include "chimeplan/control/control_protocol.h"
#include "chimeplan/control/scheduler_status.h"
#include "chimeplan/scheduler/schedule_link.h"

#include <QJsonObject>
#include <QObject>

#include <optional>
#include <string>
#include <vector>

class QLocalSocket;
class QTimer;

namespace chimeplan::control {

class ServiceLink : public QObject, public ScheduleLink {
    Q_OBJECT

public:
    static constexpr int kRetryMs = 1000;

    explicit ServiceLink(std::string runDirectory, QObject* parent = nullptr);
    ~ServiceLink() override;

    // Reads the scheduler's view and starts watching it; false when no scheduler answers.
    bool connectToService();

    bool runsPasses() const override { return false; }
    // The view of the latest pass the service told.
    PassView pass(const platform::LocalDateTime& now) override;
    // The service keeps the steps of its own clock.
    void logClockStep(const platform::ClockStep&) override {}
    StateView stateView() const override { return view_.pass; }
    void pause() override;
    void resume(const platform::LocalDateTime& now) override;
    void pauseKeepingPlayback() override;
    void setRainMode(bool rainy) override;
    std::vector<std::string> timetableProblemLines() const override { return view_.problemLines; }
    ActiveList activeList() const override;
    void showList(const std::string& weekday, const std::string& season) override;
    std::vector<TimetableProblem> checkTimetable(const std::vector<TimetableRow>& rows) override;
    // A service that cannot be asked plays nothing: the operator is told it does not answer.
    AuditionStart audition(const std::string& path, const std::string& length,
                           const std::string& count) override;
    void stopAudition() override;
    bool isAuditioning() const override { return view_.auditioning; }

private:
    // Sends the request on a connection of its own and takes the view of its answer; none when
    // the service refused the request or did not answer (which is told as a pass without a view).
    std::optional<QJsonObject> ask(const ControlRequest& request);
    void watch();
    void readWatch();
    void watchLost();
    void tellUnreachable();

    std::string runDirectory_;
    WindowView view_;
    QLocalSocket* watch_;
    QTimer* retry_;
    bool lostTold_ = false;  // the loss of the watch has been told since it last worked
};

}  // namespace chimeplan::control
