#pragma once
// What the main window and the editor work on: the scheduler of this process, or the one a
// service runs, reached through its control socket (chimeplan/control/service_link.h). The windows
// render what it reports and forward the operator's commands through it; they never tell the two
// apart, except that only a scheduler of this process runs its passes at the window's beat.

#include "chimeplan/scheduler/audition.h"
#include "chimeplan/scheduler/scheduler.h"
#include "chimeplan/scheduler/timetable_check.h"
#include "platform/clock.h"
#include "platform/clock_step.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace chimeplan {

// The running state a window shows while the scheduler it is attached to does not answer.
inline constexpr const char* kSchedulerUnreachable = "状态：无应答";

class ScheduleLink {
public:
    virtual ~ScheduleLink() = default;

    // True when the passes run in this process, one at each beat of the window; false when they
    // run elsewhere and each is told to the pass listener as it happens.
    virtual bool runsPasses() const = 0;
    // The pass of a second (only where runsPasses()).
    virtual PassView pass(const platform::LocalDateTime& now) = 0;
    // Keeps a step of the wall clock the window saw in the play log (where runsPasses(); a
    // scheduler elsewhere watches its own clock).
    virtual void logClockStep(const platform::ClockStep& step) = 0;
    // Told of each pass that ran elsewhere, with what it showed; and with none while the
    // scheduler cannot be reached (its state view's running text is then kSchedulerUnreachable).
    void setPassListener(std::function<void(const std::optional<PassView>&)> listener) {
        passListener_ = std::move(listener);
    }

    virtual StateView stateView() const = 0;
    virtual void pause() = 0;
    // Runs again from `now` (a scheduler elsewhere takes its own clock's time).
    virtual void resume(const platform::LocalDateTime& now) = 0;
    virtual void pauseKeepingPlayback() = 0;
    virtual void setRainMode(bool rainy) = 0;
    // The problems the last check found in the list that plays, one line each.
    virtual std::vector<std::string> timetableProblemLines() const = 0;

    // The editor's: the list that plays, the list it shows from now on, the check of the rows it
    // shows, and the audition of a row (see Scheduler).
    virtual ActiveList activeList() const = 0;
    virtual void showList(const std::string& weekday, const std::string& season) = 0;
    virtual std::vector<TimetableProblem> checkTimetable(const std::vector<TimetableRow>& rows) = 0;
    virtual AuditionStart audition(const std::string& path, const std::string& length,
                                   const std::string& count) = 0;
    virtual void stopAudition() = 0;
    virtual bool isAuditioning() const = 0;

protected:
    void tellPass(const std::optional<PassView>& view) const {
        if (passListener_) passListener_(view);
    }

private:
    std::function<void(const std::optional<PassView>&)> passListener_;
};

// The scheduler of this process.
class LocalScheduleLink final : public ScheduleLink {
public:
    explicit LocalScheduleLink(Scheduler& scheduler) : scheduler_(scheduler) {}

    bool runsPasses() const override { return true; }
    PassView pass(const platform::LocalDateTime& now) override { return scheduler_.pass(now); }
    void logClockStep(const platform::ClockStep& step) override { scheduler_.logClockStep(step); }
    StateView stateView() const override { return scheduler_.stateView(); }
    void pause() override { scheduler_.pause(); }
    void resume(const platform::LocalDateTime& now) override { scheduler_.resume(now); }
    void pauseKeepingPlayback() override { scheduler_.pauseKeepingPlayback(); }
    void setRainMode(bool rainy) override { scheduler_.setRainMode(rainy); }
    std::vector<std::string> timetableProblemLines() const override {
        return scheduler_.timetableProblemLines();
    }
    ActiveList activeList() const override { return scheduler_.activeList(); }
    void showList(const std::string& weekday, const std::string& season) override {
        scheduler_.showList(weekday, season);
    }
    std::vector<TimetableProblem> checkTimetable(const std::vector<TimetableRow>& rows) override {
        scheduler_.checkTimetable(rows);
        return scheduler_.timetableProblems();
    }
    AuditionStart audition(const std::string& path, const std::string& length,
                           const std::string& count) override {
        return scheduler_.audition(path, length, count);
    }
    void stopAudition() override { scheduler_.stopAudition(); }
    bool isAuditioning() const override { return scheduler_.isAuditioning(); }

private:
    Scheduler& scheduler_;
};

}  // namespace chimeplan
