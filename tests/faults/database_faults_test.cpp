// The schedule database failing while passes run: locked by another connection beyond the busy
// timeout, made read-only, deleted and made again. No pass crashes; while the list cannot be
// read no event plays, and once it can, the events play again.

#include "platform/sqlite_file.h"
#include "store/schema.h"
#include "tests/chimeplan/schedule_fixture.h"
#include "tests/support/reader_account.h"

#include <chrono>
#include <filesystem>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_support::Event;
using testing_support::TonePath;

class DatabaseFaults : public testing_support::ScheduleFixture {
protected:
    // Passes from 07:59:50 up to 08:00:02: nothing is due yet.
    void startPasses() {
        clock.set(2026, 12, 16, 7, 59, 50);
        resume();
        for (int i = 0; i < 12; ++i) {
            clock.advance(std::chrono::seconds(1));
            fire();
        }
        ASSERT_TRUE(player.plays().empty());
    }

    // One pass a second later.
    chimeplan::PassView step(int seconds = 1) {
        clock.advance(std::chrono::seconds(seconds));
        return fire();
    }

    std::vector<std::string> playedNames() {
        std::vector<std::string> names;
        for (const auto& p : player.plays())
            names.push_back(p.path);
        return names;
    }
};

// Another connection holds a write transaction (BEGIN EXCLUSIVE) for longer than the busy
// timeout. In WAL mode that keeps out writers only: the passes go on reading the last committed
// list and play, while the editor's write fails after the busy timeout and works once released.
TEST_F(DatabaseFaults, WriterHoldingTheLockDoesNotStopThePasses) {
    add({"上课", 80005, TonePath("bell"), "1", "1"});
    startPasses();
    platform::SqliteHandle locker = platform::OpenDatabaseFile(databasePath);
    ASSERT_TRUE(locker);
    for (const char* sqlText : {"BEGIN EXCLUSIVE", "delete from 夏令"})
        ASSERT_EQ(sqlite3_exec(locker.get(), sqlText, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlText;
    for (int i = 0; i < 5; ++i)
        step();  // up to 08:00:06
    EXPECT_EQ(playedNames(), std::vector<std::string>{TonePath("bell")});

    store::SqlStatement editor;
    ASSERT_TRUE(editor.open(databasePath));
    EXPECT_FALSE(editor.execute("update 夏令 set 事件名='改'"));
    EXPECT_NE(editor.lastError().find("locked"), std::string::npos) << editor.lastError();
    ASSERT_EQ(sqlite3_exec(locker.get(), "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    locker.reset();
    EXPECT_TRUE(editor.execute("update 夏令 set 事件名='改'")) << editor.lastError();
}

// Readers of a WAL database are kept out only by a connection in exclusive locking mode, which
// it can take only while no other connection has the file open: the scheduler's connection
// (re)opened while such a lock lasts beyond the busy timeout. No pass plays while it lasts; once
// released, the connection opens at the next pass and what fell due meanwhile plays, up to 60
// seconds late.
class LockedOut : public DatabaseFaults {
protected:
    void lockOut() {
        sql.close();
        connection().close();
        locker = platform::OpenDatabaseFile(databasePath);
        ASSERT_TRUE(locker);
        for (const char* sqlText : {"PRAGMA locking_mode=EXCLUSIVE", "BEGIN EXCLUSIVE",
                                    "insert into 表_雨天音乐 (文件路径) values ('x')"})
            ASSERT_EQ(sqlite3_exec(locker.get(), sqlText, nullptr, nullptr, nullptr), SQLITE_OK)
                << sqlText;
        EXPECT_FALSE(connection().open(databasePath));  // after the busy timeout
    }
    void release() {
        ASSERT_EQ(sqlite3_exec(locker.get(), "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        locker.reset();
    }
    platform::SqliteHandle locker;
};

TEST_F(LockedOut, PassesAreSilentUntilReleased) {
    add({"上课", 80003, TonePath("bell"), "1", "1"});
    add({"下课", 80030, TonePath("class"), "1", "1"});
    startPasses();
    lockOut();
    // Each of these passes waits out the busy timeout and reads nothing; 08:00:03 falls due.
    const auto lockedFrom = std::chrono::steady_clock::now();
    step(2);
    const chimeplan::PassView view = step(2);  // reads up to 08:00:04
    EXPECT_GE(std::chrono::steady_clock::now() - lockedFrom,
              std::chrono::milliseconds(2 * platform::kBusyTimeoutMs - 100));
    EXPECT_TRUE(player.plays().empty());
    EXPECT_EQ(view.nextEventName, "");
    release();

    step();  // reads up to 08:00:06: the bell plays three seconds late
    EXPECT_EQ(playedNames(), std::vector<std::string>{TonePath("bell")});
    for (int i = 0; i < 24; ++i)
        step();  // up to 08:00:30
    EXPECT_EQ(playedNames(), (std::vector<std::string>{TonePath("bell"), TonePath("class")}));
}

TEST_F(LockedOut, EventsMoreThanAMinuteLateDoNotPlay) {
    add({"上课", 80005, TonePath("bell"), "1", "1"});
    add({"下课", 80130, TonePath("class"), "1", "1"});
    startPasses();
    lockOut();
    step(80);  // reads nothing
    release();
    step(10);  // reads up to 08:01:22: 08:00:05 is 77 s late
    step();    // up to 08:01:32: 08:01:30 is due
    EXPECT_EQ(playedNames(), std::vector<std::string>{TonePath("class")});
}

// The operator outside the data's group: the account may read the database but write neither
// the file nor its folder. Its scheduler plays the list (a read-only connection) and follows a
// change committed by a member of the group; the editor's write on that account is refused. A
// database from before the school calendar stays without it: the scheduler's start-up cannot add
// the table there and plays on.
class NotingPlayer final : public chimeplan::EventPlayer {
public:
    void play(const std::string& path, int, const platform::audio::PlayOptions&) override {
        plays.push_back(path);
    }
    void stop() override {}
    std::vector<std::string> plays;
};

TEST_F(DatabaseFaults, AnAccountThatMayOnlyReadPlaysTheSchedule) {
    add({"上课", 80005, TonePath("bell"), "1", "1"});
    ASSERT_TRUE(sql.execute("DROP TABLE 校历"));
    sql.close();
    connection().close();  // no connection of this process stays open across the fork
    const fs::path folder = run / "db";
    testing_support::ReaderAccount::ShareReadOnly(run.path(), {folder}, {databasePath});

    testing_support::ReaderAccount account(
        [&](testing_support::ReaderAccount& self) -> std::string {
            chimeplan::DllBinding binding;
            binding.fill();
            auto noting = std::make_unique<NotingPlayer>();
            NotingPlayer& player = *noting;
            platform::ManualClock clock{2026, 12, 16, 8, 0, 0};
            chimeplan::Scheduler readerScheduler{binding, std::move(noting), clock, clock.now()};
            readerScheduler.showList("星期三", "夏令");
            auto runUntil = [&](int hhmmss) {
                chimeplan::PassView view;
                while (chimeplan::ClockText(clock.now()) <= chimeplan::HhmmssToText(hhmmss)) {
                    clock.advance(std::chrono::seconds(1));
                    view = readerScheduler.pass(clock.now());
                }
                return view;
            };
            chimeplan::PassView view = runUntil(80010);
            if (view.countdown == chimeplan::kListUnreadable) return "the list reads as unreadable";
            if (player.plays != std::vector<std::string>{TonePath("bell")})
                return "the bell did not play";

            store::SqlStatement editor;
            if (editor.open(databasePath) &&
                (!editor.isReadOnly() || editor.execute("update 夏令 set 事件名='改'")))
                return "the editor could write";

            self.waitForParent();  // a member of the group adds 下课 at 08:00:20
            view = runUntil(80025);
            if (player.plays != std::vector<std::string>{TonePath("bell"), TonePath("class")})
                return "the added event did not play";
            return {};
        });

    ASSERT_TRUE(account.paused());
    testing_support::ReaderAccount::Restore({folder, fs::path(databasePath)});
    ASSERT_TRUE(sql.open(databasePath));
    add({"下课", 80020, TonePath("class"), "1", "1"});
    sql.close();
    testing_support::ReaderAccount::ShareReadOnly(run.path(), {folder}, {databasePath});
    account.resume();
    EXPECT_EQ(account.result(), "");
    testing_support::ReaderAccount::Restore({folder, fs::path(databasePath)});
    ASSERT_TRUE(sql.open(databasePath));
    EXPECT_FALSE(sql.execute("SELECT count(*) FROM 校历"));
}

// Deleted: the operator removes the database while the program runs, and a new one is laid out
// in its place. While the file is gone no event plays (the old connection would otherwise go on
// reading the deleted file); the new file's list plays as soon as it is there, on the connection
// the program already had, and the new file holds only what was written to it.
struct Deletion {
    const char* label;
    std::vector<const char*> suffixes;  // what is removed: the file alone, or with its WAL files
    friend void PrintTo(const Deletion& d, std::ostream* out) { *out << d.label; }
};

class DeletedDatabase : public DatabaseFaults, public ::testing::WithParamInterface<Deletion> {};

TEST_P(DeletedDatabase, IsFollowedToItsReplacement) {
    add({"上课", 80005, TonePath("bell"), "1", "1"});
    add({"旧", 80020, TonePath("break"), "1", "1"});
    startPasses();
    for (int i = 0; i < 5; ++i)
        step();  // up to 08:00:06
    ASSERT_EQ(playedNames(), std::vector<std::string>{TonePath("bell")});
    sql.close();

    for (const char* suffix : GetParam().suffixes)
        fs::remove(databasePath + suffix);
    for (int i = 0; i < 16; ++i)
        step();  // up to 08:00:22: 旧 was due, but its file is gone
    EXPECT_EQ(playedNames(), std::vector<std::string>{TonePath("bell")});
    EXPECT_FALSE(fs::exists(databasePath));

    ASSERT_TRUE(store::CreateScheduleDatabase(databasePath));
    ASSERT_TRUE(sql.open(databasePath));
    add({"新", 80030, TonePath("class"), "1", "1"});
    for (int i = 0; i < 9; ++i)
        step();  // up to 08:00:31
    EXPECT_EQ(playedNames(), (std::vector<std::string>{TonePath("bell"), TonePath("class")}));
    sql.close();
    connection().close();

    // The new file is whole and holds what was written to it, nothing of the old one.
    store::ScheduleDb fresh;
    ASSERT_TRUE(fresh.open(databasePath));
    store::RecordSet rs;
    rs.bind(&fresh);
    ASSERT_TRUE(rs.open("pragma integrity_check"));
    EXPECT_EQ(rs.readText(0), "ok");
    ASSERT_TRUE(rs.open("select 事件名 from 夏令"));
    EXPECT_EQ(rs.readText(0), "新");
    EXPECT_EQ(rs.rowCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Faults, DeletedDatabase,
                         ::testing::Values(Deletion{"WithItsWalFiles", {"", "-wal", "-shm"}},
                                           Deletion{"FileAlone", {""}}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
