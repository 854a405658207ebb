/*
 * Keeps the play log in its own SQLite file through two connections: reader_ answers eventsOf on
 * the caller's thread, and writer_ belongs to one worker thread. Each write method packs its
 * statement and values into a Job, and queue appends it under mutex_ and wakes the worker. serve
 * takes jobs one at a time and writes each with the lock released, recording failures in kept_ and
 * dropped_. flush waits on idle_ until the queue is empty and no job is in flight. The destructor
 * sets stopping_, and the worker drains the queue before it returns.
 */
#include "store/play_log.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace store {
namespace {

// A missing file is created; any other access result, a permission error included, goes to
// OpenDatabaseFile.
platform::SqliteHandle OpenOrCreate(const std::string& path) {
    if (::access(path.c_str(), F_OK) != 0 && errno == ENOENT)
        return platform::CreateDatabaseFile(path);
    return platform::OpenDatabaseFile(path);
}

bool Execute(sqlite3* db, const char* sql) {
    return db && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

using Value = std::variant<std::int64_t, std::string>;

// Runs one statement with its values bound in order; true when it ran to its end.
bool Run(sqlite3* db, const char* sql, const std::vector<Value>& values) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) return false;
    platform::SqliteStatementHandle statement(raw);
    int index = 1;
    for (const Value& value : values) {
        if (const auto* number = std::get_if<std::int64_t>(&value)) {
            sqlite3_bind_int64(raw, index++, *number);
        } else {
            const std::string& text = std::get<std::string>(value);
            // Parameters are numbered from 1 in the order of values; with SQLITE_TRANSIENT, SQLite
            // copies each text when it is bound.
            sqlite3_bind_text(raw, index++, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
        }
    }
    // Only SQLITE_DONE counts; an UPDATE that matches no row still finishes with it, so it is not
    // a failure.
    return sqlite3_step(raw) == SQLITE_DONE;
}

// A row is found by its date, time and name (the unique index).
constexpr const char* kSetStart =
    "UPDATE 播放记录 SET 开始 = ?1 WHERE 日期 = ?2 AND 计划时刻 = ?3 AND 事件名 = ?4";
// ?2, when not empty, is added to 说明 after a "；".
constexpr const char* kSetResult =
    "UPDATE 播放记录 SET 结果 = ?1, 说明 = CASE WHEN ?2 = '' THEN 说明 "
    "WHEN coalesce(说明, '') = '' THEN ?2 ELSE 说明 || '；' || ?2 END "
    "WHERE 日期 = ?3 AND 计划时刻 = ?4 AND 事件名 = ?5";
// Same rule as kSetResult, here for 结束: note x on 说明 y gives y；x, on an empty or NULL 说明 just x,
// and an empty note leaves 说明 as it is.
constexpr const char* kFinish =
    "UPDATE 播放记录 SET 结束 = ?1, 说明 = CASE WHEN ?2 = '' THEN 说明 "
    "WHEN coalesce(说明, '') = '' THEN ?2 ELSE 说明 || '；' || ?2 END "
    "WHERE 日期 = ?3 AND 计划时刻 = ?4 AND 事件名 = ?5";

}  // namespace

std::string PlayLogStamp(const platform::LocalDateTime& t) {
    char text[64];
    // Zero-padded fields, so millisecond 7 prints as 007.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.millisecond);
    return text;
}

PlayLog::PlayLog(const std::string& path, const std::string& today) : path_(path) {
    writer_ = OpenOrCreate(path);
    // A missing connection, a read-only one or a failed table creation marks the log not kept, and
    // pruning is skipped.
    if (!writer_ || platform::IsReadOnly(writer_.get()) ||
        !Execute(writer_.get(), kCreatePlayLogTable)) {
        kept_ = false;
    } else {
        // With 400 kept days the modifier is "-400 days"; rows whose 日期 text sorts before
        // date(today, '-400 days') are deleted.
        const std::string days = "-" + std::to_string(kPlayLogDaysKept) + " days";
        if (!Run(writer_.get(), "DELETE FROM 播放记录 WHERE 日期 < date(?1, ?2)", {today, days}) ||
            !Run(writer_.get(), "DELETE FROM 时钟跳变 WHERE 时间 < date(?1, ?2)", {today, days}))
            kept_ = false;
    }
    // A log that may only be read still tells which events were handled.
    reader_ = platform::OpenDatabaseFile(path);
    // Started last, after both connections are set, because serve may run at once.
    thread_ = std::thread([this] { serve(); });
}

