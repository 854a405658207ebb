#pragma once
// The wall clock and the millisecond tick count, behind an interface so that tests can set
// the time of day and the date.

#include <chrono>
#include <cstdint>

namespace platform {

// A local date and time broken into its fields.
struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int dayOfWeek = 5;  // 1 = Sunday ... 7 = Saturday

    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

// The local time as milliseconds since 1970-01-01 00:00 (no time zone involved), for measuring
// between two local times.
std::chrono::milliseconds ToLocalMilliseconds(const LocalDateTime& t);

// The local date and time `step` later (earlier when negative), across midnight and month ends.
LocalDateTime AddMilliseconds(const LocalDateTime& t, std::chrono::milliseconds step);

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() const = 0;
    // Milliseconds since an arbitrary start, wrapping at 2^32 like a system tick count.
    virtual std::uint32_t tickCountMs() const = 0;
};

// The machine's local time.
class SystemClock final : public Clock {
public:
    LocalDateTime now() const override;
    std::uint32_t tickCountMs() const override;
};

// A clock that stands still until a test sets or advances it.
class ManualClock final : public Clock {
public:
    ManualClock(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    void set(int year, int month, int day, int hour, int minute, int second, int millisecond = 0);
    void advance(std::chrono::milliseconds step);

    LocalDateTime now() const override;
    std::uint32_t tickCountMs() const override;

private:
    // Local time as milliseconds since 1970-01-01 00:00 (no time zone involved).
    std::chrono::milliseconds local_{};
    std::uint32_t ticks_ = 0;
};

// The clock the programs use when nothing else is given: the system clock.
Clock& DefaultClock();

}  // namespace platform
