// The main window over a scheduler started in a temporary run directory, with a clock the test
// sets. Controls are reached by their object names, as plug-ins and screenshots find them.

#include "chimeplan/scheduler/main_window.h"
#include "chimeplan/calendar/calendar_window.h"
#include "chimeplan/playlog/play_log_window.h"
#include "chimeplan/scheduler/weekday.h"
#include "platform/gbk.h"
#include "platform/run_directory.h"
#include "store/play_log.h"
#include "store/play_log_reader.h"
#include "store/schedule_db.h"
#include "store/sql_statement.h"
#include "store/sql_texts.h"
#include "tests/chimeplan/schedule_fixture.h"
#include "tests/support/temp_run_directory.h"
#include "tests/support/window_checks.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

using chimeplan::MainWindow;

std::string Gbk(const std::string& utf8) {
    return platform::Utf8ToGbk(utf8).value();
}

class MainWindowStart : public ::testing::Test {
protected:
    // The program's start-up: the scheduler started at the clock's now, the window over it.
    // `syncReader`: what the window learns of the kernel's clock state.
    std::unique_ptr<MainWindow> open(
        chimeplan::ClockWatch::SyncReader syncReader = platform::ReadClockSync) {
        binding.fill();
        scheduler = std::make_unique<chimeplan::Scheduler>(binding, std::move(recordingPlayer_),
                                                           clock, clock.now());
        return std::make_unique<MainWindow>(*scheduler, clock, std::move(syncReader));
    }

    template <typename Control = QWidget>
    static Control* control(MainWindow& w, const char* name) {
        auto* found = w.findChild<Control*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << "no control " << name;
        return found;
    }
    static QLabel* label(MainWindow& w, const char* name) { return control<QLabel>(w, name); }
    static QPushButton* button(MainWindow& w, const char* name) {
        return control<QPushButton>(w, name);
    }

    // An event of the summer list, as 夏令 keeps it.
    struct SummerEvent {
        std::string name;
        std::int64_t time = 0;  // HHMMSS
        std::string path;
        std::string length;  // 音乐时长, as typed
        std::string weekday;
    };

    // A run directory that plays the summer list: the countdown plug-in, the settings that choose
    // 夏令, and a schedule database holding `events`, left open in `list` for later changes.
    void prepareSummerList(const std::vector<SummerEvent>& events) {
        run.linkPlugin("tickdown");
        run.writeFile("setup/pz.ini", Gbk("[当前时令]\r\n时令名=夏令\r\n"));
        ASSERT_TRUE(list.open(run.createScheduleDatabase().string()));
        for (const SummerEvent& e : events)
            ASSERT_TRUE(
                list.execute("insert into 夏令 (事件名,时刻,文件路径,音乐时长,星期,时令) "
                             "values (?,?,?,?,?,'夏令')",
                             {e.name, e.time, e.path, e.length, e.weekday}));
    }

    QString text(MainWindow& w, const char* name) {
        auto* widget = w.findChild<QWidget*>(QString::fromUtf8(name));
        if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
        ADD_FAILURE() << "no control " << name;
        return {};
    }

    testing_support::TempRunDirectory run;
    chimeplan::DllBinding binding;
    platform::ManualClock clock{2026, 12, 16, 7, 59, 58};  // a Wednesday
    std::shared_ptr<platform::audio::Capture> capture =
        std::make_shared<platform::audio::Capture>();
    store::SqlStatement list;  // the schedule database of prepareSummerList()

private:
    std::unique_ptr<testing_support::RecordingPlayer> recordingPlayer_ =
        std::make_unique<testing_support::RecordingPlayer>(
            clock, platform::audio::CapturingOutput(capture));

protected:
    testing_support::RecordingPlayer& player = *recordingPlayer_;  // owned by the scheduler
    std::unique_ptr<chimeplan::Scheduler> scheduler;
};

