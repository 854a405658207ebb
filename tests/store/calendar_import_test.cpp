// Which entries read from a file are new to the school calendar and which it holds already.

#include "store/calendar_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Arguments follow the entry's field order: id, start, end, plan, weekday, season, note.
store::CalendarEntry Entry(std::int64_t id, const char* start, const char* end, const char* plan,
                           const char* weekday, const char* season, const char* note) {
    return {id, start, end, plan, weekday, season, note};
}

std::vector<std::string> Notes(const std::vector<store::CalendarEntry>& entries) {
    std::vector<std::string> notes;
    for (const store::CalendarEntry& entry : entries)
        notes.push_back(entry.note);
    return notes;
}

// An empty end and an end equal to the start count as the same entry, in either direction, as the
// first three duplicates show. Every other field, the note's trailing space included, must match
// exactly, and the id is not compared. Within the file, the first of equal entries is kept and the
// later ones are duplicates.
TEST(SplitDuplicates, KeepsEntriesNewToTheCalendarAndToTheFileInTheirOrder) {
    const std::vector<store::CalendarEntry> existing = {
        Entry(3, "2026-10-01", "2026-10-07", "停铃", "", "", "国庆节"),
        Entry(4, "2026-10-08", "", "按星期", "星期一", "夏令", "补课"),
        Entry(5, "2026-10-09", "2026-10-09", "按时令", "", "夏考", "考试"),
    };
    // Each incoming note says what the entry is; "dup" marks those that must be left out.
    const std::vector<store::CalendarEntry> incoming = {
        Entry(0, "2026-10-01", "2026-10-07", "停铃", "", "", "国庆节"),            // dup
        Entry(0, "2026-10-08", "2026-10-08", "按星期", "星期一", "夏令", "补课"),  // dup
        Entry(0, "2026-10-09", "", "按时令", "", "夏考", "考试"),                  // dup
        Entry(0, "2026-10-01", "2026-10-06", "停铃", "", "", "国庆节"),            // other end
        Entry(0, "2026-10-02", "2026-10-07", "停铃", "", "", "国庆节"),            // other start
        Entry(0, "2026-10-08", "", "按时令", "星期一", "夏令", "补课"),            // other plan
        Entry(0, "2026-10-08", "", "按星期", "星期二", "夏令", "补课"),            // other weekday
        Entry(0, "2026-10-08", "", "按星期", "星期一", "冬令", "补课"),            // other season
        Entry(0, "2026-10-08", "", "按星期", "星期一", "夏令", "补课 "),           // other note
        Entry(0, "2026-11-01", "", "停铃", "", "", "运动会"),                      // new
        Entry(0, "2026-11-01", "2026-11-01", "停铃", "", "", "运动会"),            // dup in file
        Entry(0, "2026-11-01", "", "停铃", "", "", "运动会"),                      // dup in file
    };
    const store::SplitEntries split = store::SplitDuplicates(existing, incoming);
    // Fresh entries keep the incoming order.
    EXPECT_EQ(Notes(split.fresh), (std::vector<std::string>{"国庆节", "国庆节", "补课", "补课",
                                                            "补课", "补课 ", "运动会"}));
    // Three duplicates match the calendar and two repeat an earlier entry of the file. The checks
    // on their dates show that the incoming copies, with their ends as written, are the ones
    // returned.
    ASSERT_EQ(split.duplicates.size(), 5u);
    EXPECT_EQ(split.duplicates[0].startDate, "2026-10-01");
    EXPECT_EQ(split.duplicates[1].endDate, "2026-10-08");
    EXPECT_EQ(split.duplicates[2].startDate, "2026-10-09");
    EXPECT_EQ(split.duplicates[3].endDate, "2026-11-01");
    EXPECT_EQ(split.duplicates[4].endDate, "");
    ASSERT_EQ(split.fresh.size(), 7u);
    EXPECT_EQ(split.fresh[1].startDate, "2026-10-02");
    EXPECT_EQ(split.fresh[2].plan, "按时令");
    EXPECT_EQ(split.fresh[3].weekday, "星期二");
    EXPECT_EQ(split.fresh[4].season, "冬令");

    // Empty input on both sides gives two empty lists.
    const store::SplitEntries none = store::SplitDuplicates({}, {});
    EXPECT_TRUE(none.fresh.empty());
    EXPECT_TRUE(none.duplicates.empty());
}

}  // namespace
