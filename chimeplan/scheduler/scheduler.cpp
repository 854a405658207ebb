#include "chimeplan/scheduler/scheduler.h"

#include "chimeplan/scheduler/day_list.h"
#include "chimeplan/scheduler/event_sound.h"
#include "chimeplan/scheduler/time_text.h"
#include "chimeplan/scheduler/weekday.h"
#include "platform/audio/mp3_player.h"
#include "platform/run_directory.h"
#include "store/connection_texts.h"
#include "store/leading_number.h"
#include "store/settings.h"
#include "store/sql_texts.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>

namespace chimeplan {
namespace {

constexpr std::int32_t kSecondsPerDay = 86400;

// Field indexes of the event list's columns.
enum Field { kName = 0, kTime, kPath, kLength, kCount, kRain, kSkip };

// A product computed in double precision and truncated to 32 bits, as play lengths are.
std::int32_t TruncatedProduct(double a, double b) {
    const double product = std::trunc(a * b);
    return static_cast<std::int32_t>(std::clamp<double>(product,
                                                        std::numeric_limits<std::int32_t>::min(),
                                                        std::numeric_limits<std::int32_t>::max()));
}

// An event's play length in seconds: its 音乐时长 times the number of times its file plays.
std::int32_t PlayLengthSeconds(const std::string& length, int times) {
    return TruncatedProduct(store::LeadingInteger(length), times);
}

// The integer HHMMSS of a clock time.
std::int32_t Hhmmss(const platform::LocalDateTime& t) {
    return t.hour * 10000 + t.minute * 100 + t.second;
}

std::int32_t SecondsOfDay(const platform::LocalDateTime& t) {
    return t.hour * 3600 + t.minute * 60 + t.second;
}

bool FileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

Scheduler::Scheduler(DllBinding& binding, std::unique_ptr<EventPlayer> player,
                     const platform::Clock& clock, const platform::LocalDateTime& startedAt)
    : binding_(binding), player_(std::move(player)), clock_(clock) {
    database_.open(platform::RunDirectory() + std::string(store::kScheduleDatabase), "");
    events_.bind(&database_);
    rainRows_.bind(&database_);
    calendar_.bind(&database_);
    // A database without the calendar gets its table; an account that may only read the file
    // cannot add it, and then every day plays as it is.
    if (database_.isOpen()) store::CreateSchoolCalendarTable(database_.handle());
    passDay_ = DayNumber(startedAt);
    listDay_ = passDay_;
    dateSeason_ = store::ReadSetting(store::keys::kActiveSeason);
    settleList(passDay_);
    startRunning(startedAt);
    log_ = std::make_unique<store::PlayLog>(platform::RunDirectory() + "/" + store::kPlayLogFile,
                                            IsoDateOfDay(passDay_));
    settleStartUp(startedAt);
}

Scheduler::~Scheduler() {
    endPlayback(clock_.now(), "程序退出");
}

void Scheduler::settleStartUp(const platform::LocalDateTime& startedAt) {
    const int today = passDay_;
    const std::int32_t startSeconds = SecondsOfDay(startedAt);
    // What the log shows handled today (and yesterday, for a start just after midnight) does not
    // play again.
    std::set<store::LoggedEvent> loggedToday;
    for (const int day : {today - 1, today}) {
        std::set<store::LoggedEvent> logged = log_->eventsOf(IsoDateOfDay(day));
        for (const auto& [time, name] : logged)
            if (IsClockTime(time)) handled_[day].insert(HhmmssToSeconds(time));
        if (day == today) loggedToday = std::move(logged);
    }
    // The first pass that plays looks back to 60 seconds before the start: what fell due then
    // plays late, once.
    lastNowSeconds_ = (startSeconds - kMaxLatenessSeconds + kSecondsPerDay) % kSecondsPerDay;
    lookBackFrom_ = startSeconds;

    if (!events_.open(list_.query)) return;
    for (; !events_.pastLastRow(); events_.moveNext()) {
        std::int32_t time = 0;
        if (!events_.readInteger(kTime, time) || !IsClockTime(time)) continue;
        if (HhmmssToSeconds(time) > startSeconds - kMaxLatenessSeconds) continue;
        if (loggedToday.count({time, events_.readText(kName)}) != 0) continue;
        logNotPlayed(today, time, store::outcome::kNotRunning, {});
    }
    events_.close();
}

void Scheduler::logNotPlayed(int day, std::int32_t time, const char* result,
                             const std::string& note) {
    store::PlayLogRow row;
    row.date = IsoDateOfDay(day);
    row.plannedTime = time;
    row.name = events_.readText(kName);
    row.path = events_.readText(kPath);
    row.result = result;
    row.note = note;
    noteLogged({row.date, row.plannedTime, row.name}, row.result, row.note);
    log_->add(std::move(row));
}

void Scheduler::noteLogged(const store::LoggedEventKey& event, const std::string& result,
                           const std::string& note) {
    lastLogged_ = LoggedResult{event.date, event.plannedTime, event.name, result, note};
}

void Scheduler::logClockStep(const platform::ClockStep& step) {
    log_->addClockStep(store::PlayLogStamp(step.at), step.shiftMs);
}

void Scheduler::followPlayback() {
    if (!playing_) return;
    using Failure = platform::audio::PlaybackReport::Failure;
    const platform::audio::PlaybackReport report = player_->report();
    if (report.soundAfterMs && !playing_->startLogged) {
        log_->setStart(playing_->event,
                       store::PlayLogStamp(platform::AddMilliseconds(
                           playing_->askedAt, std::chrono::milliseconds(*report.soundAfterMs))));
        playing_->startLogged = true;
    }
    if (report.failure == Failure::kUndecodable) {
        log_->setResult(playing_->event, store::outcome::kUndecodable, "文件不能作为 MP3 解码");
        noteLogged(playing_->event, store::outcome::kUndecodable, "文件不能作为 MP3 解码");
        playing_.reset();
    } else if (report.failure == Failure::kNoOutput) {
        const char* note = playing_->startLogged ? "声音输出中途停止" : "声音输出无法打开";
        log_->setResult(playing_->event, store::outcome::kNoOutput, note);
        noteLogged(playing_->event, store::outcome::kNoOutput, note);
        playing_.reset();
    } else if (report.endedAfterMs) {
        log_->finish(playing_->event,
                     store::PlayLogStamp(platform::AddMilliseconds(
                         playing_->askedAt, std::chrono::milliseconds(*report.endedAfterMs))),
                     report.endedAtPlayLength ? "播放时长已到" : "播放完毕");
        playing_.reset();
    }
}

void Scheduler::endPlayback(const platform::LocalDateTime& at, const std::string& note) {
    // What the player has told comes first: a playback that already ended keeps its own end.
    followPlayback();
    if (!playing_) return;
    log_->finish(playing_->event, store::PlayLogStamp(at), note);
    playing_.reset();
}

void Scheduler::startRunning(const platform::LocalDateTime& now) {
    paused_ = false;
    lastNowSeconds_ = SecondsOfDay(now);
    lookBackFrom_.reset();
}

void Scheduler::pause() {
    paused_ = true;
    player_->stop();
    auditioning_ = false;
    endPlayback(clock_.now(), "暂停");
}

void Scheduler::pauseKeepingPlayback() {
    paused_ = true;
    endPlayback(clock_.now(), "暂停，由临时播放接着放");
}

void Scheduler::resume(const platform::LocalDateTime& now) {
    // The events of the date whose time passed during the pause do not play: they are logged.
    const std::int32_t nowSeconds = SecondsOfDay(now);
    if (paused_ && DayNumber(now) == passDay_ && nowSeconds > lastNowSeconds_ &&
        events_.open(list_.query)) {
        for (; !events_.pastLastRow(); events_.moveNext()) {
            std::int32_t time = 0;
            if (!events_.readInteger(kTime, time) || !IsClockTime(time)) continue;
            const std::int32_t seconds = HhmmssToSeconds(time);
            if (seconds <= lastNowSeconds_ || seconds > nowSeconds ||
                handledBefore(passDay_, seconds))
                continue;
            logNotPlayed(passDay_, time, store::outcome::kPaused, {});
        }
        events_.close();
    }
    startRunning(now);
}

void Scheduler::showList(const std::string& weekday, const std::string& season) {
    // The editor shows the list that plays when it opens: that is no choice of the operator's.
    if (weekday == list_.weekday && season == list_.season) return;
    setList(weekday, season);
    followsDate_ = false;
    silent_ = false;
    todayText_.clear();
    listDay_.reset();
}

void Scheduler::setList(const std::string& weekday, const std::string& season) {
    if (weekday == list_.weekday && season == list_.season && !list_.query.empty()) return;
    list_ = {weekday, season, store::ListQuery(weekday, season)};
    checkTimetable();
}

void Scheduler::checkTimetable() {
    std::vector<TimetableRow> rows;
    store::RecordSet records;
    // A list that cannot be read has nothing to check; the passes report it as unreadable.
    if (records.bind(&database_) && records.open(list_.query)) {
        for (; !records.pastLastRow(); records.moveNext()) {
            TimetableRow row;
            if (std::int32_t time = 0; records.readInteger(kTime, time)) row.time = time;
            row.name = records.readText(kName);
            row.path = records.readText(kPath);
            row.length = records.readText(kLength);
            row.count = records.readText(kCount);
            row.skip = records.readText(kSkip);
            rows.push_back(std::move(row));
        }
        records.close();
    }
    checkTimetable(rows);
}

void Scheduler::checkTimetable(const std::vector<TimetableRow>& rows) {
    // With the loudness evened out, the files of the list are measured now, off this thread, so
    // that no bell waits for a measurement.
    if (store::ReadAudioSettings().sameLoudness) {
        std::vector<std::string> paths;
        for (const TimetableRow& row : rows)
            paths.push_back(row.path);
        loudness().prepare(paths);
    }
    timetableProblems_ = CheckTimetable(
        rows, [this](const std::string& path) { return audioLengths_.lengthOf(path); });
    timetableProblemLines_.clear();
    for (const TimetableProblem& problem : timetableProblems_)
        timetableProblemLines_.push_back(DescribeTimetableProblem(rows, problem));
}

void Scheduler::settleList(int day) {
    if (!listDay_) {
        listDay_ = day;  // a list the editor showed holds for the date it first plays on
    } else if (*listDay_ != day) {
        listDay_ = day;
        if (store::ReadSetting(store::keys::kMidnightSwitch) != "0") {
            followsDate_ = true;
            dateSeason_ = store::ReadSetting(store::keys::kActiveSeason);
        } else if (followsDate_) {
            // The list that played stays, as it did before the calendar: it no longer follows.
            followsDate_ = false;
            silent_ = false;
            todayText_.clear();
        }
    }

    const store::CalendarDay& calendar = calendar_.readDay(IsoDateOfDay(day));
    calendarProblems_.clear();
    for (const store::BrokenEntry& broken : calendar.broken) {
        if (!calendarProblems_.empty()) calendarProblems_ += "；";
        calendarProblems_ += "校历第" + std::to_string(broken.id) + "条无法使用：" + broken.reason;
    }
    if (!followsDate_) return;

    const DayList dayList = ListOfDay(WeekdayOfDay(day), dateSeason_, calendar.arrangement);
    silent_ = dayList.silent;
    todayText_ = dayList.todayText;
    setList(dayList.weekday, dayList.season);
}

StateView Scheduler::stateView() const {
    StateView view;
    view.paused = paused_;
    view.runningText = paused_ ? "状态：暂停运行" : "状态：正在运行";
    view.pauseCaption = paused_ ? "继续" : "暂停";
    view.rainMode = rainMode_;
    view.modeText = rainMode_ ? "模式：雨天模式" : "模式：正常模式";
    view.setWeekday = list_.weekday;
    view.seasonText = "时令：" + list_.season;
    view.timetableProblems = static_cast<int>(timetableProblems_.size());
    return view;
}

int Scheduler::dueSpan(std::int32_t nowSeconds, int* passedOver) {
    *passedOver = 0;
    const int ahead =
        ((nowSeconds - lastNowSeconds_) % kSecondsPerDay + kSecondsPerDay) % kSecondsPerDay;
    if (ahead == 0) return 0;  // a second pass within the same second
    lastNowSeconds_ = nowSeconds;
    if (ahead > kSecondsPerDay / 2) return 0;  // the clock was set back: follow it, play nothing
    int limit = kMaxLatenessSeconds;
    if (lookBackFrom_) {
        // The start-up's look-back reaches 60 seconds before the start, not before this pass.
        limit += ((nowSeconds - *lookBackFrom_) % kSecondsPerDay + kSecondsPerDay) % kSecondsPerDay;
        lookBackFrom_.reset();
    }
    *passedOver = std::max(0, ahead - limit);
    return std::min(ahead, limit);
}

bool Scheduler::handledBefore(int day, std::int32_t seconds) const {
    const auto found = handled_.find(day);
    return found != handled_.end() && found->second.count(seconds) != 0;
}

void Scheduler::recordHandled(int today, const std::vector<std::pair<int, std::int32_t>>& due) {
    for (const auto& [day, seconds] : due)
        handled_[day].insert(seconds);
    // Dates far from today can no longer come round by a clock step; they are let go.
    for (auto it = handled_.begin(); it != handled_.end();)
        it = std::abs(it->first - today) > kHandledDaysKept ? handled_.erase(it) : std::next(it);
}

bool Scheduler::playRainPiece(int times, std::string* played) {
    rainRows_.open(store::kRainListQuery);
    rainPieces_.clear();
    // A row without a file (added in the list, never filled) cannot be played: it is passed over.
    for (; !rainRows_.pastLastRow(); rainRows_.moveNext())
        if (std::string piece = rainRows_.readText(0); !piece.empty())
            rainPieces_.push_back(std::move(piece));
    if (rainPieces_.empty()) return false;

    // Seeded afresh for every pick, from the tick count and a counter that moves on each time.
    const std::uint32_t seed = passTick_ + seedCounter_;
    seedCounter_ += 100 + (seed & 0xFFu);
    std::mt19937 generator(seed);
    const std::size_t k = 1 + generator() % rainPieces_.size();
    const std::string& piece = rainPieces_[k - 1];
    playLength_ = TruncatedProduct(platform::audio::AudioLengthSeconds(piece), times);
    playWithTheSettings(piece, times);
    *played = piece;
    return true;
}

void Scheduler::playWithTheSettings(const std::string& path, int times) {
    // An event's play replaces an audition that plays.
    auditioning_ = false;
    soundWithTheSettings(path, times, std::int64_t{playLength_} * 1000);
}

void Scheduler::soundWithTheSettings(const std::string& path, int times, std::int64_t lengthMs) {
    const store::AudioSettings settings = store::ReadAudioSettings();
    double gainDb = 0.0;
    if (settings.sameLoudness) {
        gainDb = loudness().gainFor(path);
        // A file the list check did not see (a rainy-day piece) is measured for its next time.
        if (!loudness().isMeasured(path)) loudness().prepare({path});
    }
    player_->play(path, times, EventPlayOptions(settings, lengthMs, gainDb));
}

AuditionStart Scheduler::audition(const std::string& path, const std::string& length,
                                  const std::string& count) {
    if (path.empty()) return AuditionStart::kNoFile;
    const platform::audio::AudioFileLength file = audioLengths_.lengthOf(path);
    if (!file.exists) return AuditionStart::kFileMissing;
    if (file.ms == 0) return AuditionStart::kUndecodable;
    const int times = store::LeadingInteger(count) == 0 ? 1 : store::LeadingInteger(count);
    const std::int32_t seconds = PlayLengthSeconds(length, times);
    if (seconds <= 0) return AuditionStart::kNoPlayLength;
    // What the player told of an event's playback is logged first: a bell that has played out
    // leaves the output free, one that sounds keeps it.
    followPlayback();
    if (playing_) return AuditionStart::kBellSounding;
    soundWithTheSettings(path, times, std::int64_t{seconds} * 1000);
    auditioning_ = true;
    return AuditionStart::kPlaying;
}

void Scheduler::stopAudition() {
    if (!auditioning_) return;
    auditioning_ = false;
    player_->stop();
}

bool Scheduler::isAuditioning() const {
    if (!auditioning_) return false;
    // The player's report is the audition's: every other play ends the audition first.
    const platform::audio::PlaybackReport report = player_->report();
    return !report.endedAfterMs &&
           report.failure == platform::audio::PlaybackReport::Failure::kNone;
}

platform::audio::LoudnessCache& Scheduler::loudness() {
    // Made when first needed: a school that never evens out the loudness keeps no measures.
    if (!loudness_)
        loudness_ = std::make_unique<platform::audio::LoudnessCache>(
            platform::RunDirectory() + "/" + platform::audio::kLoudnessFile);
    return *loudness_;
}

void Scheduler::playDueRow(std::int32_t time, int day, const platform::LocalDateTime& at,
                           int late) {
    const std::string path = events_.readText(kPath);
    const std::string length = events_.readText(kLength);
    std::string count = events_.readText(kCount);
    const std::string rain = events_.readText(kRain);
    const std::string skip = events_.readText(kSkip);
    if (store::LeadingInteger(count) == 0) count = "1";

    // Every due row counts as the last event, whether it plays or not.
    lastEventTime_ = time;
    eventStartTick_ = passTick_;
    if (store::LeadingInteger(skip) != 0) {
        logNotPlayed(day, time, store::outcome::kSkipped, {});
        return;
    }

    const int times = store::LeadingInteger(count);
    const int rainTimes = store::LeadingInteger(rain);
    // What played before is cut by this play.
    const std::string name = events_.readText(kName);
    endPlayback(at, "被“" + name + "”打断");
    store::PlayLogRow row;
    row.date = IsoDateOfDay(day);
    row.plannedTime = time;
    row.name = name;
    row.path = path;
    // With an empty rainy-day list the event keeps its own music.
    if (rainMode_ && rainTimes >= 1 && playRainPiece(rainTimes, &row.path)) {
        row.note = "雨天：" + row.path;
    } else {
        playLength_ = PlayLengthSeconds(length, times);
        playWithTheSettings(path, times);
    }
    // Looked at after the play was asked, so that the bell does not wait for the disk.
    // 开始 is written when the player tells of the first sound.
    if (FileExists(row.path)) {
        row.result = store::outcome::kPlayed;
        playing_ = OpenRow{{row.date, time, name}, at, false};
    } else {
        row.result = store::outcome::kFileMissing;
    }
    if (late >= 2)
        row.note += (row.note.empty() ? "" : "；") + ("晚" + std::to_string(late) + "秒");
    noteLogged({row.date, row.plannedTime, row.name}, row.result, row.note);
    log_->add(std::move(row));
}

void Scheduler::prepareRow(int day) {
    std::int32_t time = 0;
    if (silent_ || !events_.readInteger(kTime, time) || handledBefore(day, HhmmssToSeconds(time)) ||
        store::LeadingInteger(events_.readText(kSkip)) != 0)
        return;
    // A rainy-day pick is made when the event plays; its own file may not be what sounds.
    if (rainMode_ && store::LeadingInteger(events_.readText(kRain)) >= 1) return;
    player_->prepare(events_.readText(kPath));
}

PassView Scheduler::pass(const platform::LocalDateTime& clockNow) {
    // A paused scheduler's passes count too: they tell that the beat still calls.
    lastPassAt_ = clockNow;
    lastPassTick_ = clock_.tickCountMs();
    if (paused_) {
        // No pass runs while paused: nothing is read, played or stopped.
        static_cast<StateView&>(lastView_) = stateView();
        if (passListener_) passListener_();
        return lastView_;
    }
    passTick_ = clock_.tickCountMs();
    // The pass works with its own second: an event sounds in the second it is due.
    const int nowDay = DayNumber(clockNow);
    passDay_ = nowDay;
    settleList(nowDay);
    PassView view;
    static_cast<StateView&>(view) = stateView();
    view.systemWeekday = WeekdayText(clockNow.dayOfWeek);
    view.clockText = ClockText(clockNow);

    const bool listRead = events_.open(list_.query);
    const std::int32_t now = Hhmmss(clockNow);
    const std::int32_t nowSeconds = SecondsOfDay(clockNow);
    // A pass that could not read the list (database locked or gone) leaves the handled seconds
    // where they were: once it reads again, what fell due meanwhile plays, up to 60 seconds late.
    int passedOver = 0;
    const int span = listRead ? dueSpan(nowSeconds, &passedOver) : 0;
    // Rows the clock went past in one step, too late to play, get their row all the same.
    const char* passedOverResult =
        unreadSinceDue_ ? store::outcome::kNotRunning : store::outcome::kClockStep;
    const std::string passedOverNote =
        unreadSinceDue_ ? "事件列表无法读取"
                        : "时钟向前跳了" + std::to_string(passedOver + span) + "秒";
    if (!listRead) {
        unreadSinceDue_ = true;
        // The start-up's look-back is for the first passes only: once the list could not be
        // read, what fell due meanwhile follows the rule of an unreadable list.
        lookBackFrom_.reset();
    } else if (span > 0) {
        unreadSinceDue_ = false;
    }

    std::int32_t next = 0;
    std::string nextName;
    bool nextFound = false;
    std::vector<std::pair<int, std::int32_t>> dueNow;  // (date, second) of the rows due now
    // The walk goes through every row: after midnight a row of the evening before can still be
    // due, and it comes after the next event in time order.
    for (; !events_.pastLastRow(); events_.moveNext()) {
        std::int32_t time = 0;
        if (!events_.readInteger(kTime, time)) continue;  // no time: never due, never next
        const int late = ((nowSeconds - HhmmssToSeconds(time)) % kSecondsPerDay + kSecondsPerDay) %
                         kSecondsPerDay;
        if (IsClockTime(time) && late < span + passedOver) {
            // A second already handled on its date (the clock was set back over it) plays no
            // more; rows sharing the second of this pass all play, in list order.
            const std::int32_t seconds = HhmmssToSeconds(time);
            const int day = seconds > nowSeconds ? nowDay - 1 : nowDay;
            const bool handled = handledBefore(day, seconds);
            if (!handled && late >= span) {
                logNotPlayed(day, time, passedOverResult, passedOverNote);
            } else if (!handled && silent_) {
                logNotPlayed(day, time, store::outcome::kSilenced, todayText_);
            } else if (!handled) {
                playDueRow(time, day, clockNow, late);
                dueNow.emplace_back(day, seconds);
            }
        }
        if (!nextFound && now < time) {
            next = time;
            nextName = events_.readText(kName);
            nextFound = true;
            if (HhmmssToSeconds(time) == nowSeconds + 1) prepareRow(nowDay);
        }
    }

    recordHandled(nowDay, dueNow);

    const std::string countdown = binding_.tickdown(HhmmssToSeconds(next), nowSeconds);
    view.listReadable = listRead;
    view.todayText = todayText_;
    view.calendarProblems = calendarProblems_;
    if (!listRead) {
        // Not "all done": the operator must know that the list itself is out of reach.
        view.countdown = kListUnreadable;
    } else if (store::LeadingNumber(countdown) < -0.0000001) {
        view.countdown = "事件全部完成";
    } else {
        view.countdown = countdown;
        view.nextEventName = nextName;
        if (nextFound) view.nextEventTime = next;
    }

    // Stop a playback whose length has run out (and, harmlessly, nothing when nothing plays).
    const std::int64_t elapsedMs = eventStartTick_
                                       ? static_cast<std::uint32_t>(passTick_ - *eventStartTick_)
                                       : std::numeric_limits<std::int64_t>::max();
    if (elapsedMs > std::int64_t{playLength_} * 1000) {
        if (!auditioning_) player_->stop();  // an audition ends at its own length
        endPlayback(clockNow, "播放时长已到");
    } else {
        followPlayback();
    }
    view.logKept = log_->isKept();

    events_.close();
    rainRows_.close();
    lastView_ = view;
    if (passListener_) passListener_();
    return view;
}

}  // namespace chimeplan