TEST_F(MainWindowStart, ShowsTheSettingsAndBuildsTheWednesdayList) {
    run.writeFile("setup/pz.ini",
                  Gbk("[当前时令]\r\n时令名=夏令\r\n[版权]\r\n名称=育才中学 音响系统\r\n"));
    const auto db = run.createScheduleDatabase();
    {
        store::SqlStatement sql;
        ASSERT_TRUE(sql.open(db.string()));
        for (const char* day : {"星期二", "星期三", "星期四"})
            for (const char* season : {"夏令", "冬令"})
                ASSERT_TRUE(sql.execute(
                    "insert into 夏令 (事件名,时刻,星期,时令) values (?,80000,?,?)",
                    {std::string(day) + season, std::string(day), std::string(season)}));
    }

    auto w = open();
    EXPECT_EQ(text(*w, "透明标签_当前时令"), QStringLiteral("时令：夏令"));
    EXPECT_EQ(text(*w, "透明标签_当前设置星期"), QStringLiteral("星期三"));
    EXPECT_EQ(text(*w, "透明标签_版权"), QStringLiteral("育才中学 音响系统"));
    const chimeplan::ActiveList& list = scheduler->activeList();
    EXPECT_EQ(list.season, "夏令");
    EXPECT_EQ(list.weekday, "星期三");
    EXPECT_EQ(list.query, store::ListQuery("星期三", "夏令"));
    EXPECT_FALSE(scheduler->stateView().rainMode);
    EXPECT_TRUE(control<QRadioButton>(*w, "单选框_晴天")->isChecked());
    EXPECT_FALSE(control<QRadioButton>(*w, "单选框_雨天")->isChecked());

    // The query the scheduler will play selects exactly the Wednesday rows of 夏令.
    ASSERT_TRUE(scheduler->database().isOpen());
    store::RecordSet rows;
    rows.bind(&scheduler->database());
    ASSERT_TRUE(rows.open(list.query));
    EXPECT_EQ(rows.readText(0), "星期三夏令");
    EXPECT_EQ(rows.rowCount(), 1u);
}

TEST_F(MainWindowStart, OpensWithoutSettingsOrDatabase) {
    // Nothing but the folders: the window still opens, the season label stands alone.
    auto w = open();
    EXPECT_EQ(text(*w, "透明标签_当前时令"), QStringLiteral("时令："));
    EXPECT_EQ(text(*w, "透明标签_版权"), QString());
    EXPECT_EQ(scheduler->activeList().season, "");
    EXPECT_FALSE(scheduler->database().isOpen());
    store::RecordSet rows;
    rows.bind(&scheduler->database());
    EXPECT_FALSE(rows.open(scheduler->activeList().query));
    EXPECT_TRUE(rows.pastLastRow());
}

TEST_F(MainWindowStart, SurvivesDamagedFilesAndChangesNoneOfThem) {
    const std::string junkIni = "\xff\xfe\x00garbage[[[=\r\n\x81\x30;;;\n[当前\n";
    const std::string junkDb = "this is not a database, just bytes the operator left here";
    run.writeFile("setup/pz.ini", junkIni);
    run.writeFile("db/事件列表.mdb", junkDb);

    auto w = open();
    EXPECT_EQ(text(*w, "透明标签_当前时令"), QStringLiteral("时令："));
    EXPECT_FALSE(scheduler->database().isOpen());
    w.reset();
    EXPECT_EQ(run.readFile("setup/pz.ini"), junkIni);
    EXPECT_EQ(run.readFile("db/事件列表.mdb"), junkDb);
}

// What the operator sees before the first pass: the fixed captions, the start-up's season and
// weekday, running in normal mode; every control inside the window, every text in full.
TEST_F(MainWindowStart, OpensWithItsCaptionsInsideTheWindow) {
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("音响播放系统主界面"));
    const struct {
        const char* name;
        const char* text;
    } controls[] = {
        {"透明标签_版权", ""},
        {"透明标签_今日安排", ""},
        {"透明标签2", "当前时间:"},
        {"透明标签_现行时间", ""},
        {"透明标签_当前时令", "时令："},
        {"透明标签4", "系统星期:"},
        {"透明标签_系统星期", ""},
        {"透明标签_运行状态", "状态：正在运行"},
        {"透明标签1", "当前设置星期:"},
        {"透明标签_当前设置星期", "星期三"},
        {"透明标签_运行模式", "模式：正常模式"},
        {"单选框_晴天", "晴天"},
        {"单选框_雨天", "雨天"},
        {"透明标签3", "下一事件倒计时:"},
        {"透明标签_倒计时", ""},
        {"透明标签_下一事件名", ""},
        {"按钮_播放记录", "记录"},
        {"按钮_校历", "校历"},
        {"超级按钮3", "临时\n播放"},
        {"超级按钮2", "暂停"},
        {"超级按钮1", "配置"},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text(*w, c.name), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(label(*w, "图片框1")->pixmap().size(), QSize(48, 48));
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    w->show();
    testing_support::ExpectControlsInsideWindow(w.get());
    // The temporary-play caption has two lines: each is checked on its own.
    testing_support::ExpectTextsShowInFull(w.get(), QStringLiteral("超级按钮3"));
    QPushButton* temporary = button(*w, "超级按钮3");
    for (const QString& line : temporary->text().split(QLatin1Char('\n')))
        EXPECT_LE(temporary->fontMetrics().horizontalAdvance(line), temporary->width() - 4)
            << line.toStdString();
}

