// Listening to a row of the editor before it rings: the grid's context menu plays the row through
// the scheduler's own player, as its event would sound, outside the schedule. The real editor
// window, run directory, countdown plug-in and MP3 player into a capturing output that takes as
// long as the sound lasts (four times faster), so that a stop or an event comes while it plays.

#include "chimeplan/timelist/editor_state.h"
#include "chimeplan/timelist/time_list_window.h"
#include "platform/gbk.h"
#include "platform/sqlite_file.h"
#include "store/play_log.h"
#include "store/qt/grid_model.h"
#include "tests/chimeplan/schedule_fixture.h"
#include "tests/support/captured_sound.h"
#include "tests/support/modal.h"
#include "tests/support/wait_for.h"

#include <QAction>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using chimeplan::TimeListWindow;
using platform::audio::CapturedStream;
using testing_support::ModalAnswers;
using testing_support::TonePath;

constexpr double kSpeed = 4.0;  // the capturing output plays four times faster than real time

template <typename T>
T* Control(const QObject& parent, const char* name) {
    T* control = parent.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(control, nullptr) << "no " << name;
    return control;
}

// The largest sample of a stream, as a share of full scale.
double Peak(const CapturedStream& stream) {
    int peak = 0;
    for (const std::int16_t sample : testing_support::Samples(stream.bytes))
        peak = std::max(peak, std::abs(int{sample}));
    return peak / 32768.0;
}

double Seconds(const CapturedStream& stream) {
    return static_cast<double>(stream.bytes.size()) / 2 / testing_support::kToneRate;
}

struct LoggedRow {
    std::string name, start, end, result, note;
};

class Audition : public testing_support::ScheduleFixture {
protected:
    Audition() {
        // The bells play at half their amplitude and fade over their last second.
        run.writeFile("setup/pz.ini",
                      platform::Utf8ToGbk("[当前时令]\r\n时令名=夏令\r\n[音频输出]\r\n音量=50\r\n"
                                          "淡出秒=1\r\n")
                          .value());
        auto recording = std::make_unique<testing_support::RecordingPlayer>(
            clock, platform::audio::CapturingOutput(capture, true, kSpeed));
        heard = recording.get();
        heard->waitForFirstSound = true;
        scheduler.reset();
        scheduler = startScheduler(std::move(recording));
    }

    std::unique_ptr<TimeListWindow> open() {
        auto w = std::make_unique<TimeListWindow>(*scheduler, editor, binding, clock);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !Control<QTimer>(*w, "时钟1")->isActive(); }, 5000));
        return w;
    }

    // The grid row (1-based) that shows the event `name`.
    static int rowOf(TimeListWindow& w, const std::string& name) {
        const store::GridDataSource& source = Control<store::GridModel>(w, "数据源1")->source();
        for (int row = 1; row <= source.rowCount(); ++row)
            if (source.text(row, 1) == name) return row;
        ADD_FAILURE() << "no row " << name;
        return 0;
    }

    // A right click on the row of `name` (none: below the rows) and the menu it opens.
    static QMenu* menuOn(TimeListWindow& w, const std::string& name) {
        auto* grid = Control<QTableView>(w, "表格1");
        QPoint at(grid->viewport()->width() / 2, grid->viewport()->height() - 4);
        if (!name.empty())
            at = grid->visualRect(
                         Control<store::GridModel>(w, "数据源1")->indexOf({rowOf(w, name), 1}))
                     .center();
        // Through the window, as the platform delivers it, so that the click opens the menu.
        QTest::mouseClick(w.windowHandle(), Qt::RightButton, {}, grid->viewport()->mapTo(&w, at));
        auto* menu = Control<QMenu>(w, "菜单_表格行");
        EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 5000));
        return menu;
    }

    static QAction* item(QMenu* menu, const char* name) { return Control<QAction>(*menu, name); }

    // Clicks the item of the open menu, as the operator does.
    static void choose(QMenu* menu, const char* name) {
        QAction* action = item(menu, name);
        ASSERT_TRUE(action->isEnabled()) << name;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, 5000));
    }

    // One firing of the main window's timer after `ms` of the clock.
    void fireAfter(int ms) {
        clock.advance(std::chrono::milliseconds(ms));
        fire();
    }

    std::vector<LoggedRow> logRows() {
        scheduler->playLog().flush();
        std::vector<LoggedRow> rows;
        platform::SqliteHandle db =
            platform::OpenDatabaseFile((run.path() / store::kPlayLogFile).string());
        if (!db) return rows;
        sqlite3_stmt* raw = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(
                      db.get(), "SELECT 事件名, 开始, 结束, 结果, 说明 FROM 播放记录 ORDER BY id",
                      -1, &raw, nullptr),
                  SQLITE_OK);
        platform::SqliteStatementHandle statement(raw);
        const auto text = [&](int column) {
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(raw, column));
            return std::string(value ? value : "");
        };
        while (sqlite3_step(raw) == SQLITE_ROW)
            rows.push_back({text(0), text(1), text(2), text(3), text(4)});
        return rows;
    }

    chimeplan::EditorState editor;
    testing_support::RecordingPlayer* heard = nullptr;  // owned by the scheduler
};

