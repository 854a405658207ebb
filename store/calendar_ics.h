#pragma once
// The school calendar from an iCalendar file (.ics), as calendar programs export holidays.
//
// Every all-day event becomes a 停铃 entry: its first day, its last day (an iCalendar end is the
// day after; without an end or a duration it is one day) and its summary as the note. The end is
// left empty when it is the first day. A repeating event gives one entry for each time it falls
// between the two dates given (at most kMaxOccurrences), leaving out the dates the file excludes
// or moves to an event of their own. Events with a time of day, cancelled events and events
// that cannot be used are reported; a refused event's `line` is the line of its BEGIN:VEVENT, or
// its place among the file's events (1 for the first) where the file's lines and the events read
// from it do not tally (a damaged file), and its `text` is its summary.

#include "store/calendar_import.h"

#include <string_view>

namespace store {

// The most entries one repeating event gives.
inline constexpr int kMaxOccurrences = 1000;

// Reads the file's text. `fromDate` and `toDate` ("YYYY-MM-DD", both included) bound the dates on
// which a repeating event's entries may start. Text that is not an iCalendar calendar is refused
// as a whole.
CalendarImport ParseICalendar(std::string_view text, std::string_view fromDate,
                              std::string_view toDate);

}  // namespace store