TEST_F(MainWindowStart, TheBeatRunsAndSetsTheClock) {
    run.linkPlugin("tickdown");
    auto w = open();
    auto* timer = w->findChild<QTimer*>(QStringLiteral("时钟1"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    // Labels filled by the pass stay empty until the first firing.
    QLabel* clockLabel = label(*w, "透明标签_现行时间");
    EXPECT_EQ(clockLabel->text(), QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !clockLabel->text().isEmpty(); }, 5000));
    EXPECT_EQ(clockLabel->text(), QStringLiteral("07:59:58"));
    EXPECT_EQ(text(*w, "透明标签_系统星期"), QStringLiteral("星期三"));
}

// Without a readable list the countdown label says so rather than "all done"; once the database
// is there the window shows the countdown again by itself.
// At start-up the list that plays is checked once, with every file opened, and the window says
// how many problems it has; a list without problems says nothing.
TEST_F(MainWindowStart, CountsTheProblemsOfTodaysListUntilAnotherListPlays) {
    const std::string bell = testing_support::TonePath("bell");  // 3 seconds
    ASSERT_NO_FATAL_FAILURE(prepareSummerList({
        {"上课", 80000, bell, "3秒", "星期三"},
        {"下课", 86000, bell, "3秒", "星期三"},
        {"放学", 90000, bell, "9秒", "星期三"},
        {"周四", 80000, bell, "3秒", "星期四"},
    }));
    auto w = open();
    QLabel* count = label(*w, "透明标签_时刻表问题");
    EXPECT_EQ(count->text(), QStringLiteral("今日时刻表有 2 个问题"));
    EXPECT_FALSE(count->isHidden());
    const QPalette::ColorRole role = count->foregroundRole();
    EXPECT_EQ(count->palette().color(role), QColor(139, 0, 0));

    scheduler->showList("星期四", "夏令");
    EXPECT_TRUE(QTest::qWaitFor([&] { return count->isHidden(); }, 5000));
}

TEST_F(MainWindowStart, TellsThatTheListCannotBeReadUntilItCan) {
    run.linkPlugin("tickdown");
    run.writeFile("setup/pz.ini", Gbk("[当前时令]\r\n时令名=夏令\r\n"));
    auto w = open();
    QLabel* countdown = label(*w, "透明标签_倒计时");
    QLabel* nextEvent = label(*w, "透明标签_下一事件名");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return countdown->text() == QStringLiteral("事件列表无法读取"); }, 5000));
    EXPECT_EQ(nextEvent->text(), QString());

    const auto db = run.createScheduleDatabase();
    {
        store::SqlStatement sql;
        ASSERT_TRUE(sql.open(db.string()));
        ASSERT_TRUE(sql.execute(
            "insert into 夏令 (事件名,时刻,星期,时令) values ('上课',80000,'星期三','夏令')"));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return nextEvent->text() == QStringLiteral("上课"); }, 5000));
    EXPECT_EQ(countdown->text(), QStringLiteral("2秒"));
}

// Texts the operator typed (credit line, season, event name) are shown as typed: markup in them
// is not read as markup.
TEST_F(MainWindowStart, ShowsOperatorTextsAsTyped) {
    run.linkPlugin("tickdown");
    const std::string credit = "<b>育才</b>中学 &amp; <i>音响</i>";
    const std::string season = "<u>夏令</u>";
    const std::string name = "<font color=red>上课</font> &lt;";
    run.writeFile("setup/pz.ini",
                  Gbk("[当前时令]\r\n时令名=" + season + "\r\n[版权]\r\n名称=" + credit + "\r\n"));
    const auto db = run.createScheduleDatabase();
    {
        store::SqlStatement sql;
        ASSERT_TRUE(sql.open(db.string()));
        ASSERT_TRUE(sql.execute("insert into 夏令 (事件名,时刻,星期,时令) values (?,80000,?,?)",
                                {name, std::string("星期三"), season}));
    }
    auto w = open();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return text(*w, "透明标签_下一事件名") == QString::fromStdString(name); }, 5000));
    EXPECT_EQ(text(*w, "透明标签_版权"), QString::fromStdString(credit));
    EXPECT_EQ(text(*w, "透明标签_当前时令"),
              QStringLiteral("时令：") + QString::fromStdString(season));
    for (QLabel* label : w->findChildren<QLabel*>()) {
        if (!label->pixmap().isNull()) continue;  // the picture box
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    }
}

