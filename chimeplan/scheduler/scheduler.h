#pragma once
// The scheduler: everything the schedule needs for the whole run, without widgets. It owns the
// connection to the schedule database and its two record sets, the list that plays, paused or
// running, normal or rainy-day mode, the seconds already handled and the player. Windows render
// what it reports and forward the operator's commands; the editor changes the list it plays.
//
// A pass runs just after each second of the clock begins, while running: it plays the events
// whose second it is (in rainy-day mode a rainy-day piece where the event asks for one), stops a
// playback whose length has run out, finds the next event and its countdown. It holds no list
// between passes: it queries the database afresh each time, so a change committed by the editor
// plays at the next pass. The time is given to each pass as a value, and the pass works with that
// second: an event sounds in its own second, not a pass later.
//
// Each event plays once: a row is due when its time lies after the previous pass's second and at
// or before this one's, up to 60 seconds late (also when passes in between could not read the
// list). After a pause nothing that fell due earlier plays. At start-up what fell due in the last
// 60 seconds plays at once, unless the play log shows it handled: a restart costs at most a late
// bell, never a second one. A second handled on a date is kept: a clock set back over it (a time
// sync stepping backwards) does not play it again that date.
//
// Every event of the list that plays gets one row a date in the play log (store/play_log.h) when
// it falls due, with what became of it; those that passed while the program was not running get
// theirs at start-up, those that passed during a pause at the resume. A playback is stopped once
// more than its play length has elapsed since it started, measured on the clock's monotonic tick
// count, so midnight does not matter.
//
// The list follows the date: at start-up, and whenever the date of the pass's time changes
// (midnight, or a clock set to another date), it becomes that date's weekday in the season the
// settings name, as the school calendar (store/school_calendar.h) arranges it. The calendar is read
// afresh by each pass, so an entry saved during the day applies at the next pass. A list the editor
// shows plays at once, as it is, and holds until the date changes. With the setting [校历]
// 零点切换=0 the list stays as it is when the date changes.
//
// The list that plays is checked (chimeplan/scheduler/timetable_check.h) when it becomes the list
// that plays (start-up, the editor, midnight) and when the editor has changed it, not by the
// passes. Each file's length is measured once and kept while the file stays the same, so
// at start-up every file of the list is opened and read once.

#include "chimeplan/scheduler/audition.h"
#include "chimeplan/scheduler/dll_binding.h"
#include "chimeplan/scheduler/event_player.h"
#include "chimeplan/scheduler/timetable_check.h"
#include "platform/audio/audio_length_cache.h"
#include "platform/audio/loudness_cache.h"
#include "platform/clock.h"
#include "platform/clock_step.h"
#include "store/play_log.h"
#include "store/schedule_db.h"
#include "store/school_calendar.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace chimeplan {

// The list that plays: one weekday's events of one season.
struct ActiveList {
    std::string weekday;  // "星期日" ... "星期六"
    std::string season;
    std::string query;  // the event-list query of the two
};

// What the window shows of the scheduler's own state.
struct StateView {
    bool paused = false;
    std::string runningText;   // "状态：正在运行" or "状态：暂停运行"
    std::string pauseCaption;  // the pause button's: "暂停", or "继续" while paused
    bool rainMode = false;
    std::string modeText;       // "模式：正常模式" or "模式：雨天模式"
    std::string setWeekday;     // the weekday of the list that plays
    std::string seasonText;     // "时令：" and the season of the list that plays
    int timetableProblems = 0;  // how many problems the check found in the list that plays
};

// What a pass shows in the main window: the state, and what the pass found.
struct PassView : StateView {
    std::string clockText;      // the time of the pass, "HH:MM:SS"
    std::string systemWeekday;  // the weekday of the time of the pass
    std::string countdown;  // the countdown text, "事件全部完成" or "事件列表无法读取"
    std::string nextEventName;
    bool listReadable = true;  // false when the event list could not be read in this pass
    // What the school calendar makes of today ("今日停铃：国庆节"); empty on a normal day.
    std::string todayText;
    // The calendar entries that cannot be used, with their reasons; empty when there are none.
    std::string calendarProblems;
    // False when the play log cannot be written: the main window says so.
    bool logKept = true;
    // The planned time (HHMMSS) of the event the countdown runs to; none when no event is next.
    std::optional<std::int32_t> nextEventTime;
};

// The latest result the scheduler wrote to the play log for an event.
struct LoggedResult {
    std::string date;              // YYYY-MM-DD
    std::int32_t plannedTime = 0;  // HHMMSS
    std::string name;
    std::string result;
    std::string note;
};

