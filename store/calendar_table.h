#pragma once
// The school calendar's table as the operator edits it: every entry in date order, and the
// writes of the calendar window and of imports. Each write says whether it happened and, when it
// did not, whether the account may not change the database (see store/write_refusal.h) or what
// the database said. Nothing here judges an entry; EntryProblem() does that for the callers.

#include "store/school_calendar.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace store {

struct CalendarWrite {
    bool written = false;
    bool permissionRefused = false;  // the account may not change the database
    std::string error;               // the database's own words when it refused
    bool entryMissing = false;       // no entry has the id (deleted meanwhile)
    std::int64_t id = 0;             // the new entry's id, after an insert
};

class CalendarTable {
public:
    // `databasePath` as the statements take it (run directory + kScheduleDatabase).
    explicit CalendarTable(std::string databasePath);

    // Every entry, usable or not, by start date and then id. Nullopt when the database or the
    // table cannot be read.
    std::optional<std::vector<CalendarEntry>> entries() const;

    // Adds the entry (its id is ignored); the table is created first when it is missing.
    CalendarWrite insert(const CalendarEntry& entry) const;
    // Writes every field of the entry with the entry's id. Not written when no such entry exists.
    CalendarWrite update(const CalendarEntry& entry) const;
    CalendarWrite remove(std::int64_t id) const;
    // Adds all entries in one transaction: all of them are written or none.
    CalendarWrite insertAll(const std::vector<CalendarEntry>& entries) const;

    // False when this account may not change the database file.
    bool canChange() const;
    // The native database file, as messages name it.
    const std::string& file() const { return file_; }

private:
    std::string path_;
    std::string file_;
};

}  // namespace store
