// Fills a run directory with a demo: settings with a season list and a credit line, a school
// day's timetable for every weekday of the current season, a few events minutes after now, a
// rainy-day list, a school calendar for the weeks ahead (one of its entries written wrong, as
// the windows point out), a made-up play log of yesterday for the log window to show, and the
// tones they play. What is already there is kept: a later run adds
// new near events only when none lies in the next ten minutes, and changes nothing else.
// Usage: chimeplan-demo RUNDIR TONEDIR

#include "chimeplan/scheduler/weekday.h"
#include "platform/clock.h"
#include "platform/run_directory.h"
#include "store/connection_texts.h"
#include "store/play_log.h"
#include "store/schedule_db.h"
#include "store/schema.h"
#include "store/school_calendar.h"
#include "store/settings.h"
#include "store/sql_statement.h"
#include "store/sql_texts.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct DemoEvent {
    const char* name;
    int hhmmss;
    const char* tone;
    int seconds;  // the tone's length
    const char* count;
    const char* rain;
};

// Tone lengths as the build makes them (tools/CMakeLists.txt).
const std::vector<DemoEvent> kSchoolDay{
    {"早读铃", 75000, "bell", 3, "1", "0"},      {"第一节上课", 80000, "class", 4, "1", "0"},
    {"第一节下课", 84500, "break", 5, "1", "1"}, {"课间操", 100000, "break", 5, "2", "2"},
    {"午休", 120000, "bell", 3, "1", "0"},       {"下午上课", 140000, "class", 4, "1", "0"},
    {"放学", 173000, "break", 5, "1", "1"},
};

std::string ToneFile(const char* tone) {
    return (fs::path(platform::RunDirectory()) / "music" / (std::string(tone) + ".mp3")).string();
}

int Count(store::ScheduleDb& db, const std::string& sql) {
    store::RecordSet rs;
    rs.bind(&db);
    int n = 0;
    if (rs.open(sql)) rs.readInteger(0, n);
    return n;
}

bool Insert(store::SqlStatement& sql, const DemoEvent& e, int hhmmss, const std::string& weekday,
            const std::string& season) {
    return sql.execute(
        "INSERT INTO 夏令 (事件名,时刻,文件路径,音乐时长,播放次数,晴0雨1,是否播放,星期,时令) "
        "VALUES (?,?,?,?,?,?,?,?,?)",
        {std::string(e.name), std::int64_t{hhmmss}, ToneFile(e.tone),
         std::to_string(e.seconds) + "秒", std::string(e.count), std::string(e.rain), std::string(),
         weekday, season});
}