// The countdown text of a pass that could not read the event list (database missing, locked
// out, damaged or unreadable).
inline constexpr const char* kListUnreadable = "事件列表无法读取";

class Scheduler {
public:
    // How late a due event may still start.
    static constexpr int kMaxLatenessSeconds = 60;
    // How many days either side of today the handled seconds are kept.
    static constexpr int kHandledDaysKept = 7;

    // Start-up: opens the run directory's schedule database, reads the season that plays from the
    // settings and shows that season's list of startedAt's weekday; running, in normal mode. Opens
    // the play log beside the database: today's events it does not show, due earlier than 60
    // seconds before startedAt, get a row 未运行; those due within those 60 seconds play at the
    // first pass. The clock gives the tick count playbacks are timed by.
    Scheduler(DllBinding& binding, std::unique_ptr<EventPlayer> player,
              const platform::Clock& clock, const platform::LocalDateTime& startedAt);
    // A sound still playing gets its end written to the log.
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // One pass at `now`. While paused nothing is read, played or stopped: the last pass's view
    // comes back with the paused state. Each call, paused or not, counts as the latest pass and is
    // told to the pass listener.
    PassView pass(const platform::LocalDateTime& now);
    // Told after every pass, once its view is kept (see lastView()).
    void setPassListener(std::function<void()> listener) { passListener_ = std::move(listener); }
    // The latest pass: its time and the clock's tick count then; none before the first.
    const std::optional<platform::LocalDateTime>& lastPassAt() const { return lastPassAt_; }
    std::uint32_t lastPassTick() const { return lastPassTick_; }
    // What the latest pass showed.
    const PassView& lastView() const { return lastView_; }
    // The latest result written to the play log for an event; none before the first.
    const std::optional<LoggedResult>& lastLogged() const { return lastLogged_; }

    // Pauses and stops what plays.
    void pause();
    // The play log the passes write; it writes on a thread of its own.
    store::PlayLog& playLog() { return *log_; }
    // Keeps a step of the wall clock in the play log.
    void logClockStep(const platform::ClockStep& step);
    // Pauses and lets a piece that plays play on (the temporary player takes over).
    void pauseKeepingPlayback();
    // Runs again from `now` (also when running): nothing that fell due at or before it plays. After
    // a pause the events of the date that fell due during it are logged 暂停中.
    void resume(const platform::LocalDateTime& now);
    bool isPaused() const { return paused_; }
    bool isRainMode() const { return rainMode_; }

    // Rainy-day mode: events that ask for it play a rainy-day piece instead of their own file.
    void setRainMode(bool rainy) { rainMode_ = rainy; }

    // The list that plays from the next pass on: the one the editor shows. It holds until the date
    // changes; showing the list that plays already changes nothing.
    void showList(const std::string& weekday, const std::string& season);
    const ActiveList& activeList() const { return list_; }

    // Checks the list that plays as the database holds it.
    void checkTimetable();
    // Checks the rows the editor shows of the list that plays, after each change it made.
    void checkTimetable(const std::vector<TimetableRow>& rows);
    // What the last check found, rows in the list's order.
    const std::vector<TimetableProblem>& timetableProblems() const { return timetableProblems_; }
    // The same, one line each naming the event: "08:00:00 上课：文件不存在".
    const std::vector<std::string>& timetableProblemLines() const { return timetableProblemLines_; }

    StateView stateView() const;

    // What the passes left behind: the HHMMSS of the last due row (played or not), the seconds
    // the current playback may run, the rainy-day pieces read for the last pick.
    std::int32_t lastEventTime() const { return lastEventTime_; }
    std::int32_t playLength() const { return playLength_; }
    const std::vector<std::string>& rainPieces() const { return rainPieces_; }

    // The connection the passes read through (it follows its file; see store::ScheduleDb).
    store::ScheduleDb& database() { return database_; }