// Each text of the window shows in full inside its control (the longest countdown, a clock
// text, a weekday), and every control with a text keeps clear of the window's edge.
TEST_F(MainWindowStart, EveryTextFitsAndKeepsClearOfTheEdge) {
    run.writeFile("setup/pz.ini", Gbk("[当前时令]\r\n时令名=夏令考试\r\n"));
    auto w = open();
    w->show();
    label(*w, "透明标签_倒计时")->setText(QStringLiteral("23小时59分钟59秒"));
    label(*w, "透明标签_现行时间")->setText(QStringLiteral("23:59:59"));
    label(*w, "透明标签_系统星期")->setText(QStringLiteral("星期三"));
    label(*w, "透明标签_下一事件名")->setText(QStringLiteral("第八节下课"));
    label(*w, "透明标签_今日安排")
        ->setText(QStringLiteral("今日按星期五的时刻表：国庆节后调休上课"));
    constexpr int kMargin = 3;
    const QRect inside = w->rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    for (QWidget* child : w->findChildren<QWidget*>()) {
        auto* label = qobject_cast<QLabel*>(child);
        auto* button = qobject_cast<QAbstractButton*>(child);
        const QString text = label ? label->text() : button ? button->text() : QString();
        if (text.isEmpty()) continue;
        SCOPED_TRACE(child->objectName().toStdString());
        EXPECT_TRUE(inside.contains(child->geometry()))
            << "at " << child->geometry().x() << "," << child->geometry().y() << " "
            << child->geometry().width() << "x" << child->geometry().height() << " in "
            << w->width() << "x" << w->height();
        if (label) {
            // The text's advance across; its ink up and down, where the label draws it: its
            // line centred in the label's height.
            const QFontMetrics metrics = label->fontMetrics();
            EXPECT_LE(metrics.horizontalAdvance(text), label->width()) << text.toStdString();
            const int baseline = (label->height() - metrics.height()) / 2 + metrics.ascent();
            const QRect ink = metrics.tightBoundingRect(text).translated(0, baseline);
            EXPECT_GE(ink.top(), 0) << text.toStdString();
            EXPECT_LT(ink.bottom(), label->height()) << text.toStdString();
        }
        if (auto* radio = qobject_cast<QRadioButton*>(child)) {
            // The room the style leaves beside the round indicator.
            QStyleOptionButton option;
            option.initFrom(radio);
            option.text = text;
            const QRect room =
                radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
            EXPECT_LE(radio->fontMetrics().horizontalAdvance(text), room.width())
                << text.toStdString();
        }
    }
}

// A date the school calendar arranges says so, and a list of another weekday than the system's
// shows its weekday in another colour.
TEST_F(MainWindowStart, ShowsWhatTheCalendarMakesOfToday) {
    run.linkPlugin("tickdown");
    run.writeFile("setup/pz.ini", Gbk("[当前时令]\r\n时令名=夏令\r\n"));
    const auto db = run.createScheduleDatabase();
    {
        store::SqlStatement sql;
        ASSERT_TRUE(sql.open(db.string()));
        ASSERT_TRUE(sql.execute("insert into 校历 (开始日期,安排,星期,说明) values (?,?,?,?)",
                                {std::string("2026-12-16"), std::string("按星期"),
                                 std::string("星期五"), std::string("调休")}));
    }
    auto w = open();
    w->show();
    QLabel* today = label(*w, "透明标签_今日安排");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return today->text() == QStringLiteral("今日按星期五的时刻表：调休"); }, 5000));
    EXPECT_EQ(text(*w, "透明标签_当前设置星期"), QStringLiteral("星期五"));
    EXPECT_EQ(text(*w, "透明标签_系统星期"), QStringLiteral("星期三"));
    const auto colour = [&](const char* name) {
        return label(*w, name)->palette().color(QPalette::WindowText);
    };
    EXPECT_NE(colour("透明标签_当前设置星期"), colour("透明标签_系统星期"));
    testing_support::ExpectControlsInsideWindow(w.get());
    testing_support::ExpectTextsShowInFull(w.get(), QStringLiteral("超级按钮3"));

    // The operator shows Wednesday's list: the same weekday as the system's, in the usual colour.
    scheduler->showList("星期三", "夏令");
    EXPECT_TRUE(QTest::qWaitFor([&] { return today->text().isEmpty(); }, 5000));
    EXPECT_EQ(text(*w, "透明标签_当前设置星期"), QStringLiteral("星期三"));
    EXPECT_EQ(colour("透明标签_当前设置星期"), colour("透明标签_系统星期"));
}

