#pragma once
// The school calendar as a CSV file, to edit it in a spreadsheet: UTF-8, the header
// 开始日期,结束日期,安排,星期,时令,说明 and one entry a line.
//
// Reading takes what spreadsheets write: a UTF-8 byte-order mark before the header, CR LF or LF
// line ends, fields in double quotes (holding commas, line breaks and doubled quotes), dates as
// 2026-10-01, 2026-10-1 or 2026/10/1 (stored as 2026-10-01), spaces around a cell (dropped; a
// quoted field keeps what is inside its quotes). Lines whose cells are all empty are passed
// over. A line with fewer than six cells is read with the missing ones empty as long as it
// reaches 安排 (three cells); a line with more than six is refused. A file that is not UTF-8 or
// lacks the header is refused as a whole.

#include "store/calendar_import.h"

#include <string>
#include <string_view>
#include <vector>

namespace store {

// The header line's cells, in order.
inline constexpr const char* kCalendarCsvHeader = "开始日期,结束日期,安排,星期,时令,说明";

// Reads the file's bytes. A refused line's number is the line its record starts on (the header
// being line 1) and its text is the record as written.
CalendarImport ParseCalendarCsv(std::string_view bytes);

// The entries as a CSV file, in the order given: the header, then one line each, LF line ends, no
// byte-order mark, a cell quoted only when it has to be. ParseCalendarCsv() gives them back.
std::string CalendarCsv(const std::vector<CalendarEntry>& entries);

}  // namespace store