    // Plays a row of a list for the operator to listen to (see audition.h): its file `count`
    // times, for its `length` times `count` seconds, as its event would. Refused while an event's
    // bell sounds; works while paused. The next event that plays ends it.
    AuditionStart audition(const std::string& path, const std::string& length,
                           const std::string& count);
    // Ends the audition that plays, if any.
    void stopAudition();
    // True while an audition plays: not yet played out, stopped, replaced or failed.
    bool isAuditioning() const;

private:
    // How many seconds before now (exclusive) to now (inclusive) rows are due in this pass.
    // `passedOver` is set to how many seconds before the span the clock went past in one step
    // (rows there are dropped, too late), 0 when none.
    int dueSpan(std::int32_t nowSeconds, int* passedOver);
    // Plays (or skips) the row the event list stands on, due on `day`, `late` seconds late.
    void playDueRow(std::int32_t time, int day, const platform::LocalDateTime& at, int late);
    // Has the player get ready for the row the event list stands on, due in the next second of
    // `day`, if it is to play its own file then.
    void prepareRow(int day);
    // Keeps what was written to the log for an event as the latest result.
    void noteLogged(const store::LoggedEventKey& event, const std::string& result,
                    const std::string& note);
    // A row for the event the list stands on that did not play.
    void logNotPlayed(int day, std::int32_t time, const char* result, const std::string& note);
    // Writes what the player told of the open row's playback: its first sound, a failure, or its
    // end when it played out (which closes the row).
    void followPlayback();
    // Writes the end of the playback that has a log row open, if any.
    void endPlayback(const platform::LocalDateTime& at, const std::string& note);
    // Seeds the handled seconds from the log and logs what passed before start-up.
    void settleStartUp(const platform::LocalDateTime& startedAt);
    // Whether the second was handled on that date by an earlier pass.
    bool handledBefore(int day, std::int32_t seconds) const;
    void recordHandled(int today, const std::vector<std::pair<int, std::int32_t>>& due);
    // Plays the file as the sound settings say now (volume, fade, loudness), for playLength_.
    void playWithTheSettings(const std::string& path, int times);
    // The same for a play length given in milliseconds (0: no limit), without the schedule.
    void soundWithTheSettings(const std::string& path, int times, std::int64_t lengthMs);
    platform::audio::LoudnessCache& loudness();
    // Plays a piece picked at random from the rainy-day list; false when the list is empty.
    bool playRainPiece(int times, std::string* piece);
    // Marks the start of running at `now`.
    void startRunning(const platform::LocalDateTime& now);
    void setList(const std::string& weekday, const std::string& season);
    // Brings the list to the date the pass works with (days since 1970) and applies the school
    // calendar to it while the list follows the date.
    void settleList(int day);

    DllBinding& binding_;
    std::unique_ptr<EventPlayer> player_;
    const platform::Clock& clock_;

    store::ScheduleDb database_;
    store::RecordSet events_;    // the active list, read by each pass
    store::RecordSet rainRows_;  // the rainy-day list, read when a piece is needed

    ActiveList list_;
    // The school calendar's day for the date, looked at by each pass.
    store::CalendarDayReader calendar_;
    bool followsDate_ = true;     // the list is the date's, as the calendar arranges it
    std::optional<int> listDay_;  // the date the list is for; none until a shown list first plays
    int passDay_ = 0;             // the date of the latest pass's time
    std::string dateSeason_;      // the season the settings named when the date began
    bool silent_ = false;         // a day without bells: no event plays
    std::string todayText_;
    std::string calendarProblems_;
    bool paused_ = false;
    bool rainMode_ = false;

    std::int32_t lastNowSeconds_ = 0;  // seconds of the day up to which rows have been handled
    // Seconds of the day the program started at, until the first pass that plays has looked
    // back from it.
    std::optional<std::int32_t> lookBackFrom_;
    // The seconds handled so far on each date (days since 1970): a clock set back over them
    // does not play them again.
    std::map<int, std::set<std::int32_t>> handled_;

    std::int32_t lastEventTime_ = 0;
    std::int32_t playLength_ = 0;
    std::vector<std::string> rainPieces_;
    platform::audio::AudioLengthCache audioLengths_;  // the lengths the checks have measured
    std::vector<TimetableProblem> timetableProblems_;
    std::vector<std::string> timetableProblemLines_;
    std::optional<std::uint32_t> eventStartTick_;  // when the last due row was handled
    std::uint32_t seedCounter_ = 0;                // grows with every rainy-day pick
    std::uint32_t passTick_ = 0;                   // the tick count of the running pass
    PassView lastView_;                            // what the last pass showed
    std::optional<platform::LocalDateTime> lastPassAt_;
    std::uint32_t lastPassTick_ = 0;
    std::function<void()> passListener_;
    std::optional<LoggedResult> lastLogged_;

    std::unique_ptr<store::PlayLog> log_;
    std::unique_ptr<platform::audio::LoudnessCache> loudness_;  // made when first needed
    // The log row of what plays now, until its playback ends: the event, when its play was asked
    // for (the player's report counts from then) and whether its first sound was logged.
    struct OpenRow {
        store::LoggedEventKey event;
        platform::LocalDateTime askedAt;
        bool startLogged = false;
    };
    std::optional<OpenRow> playing_;
    bool unreadSinceDue_ = false;  // a pass could not read the list since rows were last due
    // The player plays an audition: its sound is no event's, so no pass stops or logs it.
    bool auditioning_ = false;
};

}  // namespace chimeplan