// The calendar's unusable entries stand out in the main window as the scheduler reports them,
// in full as the tooltip, and the label goes once the entry is mended.
TEST_F(MainWindowStart, NamesTheCalendarEntriesThatCannotBeUsed) {
    run.linkPlugin("tickdown");
    const auto db = run.createScheduleDatabase();
    store::SqlStatement sql;
    ASSERT_TRUE(sql.open(db.string()));
    auto w = open();
    w->show();
    QLabel* problems = label(*w, "透明标签_校历问题");
    QLabel* clockLabel = label(*w, "透明标签_现行时间");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clockLabel->text().isEmpty(); }, 5000));
    EXPECT_FALSE(problems->isVisibleTo(w.get()));

    ASSERT_TRUE(sql.execute("insert into 校历 (开始日期,结束日期,安排,说明) values (?,?,?,?)",
                            {std::string("2026-12-20"), std::string("2026-12-18"),
                             std::string("停铃"), std::string("寒假前")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return problems->isVisibleTo(w.get()); }, 5000));
    EXPECT_EQ(problems->toolTip(), QStringLiteral("校历第1条无法使用：结束日期早于开始日期"));
    EXPECT_EQ(problems->text(), problems->toolTip());
    EXPECT_EQ(problems->textFormat(), Qt::PlainText);
    EXPECT_NE(problems->palette().color(QPalette::WindowText),
              label(*w, "透明标签_系统星期")->palette().color(QPalette::WindowText));
    testing_support::ExpectControlsInsideWindow(w.get());
    testing_support::ExpectTextsShowInFull(w.get(), QStringLiteral("超级按钮3"));

    // More than the label's width: cut, the whole list in the tooltip.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(sql.execute("insert into 校历 (开始日期,安排) values ('2026-12-30','放假')"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return problems->toolTip().contains(QStringLiteral("校历第5条")); }, 5000));
    EXPECT_TRUE(problems->toolTip().contains(QStringLiteral("校历第1条")));
    EXPECT_NE(problems->text(), problems->toolTip());
    testing_support::ExpectTextsShowInFull(w.get(), QStringLiteral("超级按钮3"));

    ASSERT_TRUE(sql.execute("delete from 校历"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !problems->isVisibleTo(w.get()); }, 5000));
}

// 校历 opens the calendar's window over the same database; a second press brings back the one
// that is open rather than opening another.
TEST_F(MainWindowStart, TheCalendarButtonOpensOneCalendarWindow) {
    const auto db = run.createScheduleDatabase();
    {
        store::SqlStatement sql;
        ASSERT_TRUE(sql.open(db.string()));
        ASSERT_TRUE(
            sql.execute("insert into 校历 (开始日期,安排,说明) values (?,?,?)",
                        {std::string("2026-12-25"), std::string("停铃"), std::string("元旦前")}));
    }
    auto w = open();
    w->show();
    const auto calendarWindows = [] {
        std::vector<chimeplan::CalendarWindow*> found;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* c = qobject_cast<chimeplan::CalendarWindow*>(top); c && c->isVisible())
                found.push_back(c);
        return found;
    };
    EXPECT_TRUE(calendarWindows().empty());
    button(*w, "按钮_校历")->click();
    ASSERT_EQ(calendarWindows().size(), 1u);
    chimeplan::CalendarWindow* calendar = calendarWindows().front();
    EXPECT_EQ(calendar->windowTitle(), QStringLiteral("校历"));
    EXPECT_FALSE(calendar->isModal());
    auto* entries = calendar->findChild<QTableWidget*>(QStringLiteral("表格_校历"));
    ASSERT_NE(entries, nullptr);
    ASSERT_EQ(entries->rowCount(), 1);
    EXPECT_EQ(entries->item(0, 5)->text(), QStringLiteral("元旦前"));

    button(*w, "按钮_校历")->click();
    EXPECT_EQ(calendarWindows(), std::vector<chimeplan::CalendarWindow*>{calendar});
    calendar->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return calendarWindows().empty(); }, 5000));
    button(*w, "按钮_校历")->click();
    EXPECT_EQ(calendarWindows().size(), 1u);
}

