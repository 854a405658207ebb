// The play log through the scheduler: what became of each event, restarts around an event, a log
// that cannot be written, old rows. Real database and log files, the real countdown plug-in and the
// real MP3 player into a capturing output; the clock is the test's.

#include "platform/gbk.h"
#include "platform/sqlite_file.h"
#include "store/play_log.h"
#include "store/play_log_reader.h"
#include "tests/chimeplan/schedule_fixture.h"
#include "tests/support/calendar_rows.h"
#include "tests/support/reader_account.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <random>

namespace {

using testing_support::TonePath;

namespace fs = std::filesystem;

using store::PlayLogRow;

class PlayLogRun : public testing_support::ScheduleFixture {
protected:
    PlayLogRun() {
        run.writeFile("setup/pz.ini", platform::Utf8ToGbk("[当前时令]\r\n时令名=夏令\r\n").value());
    }

    fs::path logPath() const { return run.path() / store::kPlayLogFile; }

    // Every row of the log file as the operator's window reads them, once everything queued is
    // written.
    std::vector<PlayLogRow> logRows() {
        if (scheduler) scheduler->playLog().flush();
        store::PlayLogRead read =
            store::ReadPlayLog(logPath().string(), "0000-01-01", "9999-12-31");
        EXPECT_EQ(read.error, "");
        return std::move(read.rows);
    }

    // A scheduler started at the clock's now as the program starts, recording what it plays.
    testing_support::RecordingPlayer& restart() {
        scheduler.reset();
        // An output that takes as long as the sound lasts, so that a cut comes before the end.
        auto recording = std::make_unique<testing_support::RecordingPlayer>(
            clock, platform::audio::CapturingOutput(capture, true));
        testing_support::RecordingPlayer& recorder = *recording;
        recorder.waitForFirstSound = true;
        scheduler = std::make_unique<chimeplan::Scheduler>(binding, std::move(recording), clock,
                                                           clock.now());
        return recorder;
    }
};

const PlayLogRow* RowOf(const std::vector<PlayLogRow>& rows, const std::string& name) {
    for (const PlayLogRow& row : rows)
        if (row.name == name) return &row;
    return nullptr;
}

// One morning with an event for each outcome, then every row as the log holds it.
TEST_F(PlayLogRun, EachEventGetsTheOutcomeOfWhatBecameOfIt) {
    add({"开机前", 75000, TonePath("bell"), "1秒"});
    add({"上课", 80000, TonePath("bell"), "1秒"});
    add({"不放", 80005, TonePath("bell"), "1秒", "", "", "1"});
    add({"没文件", 80006, (run.path() / "ls/music/没有.mp3").string(), "1秒"});
    run.writeFile("ls/music/坏.mp3", "这不是声音");
    add({"坏文件", 80007, (run.path() / "ls/music/坏.mp3").string(), "1秒"});
    add({"暂停时", 80020, TonePath("bell"), "1秒"});
    add({"雨天", 80040, TonePath("bell"), "1秒", "1", "1"});
    add({"被打断", 80050, TonePath("class"), "30秒"});
    add({"打断者", 80055, TonePath("bell"), "1秒"});
    add({"跳过去", 80200, TonePath("bell"), "1秒"});
    addRainPiece(TonePath("rain1"));
    restart();  // at 07:59:50

    for (int i = 0; i < 20; ++i) {  // until 08:00:08
        clock.advance(std::chrono::milliseconds(900));
        fire(false);
    }
    scheduler->pause();  // at 08:00:08
    clock.set(2026, 12, 16, 8, 0, 30);
    resume();
    for (int i = 0; i < 40; ++i) {  // until 08:01:06
        clock.advance(std::chrono::milliseconds(900));
        fire(false);
    }
    clock.set(2026, 12, 16, 8, 5, 0);  // a step forward past 08:02:00
    fire(false);
    fire(false);

    const std::vector<PlayLogRow> rows = logRows();
    const struct {
        const char* name;
        const char* result;
        bool started;      // 开始 written
        bool ended;        // 结束 written
        const char* note;  // what 说明 begins with
    } expected[] = {
        {"开机前", "未运行", false, false, ""},
        {"上课", "已播放", true, true, "播放时长已到"},  // a 3 s bell for 1 s
        {"不放", "跳过", false, false, ""},
        {"没文件", "文件缺失", false, false, ""},
        {"坏文件", "无法播放", false, false, "文件不能作为 MP3 解码"},
        {"暂停时", "暂停中", false, false, ""},
        {"雨天", "已播放", true, true, "雨天："},
        {"被打断", "已播放", true, true, "被“打断者”打断"},
        {"打断者", "已播放", true, true, ""},
        {"跳过去", "时钟跳变", false, false, "时钟向前跳了"},
    };
    EXPECT_EQ(rows.size(), std::size(expected));
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        const PlayLogRow* row = RowOf(rows, e.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->date, "2026-12-16");
        EXPECT_EQ(row->result, e.result);
        EXPECT_EQ(!row->start.empty(), e.started) << row->start;
        EXPECT_EQ(!row->end.empty(), e.ended) << row->end;
        EXPECT_EQ(row->note.rfind(e.note, 0), 0u) << row->note;
    }
    // The rainy-day pick is the file that played.
    EXPECT_EQ(RowOf(rows, "雨天")->path, TonePath("rain1"));
    EXPECT_EQ(RowOf(rows, "雨天")->note.rfind("雨天：" + TonePath("rain1"), 0), 0u);
    // 08:00:00 played at the first pass after it, with milliseconds.
    EXPECT_EQ(RowOf(rows, "上课")->start.substr(0, 18), "2026-12-16 08:00:0");
    EXPECT_EQ(RowOf(rows, "上课")->start.size(), 23u);
}

