#pragma once
// Times of day held as the integer HHMMSS without leading zeros (80000 is 08:00:00).

#include "platform/clock.h"

#include <cstdint>
#include <string>

namespace chimeplan {

// "HH:MM:SS": the decimal digits with "000000" in front, the rightmost six kept.
std::string HhmmssToText(std::int32_t hhmmss);

// Seconds of the day: hours, minutes and seconds read from HhmmssToText.
std::int32_t HhmmssToSeconds(std::int32_t hhmmss);

// The clock label's text of a moment: "HH:MM:SS", each field two digits.
std::string ClockText(const platform::LocalDateTime& time);

// True when the value is a time a clock can show: 0 to 235959 with minutes and seconds below 60.
bool IsClockTime(std::int32_t hhmmss);

}  // namespace chimeplan