PlayLog::~PlayLog() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so the worker's wait predicate cannot miss it.
        stopping_ = true;
    }
    wake_.notify_all();
    // join returns only after serve has written everything still queued.
    thread_.join();
}

std::set<LoggedEvent> PlayLog::eventsOf(const std::string& date) const {
    std::set<LoggedEvent> events;
    if (!reader_) return events;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(reader_.get(), "SELECT 计划时刻, 事件名 FROM 播放记录 WHERE 日期 = ?",
                           -1, &raw, nullptr) != SQLITE_OK)
        return events;
    platform::SqliteStatementHandle statement(raw);
    sqlite3_bind_text(raw, 1, date.data(), static_cast<int>(date.size()), SQLITE_TRANSIENT);
    // The set collapses duplicates; a NULL name becomes empty.
    while (sqlite3_step(raw) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(raw, 1));
        events.emplace(sqlite3_column_int(raw, 0), name ? name : "");
    }
    return events;
}

void PlayLog::add(PlayLogRow row) {
    // INSERT OR IGNORE, together with the unique index, keeps the first row for a date, time and
    // name.
    queue(
        {"INSERT OR IGNORE INTO 播放记录 (日期, 计划时刻, 事件名, 文件路径, 开始, 结束, 结果, "
         "说明) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
         {std::move(row.date), std::int64_t{row.plannedTime}, std::move(row.name),
          std::move(row.path), std::move(row.start), std::move(row.end), std::move(row.result),
          std::move(row.note)}});
}

void PlayLog::setStart(const LoggedEventKey& event, const std::string& start) {
    queue({kSetStart, {start, event.date, std::int64_t{event.plannedTime}, event.name}});
}

void PlayLog::setResult(const LoggedEventKey& event, const std::string& result,
                        const std::string& note) {
    queue({kSetResult, {result, note, event.date, std::int64_t{event.plannedTime}, event.name}});
}

void PlayLog::finish(const LoggedEventKey& event, const std::string& end, const std::string& note) {
    queue({kFinish, {end, note, event.date, std::int64_t{event.plannedTime}, event.name}});
}

void PlayLog::addClockStep(const std::string& at, std::int64_t shiftMs) {
    queue({"INSERT INTO 时钟跳变 (时间, 跳变毫秒) VALUES (?, ?)", {at, shiftMs}});
}

void PlayLog::queue(Job job) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    // Notified after the lock is released; the single worker takes the job.
    wake_.notify_one();
}

void PlayLog::flush() {
    std::unique_lock lock(mutex_);
    // busy_ covers a job that has already been popped but is still being written; without it,
    // flush could return before that write ended.
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

bool PlayLog::isKept() const {
    std::lock_guard lock(mutex_);
    return kept_;
}

int PlayLog::droppedWrites() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

void PlayLog::serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // Once stopping_ is set, the worker keeps writing until the queue is empty and only then
        // returns.
        if (queue_.empty()) return;  // stopping, and everything is written
        const Job job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        // Unlocked during the write, so queue, isKept and droppedWrites never wait on the disk.
        lock.unlock();
        const bool written = write(job);
        lock.lock();
        busy_ = false;
        if (!written) {
            kept_ = false;
            ++dropped_;
        }
        // Notified after the job that emptied the queue, when flush's condition can first become
        // true.
        if (queue_.empty()) idle_.notify_all();
    }
}

bool PlayLog::write(const Job& job) {
    // A missing or read-only writer drops the job, which serve then counts.
    if (!writer_ || platform::IsReadOnly(writer_.get())) return false;
    return Run(writer_.get(), job.sql, job.values);
}

}  // namespace store