TEST_F(PlayLogRun, ADayWithoutBellsLogsItsEventsSilenced) {
    add({"上课", 80000, TonePath("bell"), "1秒"});
    ASSERT_TRUE(
        testing_support::InsertCalendarRow(sql, {"2026-12-16", "", "停铃", "", "", "运动会"}));
    testing_support::RecordingPlayer& recorder = restart();
    runFor(15000);
    EXPECT_TRUE(recorder.plays().empty());
    const std::vector<PlayLogRow> rows = logRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].result, "停铃");
    EXPECT_EQ(rows[0].note, "今日停铃：运动会");
}

// The program stops at a random moment around an event and starts again after a random while:
// the bell plays exactly once when the start is within 60 seconds of it, never twice, and the log
// holds one row for it whatever happened.
TEST_F(PlayLogRun, ARestartNeitherLosesABellWithinAMinuteNorPlaysItTwice) {
    add({"上课", 80000, TonePath("bell"), "3秒"});
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> stopAt(-5000, 70000);  // ms from 08:00:00
    std::uniform_int_distribution<int> downFor(0, 40000);
    for (int trial = 0; trial < 24; ++trial) {
        const int stopMs = stopAt(random);
        const int downMs = trial % 4 == 0 ? 0 : downFor(random);
        SCOPED_TRACE("stopped at " + std::to_string(stopMs) + " ms, down for " +
                     std::to_string(downMs) + " ms");
        scheduler.reset();
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(logPath().string() + suffix);

        clock.set(2026, 12, 16, 7, 59, 54, 300);
        testing_support::RecordingPlayer* recorder = &restart();
        int played = 0;
        const int untilStop = stopMs + 5700;
        for (int elapsed = 0; elapsed + 900 <= untilStop; elapsed += 900) {
            clock.advance(std::chrono::milliseconds(900));
            fire();
        }
        played += static_cast<int>(recorder->plays().size());
        const bool playedBefore = played > 0;

        clock.advance(std::chrono::milliseconds(downMs));
        const platform::LocalDateTime startedAt = clock.now();
        const int startSeconds =
            (startedAt.minute - 0) * 60 + startedAt.second + (startedAt.hour - 8) * 3600;
        recorder = &restart();
        runFor(90000);
        played += static_cast<int>(recorder->plays().size());

        const bool withinAMinute = startSeconds < 60;
        EXPECT_EQ(played, playedBefore || withinAMinute ? 1 : 0);
        const std::vector<PlayLogRow> rows = logRows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].result, played == 1 ? "已播放" : "未运行");
    }
}