// 记录 opens the play log's window over the run directory's log, listing the problems of today's
// list; a second press brings back the one that is open, with the problems as they are now.
TEST_F(MainWindowStart, TheLogButtonOpensOnePlayLogWindowWithTodaysProblems) {
    ASSERT_NO_FATAL_FAILURE(prepareSummerList(
        {{"上课", 80000, (run.path() / "music/没有.mp3").string(), "3秒", "星期三"}}));
    {
        store::PlayLog log(platform::RunDirectory() + "/" + store::kPlayLogFile, "2026-12-16");
        log.add({"2026-12-16", 75000, "早读", "", "", "", "未运行", ""});
    }
    auto w = open();
    w->show();
    const auto logWindows = [] {
        std::vector<chimeplan::PlayLogWindow*> found;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* l = qobject_cast<chimeplan::PlayLogWindow*>(top); l && l->isVisible())
                found.push_back(l);
        return found;
    };
    const auto problems = [](chimeplan::PlayLogWindow* window) {
        std::vector<std::string> lines;
        auto* list = window->findChild<QListWidget*>(QStringLiteral("列表_时刻表问题"));
        for (int i = 0; list && i < list->count(); ++i)
            lines.push_back(list->item(i)->text().toStdString());
        return lines;
    };
    button(*w, "按钮_播放记录")->click();
    ASSERT_EQ(logWindows().size(), 1u);
    chimeplan::PlayLogWindow* log = logWindows().front();
    EXPECT_FALSE(log->isModal());
    auto* rows = log->findChild<QTableWidget*>(QStringLiteral("表格_播放记录"));
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(rows->item(0, 1)->text(), QStringLiteral("早读"));
    ASSERT_EQ(scheduler->timetableProblemLines().size(), 1u);
    EXPECT_EQ(problems(log), scheduler->timetableProblemLines());

    // The list mended meanwhile: the open window says so at the next pass, and the button
    // brings back the same window.
    ASSERT_TRUE(list.execute("delete from 夏令"));
    scheduler->checkTimetable();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return problems(log) == std::vector<std::string>{"无"}; }, 5000));
    button(*w, "按钮_播放记录")->click();
    EXPECT_EQ(logWindows(), std::vector<chimeplan::PlayLogWindow*>{log});
}

// Pausing stops what plays; continuing starts no playback, and the passes after it play nothing
// that fell due during the pause.
TEST_F(MainWindowStart, PauseStopsThePlaybackAndContinueRunsAgain) {
    run.linkPlugin("tickdown");
    run.writeFile("setup/pz.ini", Gbk("[当前时令]\r\n时令名=夏令\r\n"));
    const auto db = run.createScheduleDatabase();
    {
        store::SqlStatement sql;
        ASSERT_TRUE(sql.open(db.string()));
        ASSERT_TRUE(sql.execute(
            "insert into 夏令 (事件名,时刻,星期,时令) values ('暂停中',80000,'星期三','夏令')"));
    }
    auto w = open();
    auto* timer = control<QTimer>(*w, "时钟1");
    QPushButton* pauseButton = button(*w, "超级按钮2");
    QLabel* clockLabel = label(*w, "透明标签_现行时间");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clockLabel->text().isEmpty(); }, 5000));
    const QString clockBeforePause = clockLabel->text();
    pauseButton->click();
    EXPECT_TRUE(scheduler->isPaused());
    EXPECT_EQ(pauseButton->text(), QStringLiteral("继续"));
    EXPECT_EQ(text(*w, "透明标签_运行状态"), QStringLiteral("状态：暂停运行"));
    ASSERT_FALSE(player.calls.empty());
    EXPECT_FALSE(player.calls.back().play);

    // The event's second passes while paused. The beat goes on and its passes count (the
    // scheduler tells it is alive), but they play nothing and the window shows nothing new.
    EXPECT_TRUE(timer->isActive());
    clock.set(2026, 12, 16, 8, 0, 5);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return scheduler->lastPassAt() && scheduler->lastPassAt()->second == 5; }, 5000));
    EXPECT_EQ(clockLabel->text(), clockBeforePause);
    EXPECT_EQ(player.plays().size(), 0u);
    pauseButton->click();
    EXPECT_FALSE(scheduler->isPaused());
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(pauseButton->text(), QStringLiteral("暂停"));
    EXPECT_EQ(text(*w, "透明标签_运行状态"), QStringLiteral("状态：正在运行"));
    // Two passes, in the second of the resume and in the next: the bell's second is long gone.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return clockLabel->text() == QStringLiteral("08:00:05"); }, 5000));
    clock.set(2026, 12, 16, 8, 0, 6);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return clockLabel->text() == QStringLiteral("08:00:06"); }, 5000));
    EXPECT_TRUE(player.plays().empty());
}

// The pause button asks the scheduler which way to go: a caption changed by hand (as a plug-in or
// a stray setText could) does not turn a pause into a continue, nor the other way round.
TEST_F(MainWindowStart, ThePauseButtonsCaptionDecidesNothing) {
    auto w = open();
    auto* timer = control<QTimer>(*w, "时钟1");
    QPushButton* pauseButton = button(*w, "超级按钮2");
    pauseButton->setText(QStringLiteral("继续"));
    pauseButton->click();
    EXPECT_TRUE(scheduler->isPaused());
    EXPECT_TRUE(timer->isActive());  // the beat goes on while paused
    EXPECT_EQ(pauseButton->text(), QStringLiteral("继续"));

    pauseButton->setText(QStringLiteral("暂停"));
    pauseButton->click();
    EXPECT_FALSE(scheduler->isPaused());
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(pauseButton->text(), QStringLiteral("暂停"));
    EXPECT_EQ(text(*w, "透明标签_运行状态"), QStringLiteral("状态：正在运行"));
}

