/*
 * Converts between broken-down local times and a count of milliseconds since 1970-01-01, counted
 * as if local time had no zone, so stepping a time is plain arithmetic on that count. SystemClock
 * reads the machine's local time and a steady tick. ManualClock holds its own count and tick,
 * which only set() and advance() move.
 */
#include "platform/clock.h"

#include <ctime>

namespace platform {
namespace {

using namespace std::chrono;

LocalDateTime FromLocalMilliseconds(milliseconds local) {
    // floor rounds toward the earlier day, so a time before 1970 lands on the right day. Example:
    // -1 ms gives 1969-12-31 23:59:59.999.
    const auto day = floor<days>(local);
    const year_month_day ymd{sys_days{day}};
    const hh_mm_ss tod{local - day};
    LocalDateTime t;
    t.year = static_cast<int>(ymd.year());
    t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    t.hour = static_cast<int>(tod.hours().count());
    t.minute = static_cast<int>(tod.minutes().count());
    t.second = static_cast<int>(tod.seconds().count());
    t.millisecond = static_cast<int>(tod.subseconds().count());
    // c_encoding() counts Sunday as 0, so +1 gives 1 for Sunday through 7 for Saturday. Example:
    // 1970-01-01 gives 4 + 1 = 5, the struct's default.
    t.dayOfWeek = static_cast<int>(weekday{sys_days{day}}.c_encoding()) + 1;
    return t;
}

}  // namespace

milliseconds ToLocalMilliseconds(const LocalDateTime& t) {
    const sys_days date{std::chrono::year{t.year} / t.month / t.day};
    // The time fields are added as durations, so an hour of 25 rolls into the next day at 01.
    return duration_cast<milliseconds>(date.time_since_epoch()) + hours{t.hour} +
           minutes{t.minute} + seconds{t.second} + milliseconds{t.millisecond};
}

LocalDateTime AddMilliseconds(const LocalDateTime& t, milliseconds step) {
    return FromLocalMilliseconds(ToLocalMilliseconds(t) + step);
}

LocalDateTime SystemClock::now() const {
    const auto nowPoint = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(nowPoint);
    std::tm tm{};
    localtime_r(&secs, &tm);
    LocalDateTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    // Taken from the same nowPoint as `secs`, so the milliseconds belong to the second shown.
    t.millisecond =
        static_cast<int>(duration_cast<milliseconds>(nowPoint.time_since_epoch()).count() % 1000);
    t.dayOfWeek = tm.tm_wday + 1;
    return t;
}

std::uint32_t SystemClock::tickCountMs() const {
    // Cut to 32 bits, so the count wraps after 2^32 ms, about 49.7 days.
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

ManualClock::ManualClock(int year, int month, int day, int hour, int minute, int second) {
    set(year, month, day, hour, minute, second);
}

void ManualClock::set(int year, int month, int day, int hour, int minute, int second,
                      int millisecond) {
    LocalDateTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    t.millisecond = millisecond;
    local_ = ToLocalMilliseconds(t);
}

void ManualClock::advance(milliseconds step) {
    local_ += step;
    // A negative step wraps modulo 2^32 on conversion, so the tick goes back by the same amount.
    ticks_ += static_cast<std::uint32_t>(step.count());
}

LocalDateTime ManualClock::now() const {
    return FromLocalMilliseconds(local_);
}

std::uint32_t ManualClock::tickCountMs() const {
    return ticks_;
}

Clock& DefaultClock() {
    // Built once on the first call. Every caller shares the same instance.
    static SystemClock clock;
    return clock;
}

}  // namespace platform
