#pragma once
// What reading a school calendar from a file gives: the entries that can be added, every line or
// event that was not taken with the reason for the operator, or why the whole file was refused.
// The readers are in store/calendar_csv.h and store/calendar_ics.h; the entries they give are
// checked with EntryProblem() and carry no id yet.

#include "store/school_calendar.h"

#include <string>
#include <vector>

namespace store {

struct RefusedLine {
    int line = 0;        // where it starts in the file, the first line being 1
    std::string text;    // what the operator recognises it by
    std::string reason;  // why it was not taken, in Chinese, for the operator
};

struct CalendarImport {
    std::vector<CalendarEntry> entries;  // usable entries, in file order, id 0
    std::vector<RefusedLine> refused;    // every line or event not taken, with why
    std::string
        fileProblem;  // non-empty: the whole file was refused, and why (nothing else is set)
};

// Splits incoming entries into those to add and duplicates: an entry is a duplicate when an
// existing entry or an earlier incoming one has the same start, end (an empty end being the
// start date), 安排, 星期, 时令 and 说明. Both lists keep the incoming order; ids play no part.
struct SplitEntries {
    std::vector<CalendarEntry> fresh, duplicates;
};
SplitEntries SplitDuplicates(const std::vector<CalendarEntry>& existing,
                             const std::vector<CalendarEntry>& incoming);

}  // namespace store
