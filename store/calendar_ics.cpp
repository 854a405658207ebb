/*
 * Reads an iCalendar text into calendar entries and refusals through libical. ParseICalendar
 * parses under a LibicalSession, gathers the VEVENTs of every VCALENDAR, first collects the days
 * that RECURRENCE-ID events take from repeating ones, then hands each event in file order to one
 * EventReader. The reader refuses the event or adds entries, expanding RRULE dates inside the
 * from–to window, and every entry passes EntryProblem before it is kept.
 */
#include "store/calendar_ics.h"

#include <libical/ical.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace store {
namespace {

using std::chrono::sys_days;

// The most steps through a repeating event's dates before its window ends: a daily rule from
// a century back stays well within, a rule that never gets anywhere stops.
constexpr int kMaxRecurrenceSteps = 100000;

// Deleters so the parsed tree and the recurrence iterator are freed by libical on every return
// path.
struct ComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
struct IteratorFree {
    void operator()(icalrecur_iterator* iterator) const { icalrecur_iterator_free(iterator); }
};

// libical keeps its last error and whether errors abort in globals; they are set for the read and
// put back afterwards, and its scratch buffers are released, so nothing of it outlives the call.
class LibicalSession {
public:
    // Turns fatal errors off so a malformed file yields error properties and null results instead
    // of aborting; the old setting is restored on destruction.
    LibicalSession() : errorsWereFatal_(icalerror_get_errors_are_fatal()) {
        icalerror_set_errors_are_fatal(0);
        icalerror_clear_errno();
    }
    ~LibicalSession() {
        icalerror_clear_errno();
        icalerror_set_errors_are_fatal(errorsWereFatal_);
        icalmemory_free_ring();
    }
    LibicalSession(const LibicalSession&) = delete;
    LibicalSession& operator=(const LibicalSession&) = delete;

private:
    int errorsWereFatal_;
};

// A null time, as the iterator gives when it runs out, and impossible dates such as 2026-02-30
// give nullopt; a date-time gives its calendar day.
std::optional<sys_days> DayOf(const icaltimetype& time) {
    if (icaltime_is_null_time(time)) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(time.year),
                                           std::chrono::month(static_cast<unsigned>(time.month)),
                                           std::chrono::day(static_cast<unsigned>(time.day))};
    if (!date.ok()) return std::nullopt;
    return sys_days(date);
}

// Accepts only exactly YYYY-MM-DD: 2026-10-01 reads, while 2026-10-1, 2026/10/01 and 2026-13-01
// give nullopt.
std::optional<sys_days> DayOf(std::string_view iso) {
    if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-') return std::nullopt;
    int parts[3] = {0, 0, 0};
    const std::size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (std::size_t i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            if (iso[i] < '0' || iso[i] > '9') return std::nullopt;
            parts[p] = parts[p] * 10 + (iso[i] - '0');
        }
    }
    const std::chrono::year_month_day date{std::chrono::year(parts[0]),
                                           std::chrono::month(static_cast<unsigned>(parts[1])),
                                           std::chrono::day(static_cast<unsigned>(parts[2]))};
    if (!date.ok()) return std::nullopt;
    return sys_days(date);
}

std::string IsoOf(sys_days day) {
    const std::chrono::year_month_day date(day);
    return IsoDate(static_cast<int>(date.year()), static_cast<int>(unsigned(date.month())),
                   static_cast<int>(unsigned(date.day())));
}

// The 1-based lines that open an event, in file order.
std::vector<int> EventLines(std::string_view text) {
    std::vector<int> lines;
    int line = 1;
    std::size_t at = 0;
    // Using <= checks a last line that has no newline; a final newline adds one empty line, which
    // matches nothing.
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view content = text.substr(at, end - at);
        // Dropping trailing CR and spaces lets CR LF files match; upper-casing the line also
        // accepts begin:vevent.
        while (!content.empty() && (content.back() == '\r' || content.back() == ' '))
            content.remove_suffix(1);
        constexpr std::string_view kBegin = "BEGIN:VEVENT";
        if (content.size() == kBegin.size() &&
            std::equal(content.begin(), content.end(), kBegin.begin(), [](char a, char b) {
                return std::toupper(static_cast<unsigned char>(a)) == b;
            }))
            lines.push_back(line);
        ++line;
        at = end + 1;
    }
    return lines;
}

