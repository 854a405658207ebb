// The copy to weekdays killed with SIGKILL at random moments: a forked child runs the real copy
// on a real database file and the parent kills it before, during or after the transaction. After
// every kill each target day holds either exactly what it held before or exactly the copy.

#include "chimeplan/timelist/weekday_copy.h"
#include "store/connection_texts.h"
#include "store/grid_data_source.h"
#include "store/schedule_db.h"
#include "store/sql_statement.h"
#include "store/sql_texts.h"
#include "tests/support/temp_run_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using Rows = std::vector<std::vector<std::string>>;

const std::vector<std::string> kTargets = {"星期日", "星期一", "星期二",
                                           "星期四", "星期五", "星期六"};
constexpr int kSourceRows = 150;  // enough inserts that a kill can land among them

// Every column of a day, in a fixed order, as texts.
Rows Day(const std::string& db, const std::string& weekday) {
    store::ScheduleDb connection;
    EXPECT_TRUE(connection.open(db));
    store::RecordSet rs;
    rs.bind(&connection);
    EXPECT_TRUE(
        rs.open("select 事件名,时刻,文件路径,音乐时长,播放次数,晴0雨1,是否播放,星期,时令 "
                "from 夏令 where 星期=" +
                store::SqlQuote(weekday) + " and 时令='夏令' order by 时刻,事件名"));
    Rows rows;
    for (; !rs.pastLastRow(); rs.moveNext()) {
        auto& row = rows.emplace_back();
        for (int c = 0; c < 9; ++c)
            row.push_back(rs.readText(c));
    }
    return rows;
}

// The day's rows before any copy: a different number of rows for each day.
void WriteOldDays(const std::string& db) {
    store::SqlStatement sql;
    ASSERT_TRUE(sql.open(db));
    ASSERT_TRUE(sql.begin());
    for (std::size_t d = 0; d < kTargets.size(); ++d) {
        ASSERT_TRUE(sql.execute(store::DeleteWeekdayStatement(kTargets[d], "夏令")));
        for (std::size_t k = 0; k <= d; ++k)
            ASSERT_TRUE(sql.execute(
                "insert into 夏令 (事件名,时刻,文件路径,星期,时令) values (?,?,?,?,'夏令')",
                {"旧" + kTargets[d] + std::to_string(k), std::int64_t(60000 + k),
                 std::string("old.mp3"), kTargets[d]}));
    }
    ASSERT_TRUE(sql.commit());
}

