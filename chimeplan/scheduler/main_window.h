#pragma once
// The scheduler's status panel: the clock, the weekday, the season, the mode, the running state,
// the next event and its countdown, the three command buttons, and the beat at each second whose
// pass plays the schedule.

#include "chimeplan/scheduler/clock_watch.h"
#include "chimeplan/scheduler/schedule_link.h"
#include "chimeplan/scheduler/scheduler.h"
#include "platform/clock.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QRadioButton;

namespace chimeplan {

class CalendarWindow;
class SecondTimer;
class PlayLogWindow;

// The window decides nothing itself: the scheduler holds the state, the window renders what the
// scheduler reports and forwards the operator's clicks. The scheduler is this process's, whose
// passes the window's beat runs, or a service's the window is attached to, whose passes it is told
// of (see ScheduleLink). Its controls keep the names the system has always given them as
// objectName (tests, plug-ins and screenshots find them by it).
class MainWindow : public QWidget {
    Q_OBJECT

public:
    // The timer's passes take their time from `clock`; `syncReader` tells whether the kernel
    // keeps the clock synchronised.
    MainWindow(Scheduler& scheduler, const platform::Clock& clock,
               ClockWatch::SyncReader syncReader = platform::ReadClockSync,
               QWidget* parent = nullptr);
    // The same over a link to a scheduler, which outlives the window.
    MainWindow(ScheduleLink& link, const platform::Clock& clock,
               ClockWatch::SyncReader syncReader = platform::ReadClockSync,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // What 配置 does: open the editor (the program sets it; the window does not know the editor).
    void setConfigureAction(std::function<void()> action) { configure_ = std::move(action); }

    // Renders the scheduler's state after a command that did not come through this window (the
    // control socket): running or paused, the mode, the list that plays.
    void followScheduler();

    // The clock's sync state and the steps of the wall clock during the run.
    const ClockWatch& clockWatch() const { return clockWatch_; }

private:
    // Over `link`, or over `ownLink` when `link` is none.
    MainWindow(std::unique_ptr<ScheduleLink> ownLink, ScheduleLink* link,
               const platform::Clock& clock, ClockWatch::SyncReader syncReader, QWidget* parent);
    void createControls();
    // The pass of a second, at the time the beat read.
    void timerFired(const platform::LocalDateTime& now);
    // A pass that ran elsewhere; none while that scheduler cannot be reached.
    void passElsewhere(const std::optional<PassView>& view);
    // What a pass showed, and the clock's mark at `now`.
    void showPass(const PassView& view, const platform::LocalDateTime& now);
    void pauseOrContinue();
    void temporaryPlay();
    // Opens the school calendar's window, or raises the one that is open.
    void openCalendar();
    // Opens the play log's window with today's timetable problems, or raises the one that is open.
    void openPlayLog();
    // The calendar's unusable entries, in the free space above today's arrangement.
    void renderCalendarProblems(const std::string& problems);
    // How many problems the check found in the list that plays; hidden when there are none.
    void renderTimetableProblems(int count);
    // Shows the running state; on the way from paused to running the beat starts afresh.
    void renderRunning(const StateView& view);
    void renderPass(const PassView& view);
    void renderClockMark(const ClockMarkView& view);
    void fitTodayText();

    std::unique_ptr<ScheduleLink> ownLink_;  // the link to a scheduler given to the window
    ScheduleLink& link_;
    const platform::Clock& clock_;
    std::function<void()> configure_;
    ClockWatch clockWatch_;

    QLabel* creditLabel_ = nullptr;               // 透明标签_版权
    QLabel* clockLabel_ = nullptr;                // 透明标签_现行时间
    QLabel* clockSyncLabel_ = nullptr;            // 透明标签_时钟同步
    QLabel* seasonLabel_ = nullptr;               // 透明标签_当前时令
    QLabel* systemWeekdayLabel_ = nullptr;        // 透明标签_系统星期
    QLabel* runningLabel_ = nullptr;              // 透明标签_运行状态
    QLabel* setWeekdayLabel_ = nullptr;           // 透明标签_当前设置星期
    QLabel* todayLabel_ = nullptr;                // 透明标签_今日安排
    QLabel* calendarProblemsLabel_ = nullptr;     // 透明标签_校历问题
    QLabel* timetableProblemsLabel_ = nullptr;    // 透明标签_时刻表问题
    QLabel* logNotKeptLabel_ = nullptr;           // 透明标签_播放记录
    QLabel* modeLabel_ = nullptr;                 // 透明标签_运行模式
    QRadioButton* sunnyButton_ = nullptr;         // 单选框_晴天
    QRadioButton* rainyButton_ = nullptr;         // 单选框_雨天
    QLabel* countdownLabel_ = nullptr;            // 透明标签_倒计时
    QLabel* nextEventLabel_ = nullptr;            // 透明标签_下一事件名
    QPushButton* temporaryPlayButton_ = nullptr;  // 超级按钮3
    QPushButton* pauseButton_ = nullptr;          // 超级按钮2
    QPushButton* configureButton_ = nullptr;      // 超级按钮1
    QPushButton* calendarButton_ = nullptr;       // 按钮_校历
    QPointer<CalendarWindow> calendarWindow_;     // the one calendar window, while it is open
    QPushButton* playLogButton_ = nullptr;        // 按钮_播放记录
    QPointer<PlayLogWindow> playLogWindow_;       // the one play log window, while it is open
    SecondTimer* passTimer_ = nullptr;            // its timer is 时钟1
    bool renderedPaused_ = false;                 // the running state shown is the paused one
};

}  // namespace chimeplan
