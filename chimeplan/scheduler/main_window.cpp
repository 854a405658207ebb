#include "chimeplan/scheduler/main_window.h"

#include "chimeplan/calendar/calendar_window.h"
#include "chimeplan/playlog/play_log_window.h"
#include "chimeplan/scheduler/artwork.h"
#include "chimeplan/scheduler/second_timer.h"
#include "platform/process.h"
#include "platform/run_directory.h"
#include "platform/widgets/placed.h"
#include "store/connection_texts.h"
#include "store/settings.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <utility>

namespace chimeplan {
namespace {

// The window is laid out for an outer size of 643 x 352 with a classic fixed frame (3 pixels
// each side, a 22-pixel caption); the places below are client coordinates inside it. The bottom
// row of texts ends at 317 and the 配置 button at 312: the client area reaches 7 pixels further,
// so nothing touches the window's edge.
constexpr QSize kClientSize(637, 324);
constexpr QPoint kDesignPlace(50, 50);
// The clock's sync mark: a small tick in the gap between the clock and the season when the clock
// is synchronised; the warning needs more room and goes above the framed panel, at its right end.
constexpr QRect kSyncedMarkPlace(364, 207, 11, 24);
constexpr QRect kUnsyncedWarningPlace(472, 174, 112, 24);
constexpr QRect kTodayPlace(96, 160, 448, 30);

QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont PixelFont(int pixels, bool bold = false) {
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// 黑体 where it exists, else the CJK sans face the set-up installs.
QFont HeiFont(int pixels) {
    QFont font = PixelFont(pixels);
    font.setFamilies({QStringLiteral("黑体"), QStringLiteral("SimHei"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei")});
    return font;
}

using platform::widgets::Place;

QLabel* Label(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h,
              const QFont& font) {
    auto* label = Place(parent, new QLabel(text), name, x, y, w, h);
    label->setFont(font);
    // Operator texts (credit line, season, event names) are shown as typed, never as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

MainWindow::MainWindow(Scheduler& scheduler, const platform::Clock& clock,
                       ClockWatch::SyncReader syncReader, QWidget* parent)
    : MainWindow(std::make_unique<LocalScheduleLink>(scheduler), nullptr, clock,
                 std::move(syncReader), parent) {}

MainWindow::MainWindow(ScheduleLink& link, const platform::Clock& clock,
                       ClockWatch::SyncReader syncReader, QWidget* parent)
    : MainWindow(nullptr, &link, clock, std::move(syncReader), parent) {}

MainWindow::MainWindow(std::unique_ptr<ScheduleLink> ownLink, ScheduleLink* link,
                       const platform::Clock& clock, ClockWatch::SyncReader syncReader,
                       QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      ownLink_(std::move(ownLink)),
      link_(link ? *link : *ownLink_),
      clock_(clock),
      clockWatch_(std::move(syncReader)) {
    createControls();

    // What the scheduler holds since its start-up; the labels the passes fill stay empty until
    // the first pass.
    const StateView view = link_.stateView();
    (view.rainMode ? rainyButton_ : sunnyButton_)->setChecked(true);
    seasonLabel_->setText(Q(view.seasonText));
    setWeekdayLabel_->setText(Q(view.setWeekday));
    modeLabel_->setText(Q(view.modeText));
    creditLabel_->setText(Q(store::ReadSetting(store::keys::kCredit)));
    renderRunning(view);
    renderTimetableProblems(view.timetableProblems);
    if (link_.runsPasses())
        passTimer_->start();
    else
        link_.setPassListener([this](const std::optional<PassView>& pass) { passElsewhere(pass); });

    // Only the operator's click sets the mode: a mode the scheduler took from elsewhere is shown
    // without being sent back.
    connect(rainyButton_, &QRadioButton::clicked, this, [this] { link_.setRainMode(true); });
    connect(sunnyButton_, &QRadioButton::clicked, this, [this] { link_.setRainMode(false); });
}

MainWindow::~MainWindow() {
    if (!link_.runsPasses()) link_.setPassListener({});
}

void MainWindow::createControls() {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("音响播放系统主界面"));
    setWindowIcon(QIcon(BellIcon(48)));
    setFixedSize(kClientSize);
    move(kDesignPlace);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    QPalette palette = this->palette();
    palette.setBrush(QPalette::Window, QBrush(MainBackground(kClientSize)));
    setPalette(palette);
    setAutoFillBackground(true);

    const QFont regular = PixelFont(16);
    const QFont bold = PixelFont(16, true);
    // The texts' labels are as tall as the captions': a 16-pixel CJK font needs about 24 pixels
    // for its line, and a lower label cuts the characters at top and bottom.
    constexpr int kLine = 24;

    creditLabel_ = Label(this, "透明标签_版权", {}, 96, 8, 448, 48, HeiFont(24));
    auto* bell = Place(this, new QLabel, "图片框1", 576, 0, 56, 56);
    bell->setPixmap(BellIcon(48));
    bell->setAlignment(Qt::AlignCenter);

    // What the school calendar makes of today, in the free space below the credit line.
    todayLabel_ = Label(this, "透明标签_今日安排", {}, kTodayPlace.x(), kTodayPlace.y(),
                        kTodayPlace.width(), kTodayPlace.height(), PixelFont(18, true));
    // Above it, the calendar entries the scheduler cannot use, in the colour of a warning.
    calendarProblemsLabel_ =
        Label(this, "透明标签_校历问题", {}, 96, 128, 448, 26, PixelFont(15, true));
    QPalette problemsPalette = calendarProblemsLabel_->palette();
    problemsPalette.setColor(QPalette::WindowText, QColor(139, 0, 0));  // dark red
    calendarProblemsLabel_->setPalette(problemsPalette);
    calendarProblemsLabel_->hide();
    // Between the credit line and those, the problems the timetable check found in today's list.
    timetableProblemsLabel_ =
        Label(this, "透明标签_时刻表问题", {}, 96, 72, 448, kLine, PixelFont(15, true));
    timetableProblemsLabel_->setPalette(problemsPalette);
    timetableProblemsLabel_->hide();
    // A play log that cannot be written: the bells go on, but nothing proves them.
    logNotKeptLabel_ = Label(this, "透明标签_播放记录", QStringLiteral("播放记录无法保存"), 96, 100,
                             448, 24, PixelFont(15, true));
    logNotKeptLabel_->setPalette(problemsPalette);
    logNotKeptLabel_->hide();

    Label(this, "透明标签2", QStringLiteral("当前时间:"), 188, 207, 91, 24, bold);
    clockLabel_ = Label(this, "透明标签_现行时间", {}, 285, 207, 78, kLine, regular);
    clockSyncLabel_ =
        Label(this, "透明标签_时钟同步", {}, kSyncedMarkPlace.x(), kSyncedMarkPlace.y(),
              kSyncedMarkPlace.width(), kSyncedMarkPlace.height(), PixelFont(12));
    clockSyncLabel_->hide();  // until the first pass has read the clock's state
    seasonLabel_ =
        Label(this, "透明标签_当前时令", QStringLiteral("时令："), 375, 207, 208, kLine, bold);
    Label(this, "透明标签4", QStringLiteral("系统星期:"), 188, 234, 91, 24, bold);
    systemWeekdayLabel_ = Label(this, "透明标签_系统星期", {}, 285, 236, 78, kLine, regular);
    runningLabel_ = Label(this, "透明标签_运行状态", QStringLiteral("状态：正在运行"), 374, 237,
                          121, kLine, bold);
    Label(this, "透明标签1", QStringLiteral("当前设置星期:"), 148, 262, 131, 24, bold);
    setWeekdayLabel_ = Label(this, "透明标签_当前设置星期", {}, 285, 265, 78, kLine, regular);
    modeLabel_ = Label(this, "透明标签_运行模式", QStringLiteral("模式：正常模式"), 374, 265, 121,
                       kLine, bold);

    sunnyButton_ =
        Place(this, new QRadioButton(QStringLiteral("晴天")), "单选框_晴天", 494, 263, 48, 24);
    rainyButton_ =
        Place(this, new QRadioButton(QStringLiteral("雨天")), "单选框_雨天", 542, 263, 46, 24);
    // One group: exactly one of the two is checked.
    auto* modeGroup = new QButtonGroup(this);
    modeGroup->addButton(sunnyButton_);
    modeGroup->addButton(rainyButton_);

    Label(this, "透明标签3", QStringLiteral("下一事件倒计时:"), 148, 290, 131, 24, bold);
    // Wide enough for the longest countdown, 23小时59分钟59秒, with room to the next label.
    countdownLabel_ = Label(this, "透明标签_倒计时", {}, 285, 293, 148, kLine, regular);
    nextEventLabel_ = Label(this, "透明标签_下一事件名", {}, 436, 293, 124, kLine, regular);

    playLogButton_ =
        Place(this, new QPushButton(QStringLiteral("记录")), "按钮_播放记录", 591, 134, 42, 34);
    playLogButton_->setFont(PixelFont(16));
    calendarButton_ =
        Place(this, new QPushButton(QStringLiteral("校历")), "按钮_校历", 591, 170, 42, 34);
    calendarButton_->setFont(PixelFont(16));
    temporaryPlayButton_ =
        Place(this, new QPushButton(QStringLiteral("临时\n播放")), "超级按钮3", 591, 206, 42, 34);
    temporaryPlayButton_->setFont(PixelFont(12));
    pauseButton_ =
        Place(this, new QPushButton(QStringLiteral("暂停")), "超级按钮2", 591, 242, 42, 34);
    pauseButton_->setFont(PixelFont(19));
    configureButton_ =
        Place(this, new QPushButton(QStringLiteral("配置")), "超级按钮1", 591, 278, 42, 34);
    configureButton_->setFont(PixelFont(19));

    passTimer_ = new SecondTimer(
        clock_, [this](const platform::LocalDateTime& now) { timerFired(now); },
        QStringLiteral("时钟1"), this);
    connect(pauseButton_, &QPushButton::clicked, this, [this] { pauseOrContinue(); });
    connect(temporaryPlayButton_, &QPushButton::clicked, this, [this] { temporaryPlay(); });
    connect(calendarButton_, &QPushButton::clicked, this, [this] { openCalendar(); });
    connect(playLogButton_, &QPushButton::clicked, this, [this] { openPlayLog(); });
    connect(configureButton_, &QPushButton::clicked, this, [this] {
        if (configure_) configure_();
    });
}

void MainWindow::timerFired(const platform::LocalDateTime& now) {
    const PassView view = link_.pass(now);
    // The beat goes on while paused, so that the scheduler can tell it is alive; such a pass
    // reads, plays and shows nothing new.
    if (view.paused) return;
    showPass(view, now);
}

void MainWindow::passElsewhere(const std::optional<PassView>& view) {
    // A command from elsewhere (another window, the shell) shows with the pass after it.
    followScheduler();
    if (!view) {
        // The service is gone (restarting, or stopped): no countdown may stand for it.
        countdownLabel_->clear();
        nextEventLabel_->clear();
        return;
    }
    if (!view->paused) showPass(*view, clock_.now());
}

void MainWindow::showPass(const PassView& view, const platform::LocalDateTime& now) {
    renderPass(view);
    const ClockMarkView mark = clockWatch_.look(now, clock_.tickCountMs());
    if (mark.newStep) link_.logClockStep(*mark.newStep);
    renderClockMark(mark);
}

void MainWindow::renderClockMark(const ClockMarkView& view) {
    clockSyncLabel_->setText(Q(view.text));
    clockSyncLabel_->setToolTip(Q(view.toolTip));
    QPalette palette = clockSyncLabel_->palette();
    if (view.synchronised) {
        clockSyncLabel_->setGeometry(kSyncedMarkPlace);
        clockSyncLabel_->setFont(PixelFont(12));
        clockSyncLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        palette.setColor(QPalette::WindowText, QColor(0, 110, 0));  // a quiet green
    } else {
        clockSyncLabel_->setGeometry(kUnsyncedWarningPlace);
        clockSyncLabel_->setFont(PixelFont(16, true));
        clockSyncLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        palette.setColor(QPalette::WindowText, QColor(139, 0, 0));  // dark red
    }
    clockSyncLabel_->setPalette(palette);
    clockSyncLabel_->show();
    // The warning stands at the right end of today's line: the text of the day keeps clear of it.
    const int todayRight =
        view.synchronised ? kTodayPlace.right() : kUnsyncedWarningPlace.left() - 8;
    todayLabel_->setGeometry(kTodayPlace.adjusted(0, 0, todayRight - kTodayPlace.right(), 0));
    fitTodayText();
}

void MainWindow::fitTodayText() {
    // A long note is cut to the label's width; the whole of it is the tooltip.
    const QString full = todayLabel_->toolTip();
    todayLabel_->setText(
        todayLabel_->fontMetrics().elidedText(full, Qt::ElideRight, todayLabel_->width()));
}

void MainWindow::renderPass(const PassView& view) {
    systemWeekdayLabel_->setText(Q(view.systemWeekday));
    modeLabel_->setText(Q(view.modeText));
    countdownLabel_->setText(Q(view.countdown));
    nextEventLabel_->setText(Q(view.nextEventName));
    setWeekdayLabel_->setText(Q(view.setWeekday));
    // A list of another weekday than the system's stands out.
    QPalette weekdayPalette = systemWeekdayLabel_->palette();
    if (view.setWeekday != view.systemWeekday)
        weekdayPalette.setColor(QPalette::WindowText, QColor(139, 0, 0));  // dark red
    setWeekdayLabel_->setPalette(weekdayPalette);
    seasonLabel_->setText(Q(view.seasonText));
    clockLabel_->setText(Q(view.clockText));
    todayLabel_->setToolTip(Q(view.todayText));
    fitTodayText();
    renderCalendarProblems(view.calendarProblems);
    renderTimetableProblems(view.timetableProblems);
    logNotKeptLabel_->setVisible(!view.logKept);
}

void MainWindow::renderCalendarProblems(const std::string& problems) {
    const QString full = Q(problems);
    // A long list is cut to the label's width; the whole of it is the tooltip.
    calendarProblemsLabel_->setText(calendarProblemsLabel_->fontMetrics().elidedText(
        full, Qt::ElideRight, calendarProblemsLabel_->width()));
    calendarProblemsLabel_->setToolTip(full);
    calendarProblemsLabel_->setVisible(!full.isEmpty());
}

void MainWindow::renderTimetableProblems(int count) {
    timetableProblemsLabel_->setText(QStringLiteral("今日时刻表有 %1 个问题").arg(count));
    timetableProblemsLabel_->setVisible(count > 0);
    // An open log window follows the list that plays.
    if (playLogWindow_) playLogWindow_->showTimetableProblems(link_.timetableProblemLines());
}

void MainWindow::renderRunning(const StateView& view) {
    pauseButton_->setText(Q(view.pauseCaption));
    runningLabel_->setText(Q(view.runningText));
    runningLabel_->setToolTip(view.runningText == kSchedulerUnreachable
                                  ? QStringLiteral("后台的排程服务没有应答，正在重新连接。")
                                  : QString());
    // Running again: a pass at once shows where the schedule stands.
    if (renderedPaused_ && !view.paused && link_.runsPasses()) {
        passTimer_->stop();
        passTimer_->start();
    }
    renderedPaused_ = view.paused;
}

void MainWindow::pauseOrContinue() {
    // The scheduler's state decides which way it goes, not the button's caption.
    if (link_.stateView().paused)
        link_.resume(clock_.now());
    else
        link_.pause();
    renderRunning(link_.stateView());
}

void MainWindow::followScheduler() {
    const StateView view = link_.stateView();
    (view.rainMode ? rainyButton_ : sunnyButton_)->setChecked(true);
    modeLabel_->setText(Q(view.modeText));
    seasonLabel_->setText(Q(view.seasonText));
    setWeekdayLabel_->setText(Q(view.setWeekday));
    renderRunning(view);
}

void MainWindow::openCalendar() {
    if (!calendarWindow_) {
        // Its own connection to the schedule database; the scheduler reads what it writes at
        // the next pass.
        calendarWindow_ = new CalendarWindow(
            clock_, platform::RunDirectory() + std::string(store::kScheduleDatabase), this);
        calendarWindow_->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        calendarWindow_->reload();
    }
    calendarWindow_->show();
    calendarWindow_->raise();
    calendarWindow_->activateWindow();
}

void MainWindow::openPlayLog() {
    if (!playLogWindow_) {
        // It reads the log on its own connection while the scheduler's writer goes on.
        playLogWindow_ =
            new PlayLogWindow(clock_, platform::RunDirectory() + "/" + store::kPlayLogFile, this);
        playLogWindow_->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        playLogWindow_->reload();
    }
    playLogWindow_->showTimetableProblems(link_.timetableProblemLines());
    playLogWindow_->show();
    playLogWindow_->raise();
    playLogWindow_->activateWindow();
}

void MainWindow::temporaryPlay() {
    // The temporary player is its own program; a missing one is not reported. The schedule
    // pauses, but a piece that is playing plays on.
    platform::StartDetachedProcess(platform::RunPath("\\ls\\quickcue.exe"));
    link_.pauseKeepingPlayback();
    renderRunning(link_.stateView());
}

}  // namespace chimeplan