TEST(CopyKilled, EveryDayIsWhollyOldOrWhollyCopied) {
    testing_support::TempRunDirectory run;
    const std::string db = run.createScheduleDatabase().string();
    {
        store::SqlStatement sql;
        ASSERT_TRUE(sql.open(db));
        ASSERT_TRUE(sql.begin());
        for (int i = 0; i < kSourceRows; ++i)
            ASSERT_TRUE(
                sql.execute("insert into 夏令 "
                            "(事件名,时刻,文件路径,音乐时长,播放次数,晴0雨1,是否播放,星期,时令) "
                            "values (?,?,?,'3','1','0','0','星期三','夏令')",
                            {"源'" + std::to_string(i), std::int64_t(70000 + i),
                             std::string("/m/" + std::to_string(i) + ".mp3")}));
        ASSERT_TRUE(sql.commit());
    }
    WriteOldDays(db);
    Rows old[6];
    Rows copied[6];
    const Rows source = Day(db, "星期三");
    ASSERT_EQ(source.size(), std::size_t{kSourceRows});
    for (std::size_t d = 0; d < kTargets.size(); ++d) {
        old[d] = Day(db, kTargets[d]);
        ASSERT_EQ(old[d].size(), d + 1);
        copied[d] = source;
        for (auto& row : copied[d])
            row[7] = kTargets[d];
    }

    std::mt19937 random(20261216);
    int wholeOld = 0, wholeCopied = 0, mixed = 0, finishedFirst = 0, killedInReport = 0;
    // The first round is not killed: it measures how long a whole copy takes here (sanitizers
    // and load slow it down), and the kills of the others fall at random within that time.
    using Clock = std::chrono::steady_clock;
    long long wholeUs = 1, afterReportUs = 1;
    // Load on the machine changes how long a copy takes from round to round: the span the kills
    // fall in grows after a kill that left every day as it was and shrinks after one that found
    // the copy done, so both outcomes keep coming whatever the load.
    double spanScale = 1.0;
    const auto started = Clock::now();
    for (int iteration = -1; iteration < 100; ++iteration) {
        SCOPED_TRACE("iteration " + std::to_string(iteration));
        WriteOldDays(db);
        // The values are collected as the editor collects them, from the grid's data source.
        chimeplan::EditorState editor;
        editor.CopyTargets = kTargets;
        {
            store::GridDataSource grid;
            grid.setConnectText(store::StatementConnectionText(db));
            ASSERT_TRUE(grid.setQuery(store::ListQuery("星期三", "夏令")));
            chimeplan::CollectInsertValues(editor, grid, "夏令");
        }
        // No connection of this process is open across the fork.
        const unsigned childSeed = random();
        const bool calibration = iteration < 0;
        const bool waitForReport = calibration || iteration % 2 == 0;
        const auto span = static_cast<unsigned long long>(
            spanScale * static_cast<double>(waitForReport ? afterReportUs : wholeUs));
        const long long killAfterUs = static_cast<long long>(random() % (span + 1));
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const auto forked = Clock::now();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            std::mt19937 childRandom(childSeed);
            const chimeplan::CopyOutcome outcome =
                chimeplan::CopyToWeekdays(editor, db, "夏令", [&] {
                    // The deletes are done, the inserts wait: the moment the report box stands.
                    (void)!::write(pipeFds[1], "R", 1);
                    std::this_thread::sleep_for(std::chrono::microseconds(childRandom() % 4000));
                });
            ::_exit(outcome.copied ? 0 : 1);
        }
        ::close(pipeFds[1]);
        auto reported = forked;
        if (waitForReport) {
            char byte = 0;
            if (::read(pipeFds[0], &byte, 1) == 1 && !calibration) ++killedInReport;
            reported = Clock::now();
        }
        if (!calibration) {
            std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs));
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(pipeFds[0]);
        if (calibration) {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the copy failed";
            const auto us = [](auto d) {
                return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
            };
            wholeUs = us(Clock::now() - forked);
            afterReportUs = us(Clock::now() - reported);
            continue;
        }
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << "the copy failed on its own";
            ++finishedFirst;
        }

        // A damaged file would fail here; the next connection rolls the killed transaction back.
        {
            store::ScheduleDb connection;
            ASSERT_TRUE(connection.open(db));
            store::RecordSet check;
            check.bind(&connection);
            ASSERT_TRUE(check.open("pragma integrity_check"));
            EXPECT_EQ(check.readText(0), "ok");
        }
        int daysOld = 0, daysCopied = 0;
        for (std::size_t d = 0; d < kTargets.size(); ++d) {
            const Rows now = Day(db, kTargets[d]);
            if (now == old[d]) {
                ++daysOld;
            } else if (now == copied[d]) {
                ++daysCopied;
            } else {
                ADD_FAILURE() << kTargets[d] << " holds " << now.size() << " rows, neither the "
                              << old[d].size() << " old ones nor the " << copied[d].size()
                              << " copied";
            }
        }
        EXPECT_EQ(Day(db, "星期三"), source);
        // All days together: the copy is one transaction.
        if (daysOld == 6) {
            ++wholeOld;
            spanScale = std::min(spanScale * 1.2, 1000.0);
        } else if (daysCopied == 6) {
            ++wholeCopied;
            spanScale = std::max(spanScale / 1.2, 0.05);
        } else {
            ++mixed;
        }
    }
    const auto seconds = std::chrono::duration<double>(Clock::now() - started).count();
    EXPECT_EQ(mixed, 0);
    // Both outcomes must have happened, or the kills did not land where they should.
    EXPECT_GT(wholeOld, 0);
    EXPECT_GT(wholeCopied, 0);
    std::printf(
        "100 kills in %.1f s (a whole copy took %lld us, %lld us after the report): %d "
        "left every day as it was (%d kills waited for the report), %d found the copy "
        "done (%d had exited before the kill)\n",
        seconds, wholeUs, afterReportUs, wholeOld, killedInReport, wholeCopied, finishedFirst);
}

}  // namespace
