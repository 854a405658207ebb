// What one schedule pass costs: the table holds 10 000 events, the day shown has 200 of them.
// Next to it the bare indexed query of the same rows, read the same way, so the ratio shows what
// the pass adds (record set, countdown plug-in, labels). The pass runs with an empty school
// calendar and with one of 1 000 entries (the pass reads the calendar afresh each time). Then a
// pass in which an event falls due, so that it writes a row to the play log, against one in which
// none does.
// Run: build/bench/bench_schedule

#include "chimeplan/scheduler/dll_binding.h"
#include "chimeplan/scheduler/scheduler.h"
#include "chimeplan/scheduler/weekday.h"
#include "platform/run_directory.h"
#include "platform/sqlite_file.h"
#include "store/connection_texts.h"
#include "store/schema.h"
#include "store/sql_statement.h"
#include "store/sql_texts.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

class SilentPlayer final : public chimeplan::EventPlayer {
public:
    void play(const std::string&, int, const platform::audio::PlayOptions&) override {}
    void stop() override {}
};

// A run directory with the built countdown plug-in and 10 000 events: 5 seasons x 7 weekdays,
// 200 of them on Wednesday in 夏令.
class Schedule {
public:
    Schedule() {
        std::string pattern = (fs::temp_directory_path() / "chimeplan-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        fs::create_directories(dir_ / "setup");
        fs::create_directories(dir_ / "db");
        fs::create_symlink(fs::path(CHIMEPLAN_BUILT_RUN_DIR) / "setup/tickdown.so",
                           dir_ / "setup/tickdown.so");
        platform::SetRunDirectory(dir_.string());
        database_ = platform::RunPath(store::kScheduleDatabase);
        store::CreateScheduleDatabase(database_);

        store::SqlStatement sql;
        sql.open(database_);
        sql.begin();
        const char* seasons[] = {"夏令", "冬令", "夏考1", "冬考", "临时"};
        int made = 0;
        for (const char* season : seasons) {
            for (std::string_view weekday : chimeplan::kWeekdayNames) {
                const bool shown = std::string(season) == "夏令" && weekday == "星期三";
                const int rows = shown ? 200 : (10000 - 200) / 34 + (made < (10000 - 200) % 34);
                for (int i = 0; i < rows; ++i) {
                    const int s = 6 * 3600 + i * 61;
                    sql.execute(
                        "INSERT INTO 夏令 "
                        "(事件名,时刻,文件路径,音乐时长,播放次数,晴0雨1,是否播放,星期,时令)"
                        " VALUES ('铃',?,'/music/bell.mp3','3秒','1','0','',?,?)",
                        {std::int64_t{s / 3600 * 10000 + s / 60 % 60 * 100 + s % 60},
                         std::string(weekday), std::string(season)});
                }
                if (!shown) ++made;
            }
        }
        sql.commit();

        binding_.fill();
        scheduler_ = std::make_unique<chimeplan::Scheduler>(
            binding_, std::make_unique<SilentPlayer>(), clock_, clock_.now());
        scheduler_->showList("星期三", "夏令");
    }
    ~Schedule() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Replaces the school calendar with `count` entries: a long range that keeps the season that
    // plays (as a season's validity does), and one-day holidays and make-up days around today
    // that do not cover it, as years of a school's calendar would.
    void setCalendarEntries(int count) {
        store::SqlStatement sql;
        sql.open(database_);
        sql.begin();
        sql.execute("DELETE FROM 校历");
        if (count > 0)
            sql.execute(
                "INSERT INTO 校历 (开始日期,结束日期,安排,时令,说明) "
                "VALUES ('2026-09-01','2027-01-31','按时令','夏令','第一学期')");
        for (int i = 1; i < count; ++i) {
            // Every other day from 2025-08-20 on: odd offsets, and today (2026-12-16) is 484.
            const int offset = i * 2 - 1;
            sql.execute(i % 2
                            ? "INSERT INTO 校历 (开始日期,安排,说明) "
                              "VALUES (date('2025-08-19', ?1 || ' days'),'停铃','假日')"
                            : "INSERT INTO 校历 (开始日期,安排,星期,说明) "
                              "VALUES (date('2025-08-19', ?1 || ' days'),'按星期','星期五','调休')",
                        {std::to_string(offset)});
        }
        sql.commit();
    }

    chimeplan::Scheduler& scheduler() { return *scheduler_; }
    // A scheduler of its own over the same files, showing the same list.
    std::unique_ptr<chimeplan::Scheduler> startAnother() {
        auto scheduler = std::make_unique<chimeplan::Scheduler>(
            binding_, std::make_unique<SilentPlayer>(), clock_, clock_.now());
        scheduler->showList("星期三", "夏令");
        return scheduler;
    }
    const platform::Clock& clock() const { return clock_; }
    const std::string& database() const { return database_; }
    const std::string& query() const { return scheduler_->activeList().query; }

private:
    fs::path dir_;
    std::string database_;
    chimeplan::DllBinding binding_;
    platform::ManualClock clock_{2026, 12, 16, 12, 0, 0};
    std::unique_ptr<chimeplan::Scheduler> scheduler_;
};

Schedule& TheSchedule() {
    static Schedule schedule;
    return schedule;
}

// At noon: the walk reads the morning's rows, then stops looking for the next event. The
// argument is the number of school calendar entries.
void BM_SchedulePass(benchmark::State& state) {
    TheSchedule().setCalendarEntries(static_cast<int>(state.range(0)));
    auto& scheduler = TheSchedule().scheduler();
    const platform::LocalDateTime noon = TheSchedule().clock().now();
    for (auto _ : state)
        benchmark::DoNotOptimize(scheduler.pass(noon));
}
BENCHMARK(BM_SchedulePass)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Passes one second apart around each of the shown day's events in turn (they are 61 s apart),
// day after day. Only the last pass of each round is timed: with an offset of 0 s the event falls
// due in it, and it plays and writes its row to the play log; with 30 s nothing falls due in it.
// The passes before it bring the scheduler there the way the timer does.
void BM_SchedulePassAtAnEvent(benchmark::State& state) {
    const int offset = static_cast<int>(state.range(0));
    std::unique_ptr<chimeplan::Scheduler> scheduler = TheSchedule().startAnother();
    const platform::LocalDateTime firstDay{2027, 1, 4, 0, 0, 0, 0, 2};
    constexpr int kEvents = 200;
    int round = 0;
    auto at = [&](int secondsAfterEvent) {
        const int day = round / kEvents;
        const long long eventSecond = 6 * 3600 + (round % kEvents) * 61;
        return platform::AddMilliseconds(
            firstDay,
            std::chrono::milliseconds((day * 86400LL + eventSecond + secondsAfterEvent) * 1000));
    };
    for (auto _ : state) {
        state.PauseTiming();
        scheduler->pass(at(offset - 1));
        scheduler->pass(at(offset));
        state.ResumeTiming();
        // A pass handles what fell due up to the previous pass's time: here, up to `offset`.
        benchmark::DoNotOptimize(scheduler->pass(at(offset + 1)));
        ++round;
    }
    scheduler->playLog().flush();
    state.counters["rows"] = static_cast<double>(round);
}
BENCHMARK(BM_SchedulePassAtAnEvent)->Arg(0)->Arg(30)->Unit(benchmark::kMicrosecond);

// The same rows through SQLite alone: prepare, step and read every column as the pass does.
void BM_BareIndexedQuery(benchmark::State& state) {
    auto db = platform::OpenDatabaseFile(TheSchedule().database());
    const std::string& query = TheSchedule().query();
    for (auto _ : state) {
        sqlite3_stmt* raw = nullptr;
        sqlite3_prepare_v2(db.get(), query.c_str(), static_cast<int>(query.size()), &raw, nullptr);
        platform::SqliteStatementHandle statement(raw);
        std::size_t bytes = 0;
        while (sqlite3_step(statement.get()) == SQLITE_ROW)
            for (int c = 0; c < 9; ++c)
                bytes += static_cast<std::size_t>(sqlite3_column_bytes(statement.get(), c));
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_BareIndexedQuery)->Unit(benchmark::kMicrosecond);

}  // namespace
