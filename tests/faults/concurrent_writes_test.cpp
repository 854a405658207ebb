// Editor writes during running passes: one thread writes as the editor does (single statements
// and the grid's saves, each its own transaction) while the schedule pass runs again and again on
// the scheduler's connection. No read fails, no write is lost, and the events still play.

#include "store/connection_texts.h"
#include "store/grid_data_source.h"
#include "tests/chimeplan/schedule_fixture.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

namespace {

using testing_support::Event;
using testing_support::TonePath;

class WritesDuringPasses : public testing_support::ScheduleFixture {};

TEST_F(WritesDuringPasses, NoFailedReadAndNoLostWrite) {
    constexpr int kWrites = 10000;
    constexpr int kGridRows = 8;
    // Wednesday plays a bell every two minutes from 08:00 on.
    for (int k = 0; k < 40; ++k)
        add({"铃" + std::to_string(k), 80000 + (k / 30) * 10000 + (k * 2 % 60) * 100,
             TonePath("bell"), "1", "1"});
    // The counter row the single statements raise, and the rows the grid saves into.
    add({"计数", 235959, "", "0", "0", "", "1", "星期四"});
    for (int r = 0; r < kGridRows; ++r)
        add({"格" + std::to_string(r), 120000 + r, "", "0", "1", "", "1", "星期五"});

    std::atomic<bool> done{false};
    std::vector<std::string> writeErrors;
    std::map<int, std::string> lastGridValue;  // grid row -> last length saved
    int inserts = 0, updates = 0, gridSaves = 0;
    std::thread writer([&] {
        store::SqlStatement statement;
        if (!statement.open(databasePath)) writeErrors.push_back(statement.lastError());
        store::GridDataSource grid;
        grid.setConnectText(store::GridConnectionText(run.path().string()));
        if (!grid.setQuery(store::ListQuery("星期五", "夏令"))) writeErrors.push_back("grid query");
        for (int i = 0; i < kWrites; ++i) {
            switch (i % 4) {
                case 0:  // a row added and filled in, skipped so it does not play
                    if (!statement.execute(
                            "insert into 夏令 (事件名,时刻,文件路径,是否播放,星期,时令) "
                            "values (?,?,'','1','星期三','夏令')",
                            {"写" + std::to_string(i), std::int64_t{90000 + i % 5000}}))
                        writeErrors.push_back(statement.lastError());
                    ++inserts;
                    break;
                case 1:
                case 2:
                    if (!statement.execute(
                            "update 夏令 set 音乐时长 = cast(音乐时长 as integer) + 1 "
                            "where 事件名 = '计数'"))
                        writeErrors.push_back(statement.lastError());
                    ++updates;
                    break;
                default: {  // a cell typed into the grid and saved by the cursor move
                    const int row = 1 + (i / 4) % kGridRows;
                    grid.setText(row, 4, std::to_string(i));
                    for (const auto& e : grid.saveChanges())
                        writeErrors.push_back(e.reason);
                    lastGridValue[row] = std::to_string(i);
                    ++gridSaves;
                }
            }
        }
        done = true;
    });

    clock.set(2026, 12, 16, 7, 59, 0);
    resume();
    int passes = 0, failedReads = 0;
    store::RecordSet probe;  // the pass's own query, opened beside it on the same connection
    probe.bind(&connection());
    const auto started = std::chrono::steady_clock::now();
    while (!done) {
        clock.advance(std::chrono::milliseconds(900));
        if (!probe.open(scheduler->activeList().query)) ++failedReads;
        probe.close();
        if (!fire().listReadable) ++failedReads;
        ++passes;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the window's timer, sped up
    }
    writer.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_TRUE(writeErrors.empty())
        << writeErrors.size()
        << " failed writes, first: " << (writeErrors.empty() ? "" : writeErrors.front());
    EXPECT_EQ(failedReads, 0);

    // Every write is there.
    store::RecordSet rs;
    rs.bind(&connection());
    ASSERT_TRUE(rs.open("select count(*) from 夏令 where 事件名 like '写%'"));
    EXPECT_EQ(rs.readText(0), std::to_string(inserts));
    ASSERT_TRUE(rs.open("select 音乐时长 from 夏令 where 事件名 = '计数'"));
    EXPECT_EQ(rs.readText(0), std::to_string(updates));
    ASSERT_TRUE(rs.open("select 事件名,音乐时长 from 夏令 where 星期='星期五' order by 时刻"));
    for (int r = 1; !rs.pastLastRow(); rs.moveNext(), ++r)
        EXPECT_EQ(rs.readText(1), lastGridValue[r]) << rs.readText(0);

    // The passes kept playing the bells whose time came while the writes went on.
    const auto plays = player.plays();
    const int passedSeconds = passes * 9 / 10;
    const int bellsDue = std::min(40, passedSeconds > 60 ? (passedSeconds - 60) / 120 + 1 : 0);
    EXPECT_GE(static_cast<int>(plays.size()), bellsDue - 1);
    for (const auto& p : plays)
        EXPECT_EQ(p.path, TonePath("bell"));
    std::printf(
        "%d writes (%d inserts, %d updates, %d grid saves) in %.1f s beside %d passes; "
        "%zu bells played\n",
        kWrites, inserts, updates, gridSaves, seconds, passes, plays.size());
}

}  // namespace
