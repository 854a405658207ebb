#pragma once
// The play log: one row per event of the list that plays, per date, with what became of it
// (played, skipped, silenced by the calendar, missed while the program was not running ...).
// It lives in its own SQLite file beside the schedule, so that other programs can read it while
// the scheduler writes, and so that a log that cannot be kept never touches the schedule.
//
// Writing never waits on the disk in the caller's thread: rows and the later end of a playback go
// to a queue served by a thread of its own, on a connection of its own. A write that fails
// (read-only folder, full disk, a lock held too long) is dropped and counted; the caller can ask
// whether the log is being kept. (日期, 计划时刻, 事件名) is unique: a second row for the same
// event on the same date is ignored, so a restart never writes an event twice.

#include "platform/clock.h"
#include "platform/sqlite_file.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace store {

// The file, relative to the run directory.
inline constexpr const char* kPlayLogFile = "db/播放记录.db";

inline constexpr const char* kCreatePlayLogTable =
    "CREATE TABLE IF NOT EXISTS 播放记录 ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "日期 TEXT NOT NULL, "
    "计划时刻 INTEGER NOT NULL, "
    "事件名 TEXT NOT NULL, "
    "文件路径 TEXT, "
    "开始 TEXT, "
    "结束 TEXT, "
    "结果 TEXT, "
    "说明 TEXT);"
    // Serves "the rows of a date" and keeps an event to one row a date.
    "CREATE UNIQUE INDEX IF NOT EXISTS 播放记录_日期_时刻_事件 "
    "ON 播放记录 (日期, 计划时刻, 事件名);"
    // The steps of the wall clock the scheduler noticed: the local time after the step
    // (YYYY-MM-DD HH:MM:SS.mmm) and how far it moved, positive forward.
    "CREATE TABLE IF NOT EXISTS 时钟跳变 ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "时间 TEXT NOT NULL, "
    "跳变毫秒 INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS 时钟跳变_时间 ON 时钟跳变 (时间);";

// How many days rows are kept.
inline constexpr int kPlayLogDaysKept = 400;

// The outcomes the 结果 column holds.
namespace outcome {
inline constexpr const char* kPlayed = "已播放";
inline constexpr const char* kSkipped = "跳过";
inline constexpr const char* kSilenced = "停铃";
inline constexpr const char* kFileMissing = "文件缺失";
inline constexpr const char* kUndecodable = "无法播放";
inline constexpr const char* kNoOutput = "无声音输出";
inline constexpr const char* kPaused = "暂停中";
inline constexpr const char* kNotRunning = "未运行";
inline constexpr const char* kClockStep = "时钟跳变";
}  // namespace outcome

// A local time as the log keeps it: "YYYY-MM-DD HH:MM:SS.mmm".
std::string PlayLogStamp(const platform::LocalDateTime& t);

// The event a row is about: its date (YYYY-MM-DD), 计划时刻 (HHMMSS) and name.
struct LoggedEventKey {
    std::string date;
    std::int32_t plannedTime = 0;
    std::string name;
};

struct PlayLogRow {
    std::string date;              // YYYY-MM-DD
    std::int32_t plannedTime = 0;  // HHMMSS
    std::string name;
    std::string path;
    std::string start;  // YYYY-MM-DD HH:MM:SS.mmm; empty when nothing played
    std::string end;
    std::string result;
    std::string note;
};

// An event of a date: its 计划时刻 and name.
using LoggedEvent = std::pair<std::int32_t, std::string>;

class PlayLog {
public:
    // Opens (creating when missing) the file at `path`, removes rows older than 400 days before
    // `today` (YYYY-MM-DD) and starts the writer. A file that cannot be opened or written leaves
    // the log not kept; everything else goes on.
    PlayLog(const std::string& path, const std::string& today);
    // Writes what is still queued, then stops the writer.
    ~PlayLog();
    PlayLog(const PlayLog&) = delete;
    PlayLog& operator=(const PlayLog&) = delete;

    // The events that have a row on the date; read at once, on the calling thread.
    std::set<LoggedEvent> eventsOf(const std::string& date) const;

    // The writes below are queued and return at once.
    // A row; one already there for its date, time and name stays as it is.
    void add(PlayLogRow row);
    // The time the event's first sound was written.
    void setStart(const LoggedEventKey& event, const std::string& start);
    // What became of the event after all (the player could not decode the file, say); `note`,
    // when not empty, is added to 说明.
    void setResult(const LoggedEventKey& event, const std::string& result, const std::string& note);
    // The end of the event's sound: 结束, and `note` (why it ended) added to 说明 when not empty.
    void finish(const LoggedEventKey& event, const std::string& end, const std::string& note);
    // A step of the wall clock: the local time after it and how far it moved (positive forward).
    void addClockStep(const std::string& at, std::int64_t shiftMs);

    // Waits until every queued write has been tried.
    void flush();
    // False when the file could not be opened for writing or a write has failed since.
    bool isKept() const;
    // How many writes were dropped.
    int droppedWrites() const;

private:
    // One statement with its values, bound in order.
    struct Job {
        const char* sql = nullptr;
        std::vector<std::variant<std::int64_t, std::string>> values;
    };
    void queue(Job job);
    void serve();
    bool write(const Job& job);

    std::string path_;
    platform::SqliteHandle reader_;  // the caller's connection, for eventsOf()
    platform::SqliteHandle writer_;  // used by the writer thread only
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    bool kept_ = true;
    int dropped_ = 0;
    std::thread thread_;
};

}  // namespace store