// "YYYY-MM-DD" of the date `days` after today's.
std::string DateFromToday(const platform::LocalDateTime& today, int days) {
    using namespace std::chrono;
    const year_month_day date{
        sys_days{year_month_day{year(today.year), month(static_cast<unsigned>(today.month)),
                                day(static_cast<unsigned>(today.day))}} +
        std::chrono::days{days}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// The calendar of the weeks ahead, none of it today so that the near events ring: a make-up
// Saturday, a holiday week, an exam week and an entry whose dates are the wrong way round.
void AddCalendar(store::SqlStatement& sql, const platform::LocalDateTime& today) {
    const int toSaturday = (7 - today.dayOfWeek) % 7;  // dayOfWeek: 1 = Sunday ... 7 = Saturday
    const int makeUp = toSaturday == 0 ? 7 : toSaturday;
    const struct {
        int from, to;
        const char* plan;
        const char* weekday;
        const char* season;
        const char* note;
    } entries[] = {
        {makeUp, makeUp, "按星期", "星期五", "", "调休"},
        {makeUp + 2, makeUp + 8, "停铃", "", "", "假期"},
        {makeUp + 16, makeUp + 20, "按时令", "", "夏考1", "考试周"},
        {makeUp + 24, makeUp + 22, "停铃", "", "", "运动会"},
    };
    for (const auto& e : entries)
        sql.execute("INSERT INTO 校历 (开始日期,结束日期,安排,星期,时令,说明) VALUES (?,?,?,?,?,?)",
                    {DateFromToday(today, e.from), DateFromToday(today, e.to), std::string(e.plan),
                     std::string(e.weekday), std::string(e.season), std::string(e.note)});
    std::printf("chimeplan-demo: a school calendar for the weeks ahead\n");
}

// Demo data, not a record of anything: yesterday's school day as the play log would hold it,
// with one row of each kind of outcome and a step of the clock, so the log window has something
// to show. Written only when the log has nothing of yesterday.
void AddDemoPlayLog(const platform::LocalDateTime& today) {
    const std::string yesterday = DateFromToday(today, -1);
    const std::string todayDate = DateFromToday(today, 0);
    store::PlayLog log(platform::RunDirectory() + "/" + store::kPlayLogFile, todayDate);
    if (!log.isKept() || !log.eventsOf(yesterday).empty()) return;
    const auto at = [&yesterday](const char* time) { return yesterday + " " + time; };
    const std::string rain = ToneFile("rain1");
    const store::PlayLogRow rows[] = {
        {yesterday, 75000, "早读铃", ToneFile("bell"), "", "", "未运行", ""},
        {yesterday, 80000, "第一节上课", ToneFile("class"), at("08:00:00.412"), at("08:00:04.433"),
         "已播放", "播放完毕"},
        {yesterday, 84500, "第一节下课", rain, at("08:45:01.020"), at("08:45:07.051"), "已播放",
         "雨天：" + rain + "；播放时长已到"},
        {yesterday, 100000, "课间操", ToneFile("break"), "", "", "暂停中", ""},
        {yesterday, 120000, "午休", ToneFile("bell"), "", "", "无声音输出", "声音输出无法打开"},
        {yesterday, 140000, "下午上课", ToneFile("class"), "", "", "时钟跳变", "时钟向前跳了95秒"},
        {yesterday, 173000, "放学", ToneFile("break"), at("17:30:00.731"), at("17:30:05.760"),
         "已播放", "播放完毕"},
    };
    for (const store::PlayLogRow& row : rows)
        log.add(row);
    log.addClockStep(at("14:00:32.105"), 95000);
    log.flush();
    std::printf("chimeplan-demo: a made-up play log of %s\n", yesterday.c_str());
}

int AddSeconds(int hhmmss, int seconds) {
    int t = hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100 + seconds;
    return t / 3600 * 10000 + t / 60 % 60 * 100 + t % 60;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: chimeplan-demo RUNDIR TONEDIR\n");
        return 2;
    }
    platform::SetRunDirectory(fs::absolute(argv[1]).string());
    const fs::path run = platform::RunDirectory();
    std::error_code ec;
    for (const char* dir : {"setup", "db", "ls/music", "music"})
        fs::create_directories(run / dir, ec);
    const std::string database = platform::RunPath(store::kScheduleDatabase);
    store::CreateScheduleDatabase(database);
    store::CreateDataSourceFile(platform::RunPath(store::kDataSourceFile));

    for (const char* tone : {"bell", "class", "break", "rain1", "rain2"}) {
        const fs::path from = fs::path(argv[2]) / (std::string(tone) + ".mp3");
        if (!fs::exists(ToneFile(tone))) fs::copy_file(from, ToneFile(tone), ec);
    }

    if (!fs::exists(store::SettingsFilePath())) {
        store::WriteSetting(store::keys::kSeasonList, "夏令#冬令#夏考1#临时");
        store::WriteSetting(store::keys::kActiveSeason, "夏令");
        store::WriteSetting(store::keys::kCredit, "育才中学 校园音响播放系统");
        store::WriteSetting(store::keys::kInitialDirectory, (run / "music").string());
        std::printf("chimeplan-demo: wrote %s\n", store::SettingsFilePath().c_str());
    }
    const std::string season = store::ReadSetting(store::keys::kActiveSeason);
    if (season.empty()) {
        std::printf("chimeplan-demo: no current season in the settings; events left alone\n");
        return 0;
    }

    store::ScheduleDb db;
    store::SqlStatement sql;
    if (!db.open(database) || !sql.open(database)) {
        std::fprintf(stderr, "chimeplan-demo: cannot open %s\n", database.c_str());
        return 1;
    }
    if (Count(db, "select count(*) from 夏令 where 时令=" + store::SqlQuote(season)) == 0) {
        sql.begin();
        for (std::string_view weekday : chimeplan::kWeekdayNames)
            for (const DemoEvent& e : kSchoolDay)
                Insert(sql, e, e.hhmmss, std::string(weekday), season);
        sql.commit();
        std::printf("chimeplan-demo: a school day for every weekday of %s\n", season.c_str());
    }

    // Three events a few minutes ahead, unless today already has one within the next ten.
    const platform::LocalDateTime now = platform::DefaultClock().now();
    const int nowHhmmss = now.hour * 10000 + now.minute * 100 + now.second;
    const std::string today = chimeplan::WeekdayText(now.dayOfWeek);
    const std::string ahead = "select count(*) from 夏令 where 星期=" + store::SqlQuote(today) +
                              " and 时令=" + store::SqlQuote(season) + " and 时刻>" +
                              std::to_string(AddSeconds(nowHhmmss, 60)) +
                              " and 时刻<=" + std::to_string(AddSeconds(nowHhmmss, 600));
    if (Count(db, ahead) == 0 && nowHhmmss < 234500) {
        const DemoEvent demo[] = {
            {"演示：上课铃", 0, "class", 4, "1", "0"},
            {"演示：下课铃", 0, "break", 5, "1", "1"},
            {"演示：放学铃", 0, "bell", 3, "2", "0"},
        };
        // Whole minutes, two, four and six minutes from now.
        const int base = AddSeconds(nowHhmmss - nowHhmmss % 100, 120);
        for (int i = 0; i < 3; ++i)
            Insert(sql, demo[i], AddSeconds(base, 120 * i), today, season);
        std::printf("chimeplan-demo: events at %06d, %06d and %06d today\n", base,
                    AddSeconds(base, 120), AddSeconds(base, 240));
    }

    // A demo folder from before the calendar gets its table first.
    store::CreateSchoolCalendarTable(db.handle());
    if (Count(db, "select count(*) from 校历") == 0) AddCalendar(sql, now);

    AddDemoPlayLog(now);

    if (Count(db, "select count(*) from 表_雨天音乐") == 0) {
        for (const char* tone : {"rain1", "rain2"})
            sql.execute("insert into 表_雨天音乐 (文件路径) values (?)", {ToneFile(tone)});
    }
    return 0;
}
