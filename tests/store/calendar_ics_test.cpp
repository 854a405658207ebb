// The school calendar from iCalendar files, read through libical: all-day events become days
// without bells, repeating ones are spread over the dates asked for, everything else is
// reported, and text that is no calendar is refused as a whole without leaving libical's error
// state set.

#include "store/calendar_ics.h"

#include <libical/ical.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A calendar around the events' lines, with CR LF line ends as calendar programs write them.
// The calendar's own lines come first, so the first event's BEGIN:VEVENT is line 4.
std::string Calendar(const std::vector<std::vector<std::string>>& events) {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//school//calendar//ZH\r\n";
    for (const std::vector<std::string>& event : events) {
        text += "BEGIN:VEVENT\r\n";
        // Lines are copied as given. A line that begins with a space, as in the folded-summary
        // case, continues the line before it once the calendar is unfolded.
        for (const std::string& line : event)
            text += line + "\r\n";
        text += "END:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

// Repeating events are spread only over this window. A yearly event from 2020-01-01 lands in it
// just on 2027-01-01 and 2028-01-01, since 2026-01-01 is before the start and 2029-01-01 is after
// the end.
constexpr const char* kFrom = "2026-09-01";
constexpr const char* kTo = "2028-08-31";

// One expected entry; an empty end means a single day, which is what an event with DTEND on the
// next day or with no end gives.
struct Day {
    const char* start;
    const char* end;
    // The summary after unescaping and unfolding, or empty when the event has none.
    std::string note;
};

// One event to parse on its own: label names it in failure messages, event holds its lines without
// BEGIN/END, entries are the expected days in order.
struct Case {
    const char* label;
    std::vector<std::string> event;
    std::vector<Day> entries;
    const char* refusedHas;  // a word of the reason it was reported with, or nullptr
};

// DTEND is exclusive, so DTEND 20261008 ends the entry on 2026-10-07. A DURATION counts its days
// from the start: P3D from 2027-02-28 covers 02-28, 03-01 and 03-02, since 2027 is no leap year.
// The weekly COUNT=5 rule from 2027-01-04 gives 01-04, 01-11, 01-18, 01-25 and 02-01. The three
// EXDATEs, split over two lines, remove all but 01-04 and 01-18. The monthly rule's 07-15 and
// 08-15 fall before the window.
TEST(CalendarIcs, TurnsEachAllDayEventIntoDaysWithoutBells) {
    const std::vector<Case> cases = {
        {"one day",
         {"UID:a", "DTSTART;VALUE=DATE:20261001", "DTEND;VALUE=DATE:20261002", "SUMMARY:国庆节"},
         {{"2026-10-01", "", "国庆节"}},
         nullptr},
        {"no end",
         {"UID:a", "DTSTART;VALUE=DATE:20261001", "SUMMARY:国庆节"},
         {{"2026-10-01", "", "国庆节"}},
         nullptr},
        {"a week, the end being the day after",
         {"UID:a", "DTSTART;VALUE=DATE:20261001", "DTEND;VALUE=DATE:20261008", "SUMMARY:国庆节"},
         {{"2026-10-01", "2026-10-07", "国庆节"}},
         nullptr},
        {"over the turn of the year",
         {"UID:a", "DTSTART;VALUE=DATE:20261230", "DTEND;VALUE=DATE:20270103", "SUMMARY:元旦"},
         {{"2026-12-30", "2027-01-02", "元旦"}},
         nullptr},
        {"duration",
         {"UID:a", "DTSTART;VALUE=DATE:20270228", "DURATION:P3D", "SUMMARY:三天"},
         {{"2027-02-28", "2027-03-02", "三天"}},
         nullptr},
        {"duration in weeks",
         {"UID:a", "DTSTART;VALUE=DATE:20270701", "DURATION:P2W"},
         {{"2027-07-01", "2027-07-14", ""}},
         nullptr},
        {"escaped summary",
         {"UID:a", "DTSTART;VALUE=DATE:20261001", "SUMMARY:运动会\\, 第一天\\; 全校\\n停课"},
         {{"2026-10-01", "", "运动会, 第一天; 全校\n停课"}},
         nullptr},
        {"folded summary",
         {"UID:a", "DTSTART;VALUE=DATE:20261001", "SUMMARY:秋季", " 运动会"},
         {{"2026-10-01", "", "秋季运动会"}},
         nullptr},
        {"end before the start",
         {"UID:a", "DTSTART;VALUE=DATE:20261005", "DTEND;VALUE=DATE:20261001", "SUMMARY:倒序"},
         {},
         "早于"},
        {"with a time",
         {"UID:a", "DTSTART:20261001T080000Z", "DTEND:20261001T100000Z", "SUMMARY:开会"},
         {},
         "不是全天事件"},
        {"with a time in a zone",
         {"UID:a", "DTSTART;TZID=Asia/Shanghai:20261001T080000", "SUMMARY:开会"},
         {},
         "不是全天事件"},
        {"cancelled",
         {"UID:a", "DTSTART;VALUE=DATE:20261001", "STATUS:CANCELLED", "SUMMARY:取消的"},
         {},
         "取消"},
        {"no start", {"UID:a", "SUMMARY:没有日期"}, {}, "开始日期"},
        {"yearly, two times in the window",
         {"UID:a", "DTSTART;VALUE=DATE:20200101", "DTEND;VALUE=DATE:20200102", "RRULE:FREQ=YEARLY",
          "SUMMARY:元旦"},
         {{"2027-01-01", "", "元旦"}, {"2028-01-01", "", "元旦"}},
         nullptr},
        {"weekly over two days, three left out",
         {"UID:a", "DTSTART;VALUE=DATE:20270104", "DTEND;VALUE=DATE:20270106",
          "RRULE:FREQ=WEEKLY;COUNT=5", "EXDATE;VALUE=DATE:20270111",
          "EXDATE;VALUE=DATE:20270125,20270201", "SUMMARY:考试"},
         {{"2027-01-04", "2027-01-05", "考试"}, {"2027-01-18", "2027-01-19", "考试"}},
         nullptr},
        {"monthly, starting before the window",
         {"UID:a", "DTSTART;VALUE=DATE:20260715", "RRULE:FREQ=MONTHLY;UNTIL=20261116",
          "SUMMARY:月考"},
         {{"2026-09-15", "", "月考"}, {"2026-10-15", "", "月考"}, {"2026-11-15", "", "月考"}},
         nullptr},
        {"a rule libical cannot follow",
         {"UID:a", "DTSTART;VALUE=DATE:20261001", "RRULE:FREQ=YEARLY;BYMONTH=13", "SUMMARY:错"},
         {},
         "重复规则"},
        {"a rule libical cannot read",
         {"UID:a", "DTSTART;VALUE=DATE:20261001", "RRULE:FREQ=SOMETIMES", "SUMMARY:错"},
         {},
         "RRULE"},
        {"an unreadable end",
         {"UID:a", "DTSTART;VALUE=DATE:20261001", "DTEND;VALUE=DATE:2026X008", "SUMMARY:错"},
         {},
         "DTEND"},
        {"repeating, but only before the window",
         {"UID:a", "DTSTART;VALUE=DATE:20200101", "RRULE:FREQ=YEARLY;UNTIL=20250101", "SUMMARY:旧"},
         {},
         "没有日子"},
    };
    for (const Case& c : cases) {
        const store::CalendarImport got = store::ParseICalendar(Calendar({c.event}), kFrom, kTo);
        EXPECT_EQ(got.fileProblem, "") << c.label;
        // Checked after every case, refused ones included, so that a failed rule or date inside
        // libical leaves its error state clear.
        EXPECT_EQ(icalerrno, ICAL_NO_ERROR) << c.label;
        ASSERT_EQ(got.entries.size(), c.entries.size()) << c.label;
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            // Entries read from a file carry id 0, the plan 停铃 and an empty weekday and season,
            // whatever the event held.
            EXPECT_EQ(got.entries[i].id, 0) << c.label;
            EXPECT_EQ(got.entries[i].startDate, c.entries[i].start) << c.label << " #" << i;
            EXPECT_EQ(got.entries[i].endDate, c.entries[i].end) << c.label << " #" << i;
            EXPECT_EQ(got.entries[i].plan, "停铃") << c.label;
            EXPECT_EQ(got.entries[i].weekday, "") << c.label;
            EXPECT_EQ(got.entries[i].season, "") << c.label;
            EXPECT_EQ(got.entries[i].note, c.entries[i].note) << c.label << " #" << i;
        }
        if (!c.refusedHas) {
            // The message is built only when the expectation fails, that is, when refused is not
            // empty, so reading element 0 is in range there.
            EXPECT_TRUE(got.refused.empty()) << c.label << ": " << got.refused[0].reason;
            continue;
        }
        ASSERT_EQ(got.refused.size(), 1u) << c.label;
        EXPECT_EQ(got.refused[0].line, 4) << c.label;
        EXPECT_NE(got.refused[0].reason.find(c.refusedHas), std::string::npos)
            << c.label << ": " << got.refused[0].reason;
    }
}

// The two refusals keep their file order. Each is reported with the line of its BEGIN:VEVENT and,
// as its text, the event's SUMMARY. Accepted events between them still become entries.
TEST(CalendarIcs, ReportsEachRefusedEventByTheLineItStartsOnAndItsSummary) {
    const std::string text = Calendar({
        {"UID:1", "DTSTART;VALUE=DATE:20261001", "SUMMARY:国庆节"},                 // line 4
        {"UID:2", "DTSTART:20261002T080000Z", "SUMMARY:开会"},                      // line 9
        {"UID:3", "DTSTART;VALUE=DATE:20261003", "STATUS:CANCELLED", "SUMMARY:x"},  // line 14
        {"UID:4", "DTSTART;VALUE=DATE:20261004", "SUMMARY:运动会"},                 // line 20
    });
    const store::CalendarImport got = store::ParseICalendar(text, kFrom, kTo);
    ASSERT_EQ(got.entries.size(), 2u);
    EXPECT_EQ(got.entries[0].note, "国庆节");
    EXPECT_EQ(got.entries[1].note, "运动会");
    ASSERT_EQ(got.refused.size(), 2u);
    EXPECT_EQ(got.refused[0].line, 9);
    EXPECT_EQ(got.refused[0].text, "开会");
    EXPECT_EQ(got.refused[1].line, 14);
    EXPECT_EQ(got.refused[1].text, "x");
}

// The rule gives 01-11, 01-18, 01-25 and 02-01. The override with RECURRENCE-ID 01-18 moves that
// day to 01-19, and the cancelled override removes 01-25. Only that cancelled override is
// reported. The expected order shows the repeating event's own days first, then the override, then
// the next event, in file order and not sorted by date.
TEST(CalendarIcs, LeavesOutTheDaysARepeatingEventMovesToEventsOfTheirOwn) {
    const std::string text = Calendar({
        {"UID:exam", "DTSTART;VALUE=DATE:20270111", "RRULE:FREQ=WEEKLY;COUNT=4", "SUMMARY:周考"},
        {"UID:exam", "RECURRENCE-ID;VALUE=DATE:20270118", "DTSTART;VALUE=DATE:20270119",
         "SUMMARY:周考（推迟）"},
        {"UID:exam", "RECURRENCE-ID;VALUE=DATE:20270125", "DTSTART;VALUE=DATE:20270125",
         "STATUS:CANCELLED", "SUMMARY:周考"},
        // The same day of another event stays.
        {"UID:other", "DTSTART;VALUE=DATE:20270118", "SUMMARY:家长会"},
    });
    const store::CalendarImport got = store::ParseICalendar(text, kFrom, kTo);
    std::vector<std::string> days;
    for (const store::CalendarEntry& entry : got.entries)
        days.push_back(entry.startDate + " " + entry.note);
    EXPECT_EQ(days, (std::vector<std::string>{"2027-01-11 周考", "2027-02-01 周考",
                                              "2027-01-19 周考（推迟）", "2027-01-18 家长会"}));
    ASSERT_EQ(got.refused.size(), 1u);
    EXPECT_NE(got.refused[0].reason.find("取消"), std::string::npos);
}

// A daily rule without an end would give over 2000 days in this window. The entries stop at
// kMaxOccurrences, and the cut is reported as a single refusal whose reason names the count 1000.
TEST(CalendarIcs, StopsARepeatingEventAtTheMostEntriesItMayGive) {
    const std::string text =
        Calendar({{"UID:d", "DTSTART;VALUE=DATE:20260101", "RRULE:FREQ=DAILY", "SUMMARY:每天"}});
    const store::CalendarImport got = store::ParseICalendar(text, "2026-01-01", "2031-12-31");
    ASSERT_EQ(got.entries.size(), static_cast<std::size_t>(store::kMaxOccurrences));
    EXPECT_EQ(got.entries.front().startDate, "2026-01-01");
    // 2026 and 2027 take 730 days. The remaining 270 days run into leap year 2028, whose 270th day
    // is 09-26.
    EXPECT_EQ(got.entries.back().startDate, "2028-09-26");  // the thousandth day
    ASSERT_EQ(got.refused.size(), 1u);
    EXPECT_NE(got.refused[0].reason.find("1000"), std::string::npos) << got.refused[0].reason;

    // The window's end is kept to as well: 2026-01-01 to 2026-01-10 is ten days.
    EXPECT_EQ(store::ParseICalendar(text, "2026-01-01", "2026-01-10").entries.size(), 10u);
}

// Empty text, plain text, a comma-separated table, a well-formed VCARD and raw bytes each fail as
// a whole: there are no entries or refusals, and the problem named mentions iCalendar.
TEST(CalendarIcs, RefusesTextThatIsNoCalendarAsAWholeAndLeavesNoErrorBehind) {
    const std::vector<std::string> texts = {
        "",
        "这不是日历",
        "开始日期,结束日期,安排,星期,时令,说明\n2026-10-01,,停铃,,,国庆节\n",
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:张三\r\nEND:VCARD\r\n",
        std::string("\x00\xFF\xFE\x01"
                    "BEGIN",
                    9),
    };
    for (const std::string& text : texts) {
        const store::CalendarImport got = store::ParseICalendar(text, kFrom, kTo);
        EXPECT_NE(got.fileProblem.find("iCalendar"), std::string::npos) << text;
        EXPECT_TRUE(got.entries.empty()) << text;
        EXPECT_TRUE(got.refused.empty()) << text;
        EXPECT_EQ(icalerrno, ICAL_NO_ERROR) << text;
    }
}

// Where the program has libical treat errors as fatal, a rule libical cannot follow is still only
// a refused event: nothing is printed, nothing aborts, and the setting is kept.
TEST(CalendarIcs, KeepsLibicalQuietAndItsSettingAsItWas) {
    const std::string badRule = Calendar(
        {{"UID:a", "DTSTART;VALUE=DATE:20261001", "RRULE:FREQ=YEARLY;BYMONTH=13", "SUMMARY:错"}});
    // Set before the parse so the parser must cope with fatal errors switched on and give the
    // setting back unchanged.
    icalerror_set_errors_are_fatal(1);
    testing::internal::CaptureStderr();
    const store::CalendarImport got = store::ParseICalendar(badRule, kFrom, kTo);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(icalerror_get_errors_are_fatal(), 1);
    // Set back right away, before any further expectation, so later tests in the same process do
    // not run with fatal errors on.
    icalerror_set_errors_are_fatal(0);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(got.refused.size(), 1u);
    EXPECT_EQ(icalerrno, ICAL_NO_ERROR);
}

}  // namespace