// The weather buttons set the scheduler's mode; the next pass shows it.
TEST_F(MainWindowStart, TheWeatherButtonsSetTheMode) {
    run.linkPlugin("tickdown");
    auto w = open();
    control<QRadioButton>(*w, "单选框_雨天")->click();
    EXPECT_TRUE(scheduler->stateView().rainMode);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return text(*w, "透明标签_运行模式") == QStringLiteral("模式：雨天模式"); }, 5000));
    control<QRadioButton>(*w, "单选框_晴天")->click();
    EXPECT_FALSE(scheduler->stateView().rainMode);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return text(*w, "透明标签_运行模式") == QStringLiteral("模式：正常模式"); }, 5000));
}

TEST_F(MainWindowStart, ConfigureRunsTheActionTheProgramSet) {
    auto w = open();
    int opened = 0;
    w->setConfigureAction([&] { ++opened; });
    button(*w, "超级按钮1")->click();
    EXPECT_EQ(opened, 1);
}

TEST_F(MainWindowStart, TemporaryPlayStartsThePlayerAndPausesWithoutStopping) {
    run.writeFile("ls/quickcue", "#!/bin/sh\ntouch \"$(dirname \"$0\")/started\"\n");
    std::filesystem::permissions(run / "ls/quickcue", std::filesystem::perms::owner_all);
    auto w = open();
    button(*w, "超级按钮3")->click();
    EXPECT_TRUE(scheduler->isPaused());
    EXPECT_EQ(text(*w, "超级按钮2"), QStringLiteral("继续"));
    EXPECT_EQ(text(*w, "透明标签_运行状态"), QStringLiteral("状态：暂停运行"));
    EXPECT_TRUE(player.calls.empty());  // a piece that plays goes on playing
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(run / "ls/started"); }, 5000));
}

TEST_F(MainWindowStart, TemporaryPlayWithoutThePlayerOnlyPauses) {
    auto w = open();
    button(*w, "超级按钮3")->click();
    EXPECT_EQ(text(*w, "超级按钮2"), QStringLiteral("继续"));
    EXPECT_TRUE(player.calls.empty());
}

// The mark beside the clock: a quiet tick with the estimated error as tooltip when the kernel
// keeps the clock synchronised, a warning in dark red that shows in full when it does not.
struct ClockMarkCase {
    const char* what;
    platform::ClockSyncState state;
    const char* text;
    const char* toolTipStart;
    QRgb colour;
};

class ClockMark : public MainWindowStart, public ::testing::WithParamInterface<ClockMarkCase> {};

TEST_P(ClockMark, ShowsTheClocksSyncState) {
    const ClockMarkCase& c = GetParam();
    run.linkPlugin("tickdown");
    auto w = open([&] { return c.state; });
    w->show();
    QLabel* mark = label(*w, "透明标签_时钟同步");
    ASSERT_TRUE(QTest::qWaitFor([&] { return mark->isVisible(); }, 5000));
    EXPECT_EQ(mark->text(), QString::fromUtf8(c.text));
    EXPECT_TRUE(mark->toolTip().startsWith(QString::fromUtf8(c.toolTipStart)))
        << mark->toolTip().toStdString();
    EXPECT_EQ(mark->palette().color(QPalette::WindowText).rgb(), c.colour);
    // Clear of the clock, the season beside it, the buttons and the line of today's arrangement
    // (whose text is cut to its room, in full as its tooltip).
    for (const char* other :
         {"透明标签_现行时间", "透明标签_当前时令", "按钮_校历", "超级按钮3", "透明标签_今日安排"})
        EXPECT_FALSE(mark->geometry().intersects(control(*w, other)->geometry())) << other;
    testing_support::ExpectControlsInsideWindow(w.get());
    // The text in full, where the label draws it.
    const QRect room = mark->contentsRect();
    const QRect needed =
        mark->fontMetrics().boundingRect(room, static_cast<int>(mark->alignment()), mark->text());
    EXPECT_TRUE(room.contains(needed)) << "needs " << needed.width() << "x" << needed.height()
                                       << ", has " << room.width() << "x" << room.height();
}

INSTANTIATE_TEST_SUITE_P(States, ClockMark,
                         ::testing::Values(ClockMarkCase{"synchronised",
                                                         {true, 12000, 150000},
                                                         "✓",
                                                         "时钟已同步（误差约 12 毫秒）",
                                                         qRgb(0, 110, 0)},
                                           ClockMarkCase{"unsynchronised",
                                                         {false, 0, 16000000},
                                                         "时钟未同步",
                                                         "时钟未同步",
                                                         qRgb(139, 0, 0)}),
                         [](const ::testing::TestParamInfo<ClockMarkCase>& info) {
                             return std::string(info.param.what);
                         });