std::string TextOf(const char* text) {
    return text ? std::string(text) : std::string();
}

// The first property the event's days depend on that libical could not read. It drops such a
// property and notes why in an X-LIC-ERROR one, so a damaged rule would otherwise read as an
// event that does not repeat.
std::string DamagedProperty(icalcomponent* event) {
    static constexpr const char* kReadProperties[] = {
        "DTSTART", "DTEND", "DURATION", "RRULE", "RECURRENCE-ID", "EXDATE", "STATUS"};
    for (icalproperty* error = icalcomponent_get_first_property(event, ICAL_XLICERROR_PROPERTY);
         error; error = icalcomponent_get_next_property(event, ICAL_XLICERROR_PROPERTY)) {
        const std::string message = TextOf(icalproperty_get_xlicerror(error));
        // A message containing " in RRULE property" returns RRULE; errors naming other properties
        // are passed over, and the first matching error wins.
        for (const char* name : kReadProperties)
            if (message.find(std::string(" in ") + name + " property") != std::string::npos)
                return name;
    }
    return {};
}

// A date an event's repetition leaves out: of the event (UID) on that day.
using SkippedDay = std::pair<std::string, sys_days>;

class EventReader {
public:
    EventReader(CalendarImport& result, std::optional<sys_days> from, std::optional<sys_days> to,
                std::set<SkippedDay> moved)
        : result_(result), from_(from), to_(to), moved_(std::move(moved)) {}

    // Damage is checked first, since a dropped DTSTART would otherwise be reported as missing;
    // then cancellation, start, all-day and length. Each refusal carries the summary and line; an
    // event without RRULE gives one entry.
    void read(icalcomponent* event, int line) {
        const std::string summary = TextOf(icalcomponent_get_summary(event));
        const auto refuse = [&](std::string reason) {
            result_.refused.push_back({line, summary, std::move(reason)});
        };
        if (const std::string damaged = DamagedProperty(event); !damaged.empty())
            return refuse(damaged + " 一项写得不对，读不出来");
        if (icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED)
            return refuse("事件已取消，没有导入");
        icalproperty* startProperty =
            icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
        if (!startProperty) return refuse("没有开始日期");
        const icaltimetype start = icalproperty_get_dtstart(startProperty);
        if (!start.is_date) return refuse("不是全天事件");
        const std::optional<sys_days> first = DayOf(start);
        if (!first) return refuse("开始日期读不出来");
        const int days = lengthInDays(event, *first);
        if (days < 0) return refuse("结束日期早于开始日期");

        icalproperty* rule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
        if (!rule) {
            add(*first, days, summary, line);
            return;
        }
        const std::string uid = TextOf(icalcomponent_get_uid(event));
        std::set<sys_days> excluded;
        for (icalproperty* exdate = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY);
             exdate; exdate = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY))
            if (const auto day = DayOf(icalproperty_get_exdate(exdate))) excluded.insert(*day);

        const std::unique_ptr<icalrecur_iterator, IteratorFree> dates(
            icalrecur_iterator_new(icalproperty_get_rrule(rule), start));
        if (!dates) return refuse("重复规则读不出来");
        int taken = 0;
        std::optional<sys_days> previous;
        // The step bound holds even when every date is skipped as excluded, moved or before
        // `from_`, since the iterator starts at DTSTART.
        for (int step = 0; step < kMaxRecurrenceSteps; ++step) {
            const std::optional<sys_days> day = DayOf(icalrecur_iterator_next(dates.get()));
            // The walk ends when the dates run out, when either window bound is unreadable
            // (nothing is taken and the event is reported below), or at the first day after `to_`.
            if (!day || !from_ || !to_ || *day > *to_) break;
            if (day == previous) continue;
            previous = day;
            // Days that are excluded, before the window, or replaced by an event with the same UID
            // on that RECURRENCE-ID day are not counted.
            if (*day < *from_ || excluded.count(*day) || moved_.count({uid, *day})) continue;
            // Checked before adding, so a rule with more days in the window gives exactly
            // kMaxOccurrences entries and one refusal; days that add() refused through
            // EntryProblem are counted too.
            if (taken == kMaxOccurrences) {
                refuse("重复次数太多，只导入了前 " + std::to_string(kMaxOccurrences) + " 次");
                break;
            }
            add(*day, days, summary, line);
            ++taken;
        }
        if (taken == 0) refuse("重复事件在导入的日期范围（" + window() + "）内没有日子");
    }

