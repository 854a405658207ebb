#pragma once
// The beat of the schedule: fires just after each second of the clock begins, so that a pass sees
// each second once, a few milliseconds into it. A single-shot precise timer is armed afresh at
// every firing for the start of the next second as the clock tells it; a timer that keeps its own
// period drifts through the second and now and then lands twice in one second or skips one.

#include "platform/clock.h"

#include <QObject>

#include <functional>

class QTimer;

namespace chimeplan {

// When the beat fires, as the clock read at a firing tells.
struct BeatStep {
    bool runPass = false;  // the firing is the beat of a second
    int nextInMs = 0;      // how long until the next firing
};

// How far into a second the beat fires: a margin against a timer that fires a little early.
inline constexpr int kBeatAfterSecondMs = 3;

// What a firing at `now` does, given whether the latest beat already was in `now`'s second. A
// firing in the second half of a second that already had its beat came early: it waits for the
// next second without a pass. Any other firing runs a pass, also when the clock stands still or was
// set back (the clock is the judge of time, not the timer).
BeatStep NextBeat(const platform::LocalDateTime& now, bool sameSecondAsLastBeat);

class SecondTimer : public QObject {
public:
    // Calls `onSecond` with the clock's time at each beat. The timer inside carries `name` as its
    // objectName.
    SecondTimer(const platform::Clock& clock,
                std::function<void(const platform::LocalDateTime&)> onSecond, const QString& name,
                QObject* parent);

    // Fires at once (the window shows the time straight away), then at every second.
    void start();
    void stop();
    bool isActive() const;

private:
    void fire();

    const platform::Clock& clock_;
    std::function<void(const platform::LocalDateTime&)> onSecond_;
    QTimer* timer_;
    bool hasBeat_ = false;
    platform::LocalDateTime lastBeat_;
};

}  // namespace chimeplan