TEST_F(PlayLogRun, RowsOlderThan400DaysAreRemovedAtStartUp) {
    scheduler.reset();
    {
        store::PlayLog old(logPath().string(), "2025-01-01");
        for (const char* date : {"2025-11-10", "2025-11-11", "2026-12-15"})
            old.add({date, 80000, "上课", TonePath("bell"), "", "", "未运行", ""});
    }
    restart();  // 2026-12-16: 400 days before is 2025-11-11
    std::vector<std::string> dates;
    for (const PlayLogRow& row : logRows())
        dates.push_back(row.date);
    EXPECT_EQ(dates, (std::vector<std::string>{"2025-11-11", "2026-12-15"}));
}

TEST_F(PlayLogRun, AFolderThatMayOnlyBeReadPlaysTheScheduleAndSaysTheLogIsNotKept) {
    add({"上课", 80005, TonePath("bell"), "1秒"});
    scheduler.reset();
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::remove(logPath().string() + suffix);
    sql.close();
    const fs::path folder = run.path() / "db";
    testing_support::ReaderAccount::ShareReadOnly(run.path(), {folder}, {databasePath});

    testing_support::ReaderAccount account([&](testing_support::ReaderAccount&) -> std::string {
        chimeplan::DllBinding readerBinding;
        readerBinding.fill();
        platform::ManualClock readerClock{2026, 12, 16, 8, 0, 0};
        auto recording = std::make_unique<testing_support::RecordingPlayer>(
            readerClock, platform::audio::CapturingOutput(capture));
        testing_support::RecordingPlayer& recorder = *recording;
        chimeplan::Scheduler reader{readerBinding, std::move(recording), readerClock,
                                    readerClock.now()};
        chimeplan::PassView view;
        for (int i = 0; i < 10; ++i) {
            readerClock.advance(std::chrono::seconds(1));
            view = reader.pass(readerClock.now());
        }
        if (recorder.plays().size() != 1) return "the bell did not play once";
        if (view.logKept) return "the log reads as kept";
        if (fs::exists(logPath())) return "a log file was made";
        return {};
    });
    EXPECT_EQ(account.result(), "");
    testing_support::ReaderAccount::Restore({folder, fs::path(databasePath)});
}

// A full disk: the program may write only a little more to any file (the file-size limit of the
// process stands in for the disk). Every bell still plays, the log says it is not kept, and what
// it holds stays a sound database.
TEST_F(PlayLogRun, AFullDiskNeverStopsABell) {
    for (int second = 1; second <= 40; ++second)
        add({"铃" + std::to_string(second), 80000 + second, TonePath("bell"), "1秒"});
    scheduler.reset();
    sql.close();
    const pid_t child = ::fork();
    if (child == 0) {
        // Nothing of the parent's threads or connections is used here.
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
        const rlimit limit{64 * 1024, 64 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
        chimeplan::DllBinding childBinding;
        childBinding.fill();
        platform::ManualClock childClock{2026, 12, 16, 8, 0, 0};
        auto recording = std::make_unique<testing_support::RecordingPlayer>(
            childClock, platform::audio::CapturingOutput(capture));
        testing_support::RecordingPlayer& recorder = *recording;
        chimeplan::Scheduler child{childBinding, std::move(recording), childClock,
                                   childClock.now()};
        chimeplan::PassView view;
        for (int i = 0; i < 50; ++i) {
            childClock.advance(std::chrono::seconds(1));
            view = child.pass(childClock.now());
        }
        child.playLog().flush();
        childClock.advance(std::chrono::seconds(1));
        view = child.pass(childClock.now());  // the first pass to know what the writes came to
        if (recorder.plays().size() != 40) ::_exit(11);
        if (view.logKept) ::_exit(12);
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // 11: a bell did not play; 12: the log said it was kept.
    EXPECT_EQ(WEXITSTATUS(status), 0);

    platform::SqliteHandle log = platform::OpenDatabaseFile(logPath().string());
    ASSERT_TRUE(log);
    sqlite3_stmt* raw = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(log.get(), "PRAGMA integrity_check", -1, &raw, nullptr),
              SQLITE_OK);
    platform::SqliteStatementHandle statement(raw);
    ASSERT_EQ(sqlite3_step(raw), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)), "ok");
    EXPECT_LT(logRows().size(), 40u);
}

}  // namespace