// Each row sounds for its play length (音乐时长 times 播放次数, as its event plays it) with the
// settings' volume and fade; none leaves a trace in the log. The event that later plays the first
// row at its time sounds exactly as its audition did.
TEST_F(Audition, PlaysTheRowAsItsEventSoundsAndLogsNothing) {
    const struct {
        const char* name;
        const char* length;
        const char* count;
        double seconds;
    } cases[] = {
        {"两秒", "2秒", "", 2},      // cut at its length, after the fade
        {"两遍", "2秒", "2", 4},     // the 3 s bell twice, cut at 4 s
        {"零次", "1秒", "0", 1},     // 0 plays once, as an event does
        {"比文件长", "9秒", "", 3},  // the file ends first
    };
    std::int32_t time = 80005;  // the first at 08:00:05, the others an hour later
    for (const auto& c : cases) {
        add({c.name, time, TonePath("bell"), c.length, c.count});
        time = time < 90000 ? 90000 : time + 1;
    }
    auto w = open();

    std::vector<CapturedStream> auditions;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QMenu* menu = menuOn(*w, c.name);
        EXPECT_FALSE(item(menu, "菜单_停止试听")->isEnabled());  // nothing to stop
        choose(menu, "菜单_试听");
        EXPECT_TRUE(scheduler->isAuditioning());
        ASSERT_TRUE(heard->waitUntilSilent());
        EXPECT_FALSE(scheduler->isAuditioning());
        const std::vector<CapturedStream> streams = capture->streams();
        ASSERT_EQ(streams.size(), auditions.size() + 1);
        const CapturedStream& stream = streams.back();
        EXPECT_TRUE(stream.drained);
        EXPECT_DOUBLE_EQ(Seconds(stream), c.seconds);
        EXPECT_NEAR(Peak(stream), 0.25, 0.02);  // the tone's half of full scale, at 50 %
        auditions.push_back(stream);
    }
    EXPECT_TRUE(logRows().empty());
    EXPECT_EQ(heard->plays().front().options.fadeSeconds, 1);

    // 08:00:05: the first row falls due and plays out.
    while (heard->plays().size() == auditions.size())
        fireAfter(900);
    ASSERT_TRUE(heard->waitUntilSilent());
    fire();
    const std::vector<CapturedStream> streams = capture->streams();
    ASSERT_EQ(streams.size(), auditions.size() + 1);
    EXPECT_EQ(streams.back().bytes, auditions.front().bytes);
    const std::vector<LoggedRow> rows = logRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "两秒");
    EXPECT_EQ(rows[0].result, "已播放");
}

// The passes leave an audition alone; 停止试听 ends it, and is offered only while one plays.
TEST_F(Audition, PlaysThroughThePassesUntilStopped) {
    add({"长曲", 90000, TonePath("long"), "300秒"});
    auto w = open();
    choose(menuOn(*w, "长曲"), "菜单_试听");
    for (int i = 0; i < 5; ++i)
        fireAfter(900);
    ASSERT_TRUE(testing_support::WaitFor([&] {
        const auto streams = capture->streams();
        return !streams.empty() && Seconds(streams[0]) > 1;
    }));
    EXPECT_TRUE(scheduler->isAuditioning());
    EXPECT_EQ(heard->calls.size(), 1u);  // the play alone: no pass stopped it

    choose(menuOn(*w, "长曲"), "菜单_停止试听");
    EXPECT_FALSE(scheduler->isAuditioning());
    ASSERT_TRUE(testing_support::WaitFor([&] { return capture->streams()[0].drained; }));
    EXPECT_LT(Seconds(capture->streams()[0]), 300);
    QMenu* menu = menuOn(*w, "长曲");
    EXPECT_TRUE(item(menu, "菜单_试听")->isEnabled());
    EXPECT_FALSE(item(menu, "菜单_停止试听")->isEnabled());
    menu->hide();
    EXPECT_TRUE(logRows().empty());
}

