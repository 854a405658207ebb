#include "store/play_log.h"

#include <unistd.h>

#include <cerrno>

namespace store {
namespace {

platform::SqliteHandle OpenOrCreate(const std::string& path) {
    if (::access(path.c_str(), F_OK) != 0 && errno == ENOENT)
        return platform::CreateDatabaseFile(path);
    return platform::OpenDatabaseFile(path);
}

bool Execute(sqlite3* db, const char* sql) {
    return db && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Binds the texts and integers of a statement in order; true when it ran to its end.
bool Run(sqlite3* db, const char* sql, const std::vector<std::string>& texts,
         std::int32_t plannedTime, int timeAt) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) return false;
    platform::SqliteStatementHandle statement(raw);
    int index = 1;
    for (const std::string& text : texts) {
        if (index == timeAt) sqlite3_bind_int(raw, index++, plannedTime);
        sqlite3_bind_text(raw, index++, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
    if (index == timeAt) sqlite3_bind_int(raw, index, plannedTime);
    return sqlite3_step(raw) == SQLITE_DONE;
}

}  // namespace

PlayLog::PlayLog(const std::string& path, const std::string& today) : path_(path) {
    writer_ = OpenOrCreate(path);
    if (!writer_ || platform::IsReadOnly(writer_.get()) ||
        !Execute(writer_.get(), kCreatePlayLogTable)) {
        kept_ = false;
    } else {
        const std::string prune =
            "DELETE FROM 播放记录 WHERE 日期 < date(?, '-" + std::to_string(kPlayLogDaysKept) +
            " days')";
        const std::string pruneSteps =
            "DELETE FROM 时钟跳变 WHERE 时间 < date(?, '-" + std::to_string(kPlayLogDaysKept) +
            " days')";
        if (!Run(writer_.get(), prune.c_str(), {today}, 0, 0) ||
            !Run(writer_.get(), pruneSteps.c_str(), {today}, 0, 0))
            kept_ = false;
    }
    // A log that may only be read still tells which events were handled.
    reader_ = platform::OpenDatabaseFile(path);
    thread_ = std::thread([this] { serve(); });
}

PlayLog::~PlayLog() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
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
    while (sqlite3_step(raw) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(raw, 1));
        events.emplace(sqlite3_column_int(raw, 0), name ? name : "");
    }
    return events;
}

void PlayLog::add(PlayLogRow row) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({true, std::move(row)});
    }
    wake_.notify_one();
}

void PlayLog::finish(const std::string& date, std::int32_t plannedTime, const std::string& name,
                     const std::string& end, const std::string& note) {
    PlayLogRow row;
    row.date = date;
    row.plannedTime = plannedTime;
    row.name = name;
    row.end = end;
    row.note = note;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({false, std::move(row)});
    }
    wake_.notify_one();
}

void PlayLog::flush() {
    std::unique_lock lock(mutex_);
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
        if (queue_.empty()) return;  // stopping, and everything is written
        const Job job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        const bool written = write(job);
        lock.lock();
        busy_ = false;
        if (!written) {
            kept_ = false;
            ++dropped_;
        }
        if (queue_.empty()) idle_.notify_all();
    }
}

bool PlayLog::write(const Job& job) {
    if (!writer_ || platform::IsReadOnly(writer_.get())) return false;
    const PlayLogRow& r = job.row;
    if (job.insert)
        return Run(writer_.get(),
                   "INSERT OR IGNORE INTO 播放记录 (日期, 计划时刻, 事件名, 文件路径, 开始, 结束, "
                   "结果, 说明) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                   {r.date, r.name, r.path, r.start, r.end, r.result, r.note}, r.plannedTime, 2);
    return Run(writer_.get(),
               "UPDATE 播放记录 SET 结束 = ?, 说明 = CASE WHEN ?2 = '' THEN 说明 "
               "WHEN coalesce(说明, '') = '' THEN ?2 ELSE 说明 || '；' || ?2 END "
               "WHERE 日期 = ? AND 计划时刻 = ? AND 事件名 = ?",
               {r.end, r.note, r.date, r.name}, r.plannedTime, 4);
}

}  // namespace store
