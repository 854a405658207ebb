/*
 * Converts HHMMSS integers to "HH:MM:SS" text and to seconds of the day, formats a clock moment,
 * and tells which integers a clock can show.
 */
#include "chimeplan/scheduler/time_text.h"

#include "store/leading_number.h"

#include <cmath>
#include <cstdio>

namespace chimeplan {

std::string HhmmssToText(std::int32_t hhmmss) {
    // 80000 becomes "00000080000", whose last six characters "080000" give "08:00:00".
    const std::string padded = "000000" + std::to_string(hhmmss);
    const std::string six = padded.substr(padded.size() - 6);
    return six.substr(0, 2) + ":" + six.substr(2, 2) + ":" + six.substr(4, 2);
}

std::int32_t HhmmssToSeconds(std::int32_t hhmmss) {
    const std::string text = HhmmssToText(hhmmss);
    const double hours = store::LeadingInteger(text.substr(0, 2));
    const double minutes = store::LeadingInteger(text.substr(3, 2));
    const double seconds = store::LeadingInteger(text.substr(6, 2));
    return static_cast<std::int32_t>(std::trunc(hours * 3600 + minutes * 60 + seconds));
}

std::string ClockText(const platform::LocalDateTime& time) {
    char text[40];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hour, time.minute, time.second);
    return text;
}

bool IsClockTime(std::int32_t hhmmss) {
    // Hours are bounded only by 235959; 75960 fails because its seconds, 60, are not below 60.
    return hhmmss >= 0 && hhmmss <= 235959 && hhmmss / 100 % 100 < 60 && hhmmss % 100 < 60;
}

}  // namespace chimeplan
