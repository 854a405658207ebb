#include "chimeplan/scheduler/second_timer.h"

#include <QTimer>

namespace chimeplan {
namespace {

bool SameSecond(const platform::LocalDateTime& a, const platform::LocalDateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second;
}

}  // namespace

BeatStep NextBeat(const platform::LocalDateTime& now, bool sameSecondAsLastBeat) {
    const int untilNextSecond = 1000 - now.millisecond + kBeatAfterSecondMs;
    return {!(sameSecondAsLastBeat && now.millisecond >= 500), untilNextSecond};
}

SecondTimer::SecondTimer(const platform::Clock& clock,
                         std::function<void(const platform::LocalDateTime&)> onSecond,
                         const QString& name, QObject* parent)
    : QObject(parent), clock_(clock), onSecond_(std::move(onSecond)), timer_(new QTimer(this)) {
    timer_->setObjectName(name);
    timer_->setSingleShot(true);
    // A coarse timer may be 5 % late; the beat must be within milliseconds of the second.
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, [this] { fire(); });
}

void SecondTimer::start() {
    if (timer_->isActive()) return;
    hasBeat_ = false;
    timer_->start(0);
}

void SecondTimer::stop() {
    timer_->stop();
}

bool SecondTimer::isActive() const {
    return timer_->isActive();
}

void SecondTimer::fire() {
    const platform::LocalDateTime now = clock_.now();
    const BeatStep step = NextBeat(now, hasBeat_ && SameSecond(now, lastBeat_));
    // Armed before the pass, so that the pass's own time does not push the next beat later; a
    // pass that stops the timer (a pause) stops it for good.
    timer_->start(step.nextInMs);
    if (!step.runPass) return;
    hasBeat_ = true;
    lastBeat_ = now;
    onSecond_(now);
}

}  // namespace chimeplan
