#include "chimeplan/scheduler/schedule_tick.h"

#include "chimeplan/scheduler/time_text.h"
#include "chimeplan/scheduler/weekday.h"
#include "platform/audio/mp3_player.h"
#include "store/leading_number.h"
#include "store/sql_texts.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

namespace chimeplan {
namespace {

constexpr std::int32_t kSecondsPerDay = 86400;

// Field indexes of the event list's columns.
enum Field { kName = 0, kTime, kPath, kLength, kCount, kRain, kSkip };

// A product computed in double precision and truncated to 32 bits, as play lengths are.
std::int32_t TruncatedProduct(double a, double b) {
    const double product = std::trunc(a * b);
    return static_cast<std::int32_t>(std::clamp<double>(
        product, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Days since 1970-01-01 of the clock's date.
int DayNumber(const platform::LocalDateTime& t) {
    using namespace std::chrono;
    const year_month_day date{year(t.year), month(static_cast<unsigned>(t.month)),
                              day(static_cast<unsigned>(t.day))};
    return static_cast<int>(sys_days(date).time_since_epoch().count());
}

std::string WithoutColons(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ':') out += c;
    return out;
}

}  // namespace

ScheduleTick::ScheduleTick(ProgramState& state, store::RecordSet& events, store::RecordSet& rain,
                           DllBinding& binding, EventPlayer& player, const platform::Clock& clock)
    : state_(state), events_(events), rain_(rain), binding_(binding), player_(player), clock_(clock) {
    resume();
}

void ScheduleTick::resume() {
    const platform::LocalDateTime now = clock_.now();
    lastNowSeconds_ = now.hour * 3600 + now.minute * 60 + now.second;
    staleClockText_ = true;
}

int ScheduleTick::dueSpan(std::int32_t nowSeconds) {
    if (staleClockText_) {
        // The clock text is empty (start-up) or from before the pause: nothing is due yet.
        staleClockText_ = false;
        return 0;
    }
    const int ahead = ((nowSeconds - lastNowSeconds_) % kSecondsPerDay + kSecondsPerDay) %
                      kSecondsPerDay;
    if (ahead == 0) return 0;  // a second pass within the same second
    lastNowSeconds_ = nowSeconds;
    if (ahead > kSecondsPerDay / 2) return 0;  // the clock was set back: follow it, play nothing
    return std::min(ahead, kMaxLatenessSeconds);
}

bool ScheduleTick::handledBefore(int day, std::int32_t seconds) const {
    const auto found = handled_.find(day);
    return found != handled_.end() && found->second.count(seconds) != 0;
}

void ScheduleTick::recordHandled(int today, const std::vector<std::pair<int, std::int32_t>>& due) {
    for (const auto& [day, seconds] : due)
        handled_[day].insert(seconds);
    // Dates far from today can no longer come round by a clock step; they are let go.
    for (auto it = handled_.begin(); it != handled_.end();)
        it = std::abs(it->first - today) > kHandledDaysKept ? handled_.erase(it) : std::next(it);
}

bool ScheduleTick::playRainPiece(int times) {
    rain_.open(store::kRainListQuery);
    state_.RainList.clear();
    // A row without a file (added in the list, never filled) cannot be played: it is passed over.
    for (; !rain_.pastLastRow(); rain_.moveNext())
        if (std::string piece = rain_.readText(0); !piece.empty())
            state_.RainList.push_back(std::move(piece));
    if (state_.RainList.empty()) return false;

    // Seeded afresh for every pick, from the tick count and a counter that moves on each time.
    const std::uint32_t seed = passTick_ + seedCounter_;
    seedCounter_ += 100 + (seed & 0xFFu);
    std::mt19937 generator(seed);
    const std::size_t k = 1 + generator() % state_.RainList.size();
    const std::string& piece = state_.RainList[k - 1];
    state_.PlayLength = TruncatedProduct(platform::audio::AudioLengthSeconds(piece), times);
    player_.play(piece, times);
    return true;
}

void ScheduleTick::playDueRow(std::int32_t time) {
    const std::string path = events_.readText(kPath);
    const std::string length = events_.readText(kLength);
    std::string count = events_.readText(kCount);
    const std::string rain = events_.readText(kRain);
    const std::string skip = events_.readText(kSkip);
    if (store::LeadingInteger(count) == 0) count = "1";

    // Every due row counts as the last event, whether it plays or not.
    state_.LastEventTime = time;
    eventStartTick_ = passTick_;
    if (store::LeadingInteger(skip) != 0) return;

    const int times = store::LeadingInteger(count);
    const int rainTimes = store::LeadingInteger(rain);
    // With an empty rainy-day list the event keeps its own music.
    if (state_.RainMode == 1 && rainTimes >= 1 && playRainPiece(rainTimes)) return;
    state_.PlayLength = TruncatedProduct(store::LeadingInteger(length), times);
    player_.play(path, times);
}

PassView ScheduleTick::run(bool sunny, std::string_view clockText) {
    const platform::LocalDateTime clockNow = clock_.now();
    passTick_ = clock_.tickCountMs();
    PassView view;
    view.systemWeekday = WeekdayText(clockNow.dayOfWeek);

    state_.RainMode = sunny ? 0 : 1;
    view.modeText = sunny ? "模式：正常模式" : "模式：雨天模式";

    const bool listRead = events_.open(state_.ListQuery);
    const std::int32_t now = store::LeadingInteger(WithoutColons(clockText));
    const std::int32_t nowSeconds = HhmmssToSeconds(now);
    // The date of now: the clock text is the previous firing's, so just after midnight it is
    // yesterday's (and after a clock set back over midnight, tomorrow's).
    const std::int32_t clockSeconds = clockNow.hour * 3600 + clockNow.minute * 60 + clockNow.second;
    const std::int32_t textAhead = nowSeconds - clockSeconds;
    const int nowDay = DayNumber(clockNow) + (textAhead > kSecondsPerDay / 2    ? -1
                                              : textAhead < -kSecondsPerDay / 2 ? 1
                                                                                : 0);
    // A pass that could not read the list (database locked or gone) leaves the handled seconds
    // where they were: once it reads again, what fell due meanwhile plays, up to 60 seconds late.
    const int span = listRead ? dueSpan(nowSeconds) : 0;

    std::int32_t next = 0;
    std::string nextName;
    bool nextFound = false;
    std::vector<std::pair<int, std::int32_t>> dueNow;  // (date, second) of the rows due now
    // The walk goes through every row: after midnight a row of the evening before can still be
    // due, and it comes after the next event in time order.
    for (; !events_.pastLastRow(); events_.moveNext()) {
        std::int32_t time = 0;
        if (!events_.readInteger(kTime, time)) continue;  // no time: never due, never next
        const int late = ((nowSeconds - HhmmssToSeconds(time)) % kSecondsPerDay + kSecondsPerDay) %
                         kSecondsPerDay;
        if (IsClockTime(time) && late < span) {
            // A second already handled on its date (the clock was set back over it) plays no
            // more; rows sharing the second of this pass all play, in list order.
            const std::int32_t seconds = HhmmssToSeconds(time);
            const int day = seconds > nowSeconds ? nowDay - 1 : nowDay;
            if (!handledBefore(day, seconds)) {
                playDueRow(time);
                dueNow.emplace_back(day, seconds);
            }
        }
        if (!nextFound && now < time) {
            next = time;
            nextName = events_.readText(kName);
            nextFound = true;
        }
    }

    recordHandled(nowDay, dueNow);

    const std::string countdown = binding_.tickdown(HhmmssToSeconds(next), nowSeconds);
    view.listReadable = listRead;
    if (!listRead) {
        // Not "all done": the operator must know that the list itself is out of reach.
        view.countdown = kListUnreadable;
    } else if (store::LeadingNumber(countdown) < -0.0000001) {
        view.countdown = "事件全部完成";
    } else {
        view.countdown = countdown;
        view.nextEventName = nextName;
    }

    // Stop a playback whose length has run out (and, harmlessly, nothing when nothing plays).
    const std::int64_t elapsedMs =
        eventStartTick_ ? static_cast<std::uint32_t>(passTick_ - *eventStartTick_)
                        : std::numeric_limits<std::int64_t>::max();
    if (elapsedMs > std::int64_t{state_.PlayLength} * 1000) player_.stop();

    view.setWeekday = state_.ActiveWeekday;
    view.seasonText = "时令：" + state_.ActiveSeason;
    events_.close();
    rain_.close();
    return view;
}

}  // namespace chimeplan
