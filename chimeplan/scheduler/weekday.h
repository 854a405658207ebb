#pragma once
// Weekday names: the clock's day of week 1 (Sunday) ... 7 (Saturday) in this order.

#include <array>
#include <string>
#include <string_view>

namespace chimeplan {

inline constexpr std::array<std::string_view, 7> kWeekdayNames{
    "星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};

// The name of a day of week 1..7; empty for any other number.
std::string WeekdayText(int dayOfWeek);

}  // namespace chimeplan