// A step of the wall clock stays in the mark's tooltip for the day.
TEST_F(MainWindowStart, NamesTheClocksStepsInTheMarksTooltip) {
    run.linkPlugin("tickdown");
    auto w = open([] { return platform::ClockSyncState{true, 3000, 50000}; });
    QLabel* mark = label(*w, "透明标签_时钟同步");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mark->toolTip().isEmpty(); }, 5000));
    EXPECT_EQ(mark->toolTip(), QStringLiteral("时钟已同步（误差约 3 毫秒）"));
    clock.set(2026, 12, 16, 8, 0, 3);  // set 5 s forward
    ASSERT_TRUE(QTest::qWaitFor([&] { return mark->toolTip().contains(QChar('\n')); }, 5000));
    EXPECT_EQ(mark->toolTip(),
              QStringLiteral("时钟已同步（误差约 3 毫秒）\n08:00:03 时钟向前跳了 5 秒"));
    ASSERT_EQ(w->clockWatch().steps().size(), 1u);
    EXPECT_EQ(w->clockWatch().steps()[0].shiftMs, 5000);
    clock.set(2026, 12, 16, 7, 59, 0);  // and back
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->clockWatch().steps().size() == 2; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return mark->toolTip().endsWith(QStringLiteral("07:59:00 时钟向后跳了 63 秒")); },
        5000));

    // Both are kept in the log file, for the day's log.
    scheduler->playLog().flush();
    const store::ClockStepRead log = store::ReadClockSteps(
        (run.path() / store::kPlayLogFile).string(), "2026-12-16", "2026-12-16");
    ASSERT_EQ(log.error, "");
    // By their local time: the step back comes first.
    const std::vector<store::LoggedClockStep>& steps = log.steps;
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].time.substr(0, 19), "2026-12-16 07:59:00");
    EXPECT_LT(steps[0].shiftMs, -60000);
    EXPECT_EQ(steps[1].time.substr(0, 19), "2026-12-16 08:00:03");
    EXPECT_EQ(steps[1].shiftMs, 5000);
}

// The kernel is asked every few seconds of the run, not on every pass.
TEST(ClockWatch, ReadsTheSyncStateEveryFewSeconds) {
    int reads = 0;
    chimeplan::ClockWatch watch([&] {
        ++reads;
        return platform::ClockSyncState{reads == 1, 400, 1000};
    });
    platform::ManualClock clock(2026, 12, 16, 8, 0, 0);
    EXPECT_EQ(watch.look(clock.now(), clock.tickCountMs()).toolTip,
              "时钟已同步（误差不到 1 毫秒）");
    for (int pass = 0; pass < 5; ++pass) {
        clock.advance(std::chrono::milliseconds(900));
        EXPECT_TRUE(watch.look(clock.now(), clock.tickCountMs()).synchronised);
    }
    EXPECT_EQ(reads, 1);
    clock.advance(std::chrono::milliseconds(900));  // 5.4 s since the first reading
    const chimeplan::ClockMarkView view = watch.look(clock.now(), clock.tickCountMs());
    EXPECT_EQ(reads, 2);
    EXPECT_FALSE(view.synchronised);
    EXPECT_EQ(view.text, "时钟未同步");
}

// Steps of an earlier day leave the tooltip when the date changes.
TEST(ClockWatch, ShowsOnlyTheStepsOfTheDay) {
    chimeplan::ClockWatch watch([] { return platform::ClockSyncState{}; });
    platform::ManualClock clock(2026, 12, 16, 23, 59, 50);
    watch.look(clock.now(), clock.tickCountMs());
    clock.set(2026, 12, 16, 23, 59, 40);
    EXPECT_NE(
        watch.look(clock.now(), clock.tickCountMs()).toolTip.find("23:59:40 时钟向后跳了 10 秒"),
        std::string::npos);
    clock.advance(std::chrono::seconds(30));
    const chimeplan::ClockMarkView nextDay = watch.look(clock.now(), clock.tickCountMs());
    EXPECT_EQ(nextDay.toolTip.find("时钟向后跳了"), std::string::npos);
    EXPECT_EQ(watch.steps().size(), 1u);
}

TEST(Weekday, NamesTheClocksDaysSundayFirst) {
    const char* names[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    for (int day = 1; day <= 7; ++day)
        EXPECT_EQ(chimeplan::WeekdayText(day), names[day - 1]);
    EXPECT_EQ(chimeplan::WeekdayText(0), "");
    EXPECT_EQ(chimeplan::WeekdayText(8), "");
}

}  // namespace