// An event that falls due during an audition takes the output over and is logged as ever; the
// audition is neither logged nor said to be cut by it.
TEST_F(Audition, ADueEventTakesTheOutputOver) {
    add({"长曲", 90000, TonePath("long"), "300秒"});
    add({"上课", 80005, TonePath("bell"), "2秒"});
    auto w = open();
    choose(menuOn(*w, "长曲"), "菜单_试听");
    while (heard->plays().size() == 1)
        fireAfter(900);
    EXPECT_FALSE(scheduler->isAuditioning());
    EXPECT_EQ(heard->plays().back().path, TonePath("bell"));
    ASSERT_TRUE(heard->waitUntilSilent());
    fire();

    const std::vector<CapturedStream> streams = capture->streams();
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_LT(Seconds(streams[0]), 300);  // the audition, cut
    EXPECT_TRUE(streams[1].drained);
    EXPECT_DOUBLE_EQ(Seconds(streams[1]), 2);
    const std::vector<LoggedRow> rows = logRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "上课");
    EXPECT_EQ(rows[0].result, "已播放");
    EXPECT_FALSE(rows[0].start.empty());
    EXPECT_EQ(rows[0].note, "播放时长已到");  // a 3 s bell played for its 2 s
}

// While a bell sounds, 试听 is refused with a message and the bell plays on to its length; once
// the schedule is paused, auditions play again.
TEST_F(Audition, ABellThatSoundsIsNotCut) {
    add({"上课", 80005, TonePath("long"), "10秒"});
    add({"下课", 90000, TonePath("bell"), "2秒"});
    auto w = open();
    while (heard->plays().empty())
        fireAfter(900);

    ModalAnswers answers;
    answers.press();
    choose(menuOn(*w, "下课"), "菜单_试听");
    ASSERT_TRUE(answers.waitUntilAnswered());
    EXPECT_TRUE(answers.messages().front().contains(QStringLiteral("正在播放事件的铃声")));
    EXPECT_EQ(heard->plays().size(), 1u);
    EXPECT_FALSE(scheduler->isAuditioning());

    for (int i = 0; i < 12; ++i)  // past its 10 s
        fireAfter(900);
    const std::vector<LoggedRow> rows = logRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].result, "已播放");
    EXPECT_EQ(rows[0].note, "播放时长已到");

    scheduler->pause();
    choose(menuOn(*w, "下课"), "菜单_试听");
    EXPECT_TRUE(scheduler->isAuditioning());
    ASSERT_TRUE(heard->waitUntilSilent());
    EXPECT_DOUBLE_EQ(Seconds(capture->streams().back()), 2);
    EXPECT_EQ(logRows().size(), 1u);
}

// A row that cannot sound is explained, and nothing plays; off the rows there is nothing to hear.
TEST_F(Audition, ARowThatCannotSoundIsExplained) {
    run.writeFile("ls/music/坏.mp3", "这不是声音");
    const std::string missing = (run.path() / "ls/music/没有.mp3").string();
    const std::string broken = (run.path() / "ls/music/坏.mp3").string();
    const struct {
        const char* name;
        std::string path;
        const char* length;
        const char* message;
    } cases[] = {
        {"没选文件", "", "3秒", "这一行还没有选择音乐文件，无法试听。"},
        {"文件不在", missing, "3秒", "找不到这一行的音乐文件，无法试听：\n"},
        {"坏文件", broken, "3秒", "这一行的音乐文件不能作为 MP3 播放，无法试听：\n"},
        {"零秒", TonePath("bell"), "0秒", "不到1秒"},
        {"没有时长", TonePath("bell"), "", "不到1秒"},
    };
    std::int32_t time = 90000;
    for (const auto& c : cases)
        add({c.name, time++, c.path, c.length});
    auto w = open();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModalAnswers answers;
        answers.press();
        choose(menuOn(*w, c.name), "菜单_试听");
        ASSERT_TRUE(answers.waitUntilAnswered());
        const QString message = answers.messages().value(0);
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << message.toStdString();
        if (!c.path.empty() && c.path != TonePath("bell")) {
            EXPECT_TRUE(message.endsWith(QString::fromStdString(c.path)));
        }
        EXPECT_FALSE(scheduler->isAuditioning());
    }
    EXPECT_TRUE(heard->calls.empty());

    QMenu* menu = menuOn(*w, "");
    EXPECT_FALSE(item(menu, "菜单_试听")->isEnabled());
    menu->hide();
}

}  // namespace