private:
    // How many days the event covers: up to its end (the day after its last), or for its duration;
    // one without either. A negative result stands for an end before the start.
    static int lengthInDays(icalcomponent* event, sys_days first) {
        int days = 1;
        if (icalproperty* end = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
            // With start 2026-10-01 and end 2026-10-08, days is 7; an unreadable end leaves one
            // day.
            if (const auto last = DayOf(icalproperty_get_dtend(end)))
                days = static_cast<int>((*last - first).count());
        } else if (icalproperty* duration =
                       icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
            const int seconds = icaldurationtype_as_int(icalproperty_get_duration(duration));
            // Durations round away from zero to whole days: 86400 seconds gives 1, 90000 gives 2,
            // -3600 gives -1; zero then becomes 1.
            days = seconds >= 0 ? (seconds + 86399) / 86400 : -((-seconds + 86399) / 86400);
        }
        return days == 0 ? 1 : days;
    }

    void add(sys_days first, int days, const std::string& summary, int line) {
        CalendarEntry entry;
        entry.startDate = IsoOf(first);
        // Seven days from 2026-10-01 end on 2026-10-07; a one-day event keeps endDate empty.
        const sys_days last = first + std::chrono::days(days - 1);
        if (last != first) entry.endDate = IsoOf(last);
        entry.plan = "停铃";
        entry.note = summary;
        if (std::string problem = EntryProblem(entry); !problem.empty())
            result_.refused.push_back({line, summary, std::move(problem)});
        else
            result_.entries.push_back(std::move(entry));
    }

    std::string window() const {
        return (from_ ? IsoOf(*from_) : std::string("?")) + " 到 " +
               (to_ ? IsoOf(*to_) : std::string("?"));
    }

    CalendarImport& result_;
    std::optional<sys_days> from_, to_;
    std::set<SkippedDay> moved_;
};

}  // namespace

CalendarImport ParseICalendar(std::string_view text, std::string_view fromDate,
                              std::string_view toDate) {
    CalendarImport result;
    // Declared before the tree, so it is destroyed after it: the tree is freed first, then the
    // settings are restored and the ring is released.
    const LibicalSession session;
    const std::string copy(text);  // the parser reads a NUL-terminated text
    const std::unique_ptr<icalcomponent, ComponentFree> root(icalparser_parse_string(copy.c_str()));

    std::vector<icalcomponent*> calendars;
    if (root && icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
        calendars.push_back(root.get());
    } else if (root && icalcomponent_isa(root.get()) == ICAL_XROOT_COMPONENT) {
        for (icalcomponent* c =
                 icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT);
             c; c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
            calendars.push_back(c);
    }
    if (calendars.empty()) {
        result.fileProblem = "这不是 iCalendar 日历文件（.ics），读不出日历";
        return result;
    }

    std::vector<icalcomponent*> events;
    for (icalcomponent* calendar : calendars)
        for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
             e; e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT))
            events.push_back(e);

    // A repeating event's day that was moved or changed is an event of its own, naming the
    // day it replaces.
    std::set<SkippedDay> moved;
    // Collected before any event is read, so an override placed after its repeating event in the
    // file still removes that day.
    for (icalcomponent* event : events)
        if (icalproperty* replaced =
                icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY))
            if (const auto day = DayOf(icalproperty_get_recurrenceid(replaced)))
                moved.insert({TextOf(icalcomponent_get_uid(event)), *day});

    // Lines come from the raw text and events from the parser; when their counts differ, each
    // refusal gives the event's position (1 for the first) instead.
    const std::vector<int> lines = EventLines(text);
    const bool linesTally = lines.size() == events.size();
    EventReader reader(result, DayOf(fromDate), DayOf(toDate), std::move(moved));
    for (std::size_t i = 0; i < events.size(); ++i)
        reader.read(events[i], linesTally ? lines[i] : static_cast<int>(i) + 1);
    return result;
}

}  // namespace store
