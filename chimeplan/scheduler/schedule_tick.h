#pragma once
// One pass over the active event list, run by the main window's timer about once a second: it
// plays the events that have fallen due (in rainy-day mode a rainy-day piece where the event asks
// for one), stops a playback whose length has run out, finds the next event and its countdown.
//
// The pass holds no list between firings: it queries the database afresh each time, so a change
// committed by the editor plays at the next pass. "Now" is the clock text the window showed
// before the pass (the time of the previous firing).
//
// Each event plays once: a row is due when its time lies after the previous pass's now and at
// or before this one's, up to 60 seconds late (also when passes in between could not read the
// list). After start-up and after a pause nothing that fell due earlier plays. A second handled
// on a date is kept: a clock set back over it (a time sync stepping backwards) does not play it
// again that date. A playback is stopped once more than its play length has elapsed since it
// started, measured on the monotonic tick count, so midnight does not matter.

#include "chimeplan/scheduler/dll_binding.h"
#include "chimeplan/scheduler/event_player.h"
#include "chimeplan/scheduler/program_state.h"
#include "platform/clock.h"
#include "store/schedule_db.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace chimeplan {

// What a pass shows in the main window.
struct PassView {
    std::string systemWeekday;  // today's weekday from the clock
    std::string modeText;       // "模式：正常模式" or "模式：雨天模式"
    std::string countdown;      // the countdown text, "事件全部完成" or "事件列表无法读取"
    std::string nextEventName;
    std::string setWeekday;     // ActiveWeekday
    std::string seasonText;     // "时令：" + ActiveSeason
    bool listReadable = true;   // false when the event list could not be read in this pass
};

// The countdown text of a pass that could not read the event list (database missing, locked
// out, damaged or unreadable).
inline constexpr const char* kListUnreadable = "事件列表无法读取";

class ScheduleTick {
public:
    // How late a due event may still start.
    static constexpr int kMaxLatenessSeconds = 60;
    // How many days either side of today the handled seconds are kept.
    static constexpr int kHandledDaysKept = 7;

    ScheduleTick(ProgramState& state, store::RecordSet& events, store::RecordSet& rain,
                 DllBinding& binding, EventPlayer& player, const platform::Clock& clock);

    // Marks the start of running (start-up, continue after a pause): events due before this
    // moment never play, and the next pass, whose clock text is older, plays nothing.
    void resume();

    // One pass. sunny: whether the normal-mode button is checked; clockText: the clock label.
    PassView run(bool sunny, std::string_view clockText);

private:
    // How many seconds before now (exclusive) to now (inclusive) rows are due in this pass.
    int dueSpan(std::int32_t nowSeconds);
    void playDueRow(std::int32_t time);
    // Whether the second was handled on that date by an earlier pass.
    bool handledBefore(int day, std::int32_t seconds) const;
    void recordHandled(int today, const std::vector<std::pair<int, std::int32_t>>& due);
    // Plays a piece picked at random from the rainy-day list; false when the list is empty.
    bool playRainPiece(int times);

    ProgramState& state_;
    store::RecordSet& events_;
    store::RecordSet& rain_;
    DllBinding& binding_;
    EventPlayer& player_;
    const platform::Clock& clock_;

    std::int32_t lastNowSeconds_ = 0;  // seconds of the day up to which rows have been handled
    bool staleClockText_ = true;       // the next pass's clock text predates resume()
    std::optional<std::uint32_t> eventStartTick_;  // when the last due row was handled
    std::uint32_t seedCounter_ = 0;    // grows with every rainy-day pick
    std::uint32_t passTick_ = 0;       // the tick count of the running pass
    // The seconds handled so far on each date (days since 1970): a clock set back over them
    // does not play them again.
    std::map<int, std::set<std::int32_t>> handled_;
};

}  // namespace chimeplan
