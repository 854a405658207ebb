/*
 * Keeps the measured loudness of files in memory and in an SQLite table, which is read once when
 * the cache is made. prepare() queues the paths whose entry is missing or stale. A background
 * thread measures them one at a time with MeasureLoudness, then writes each row and entry.
 * gainFor() and isMeasured() use an entry only while the file's size and modification time still
 * match it. mutex_ guards entries_, queue_ and queued_, and stopping_ both ends the thread and
 * cancels a measurement under way.
 */
#include "platform/audio/loudness_cache.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

namespace platform::audio {
namespace {

// One row per path: 峰值 NULL marks a file unreadable as MP3, while 响度 NULL with a peak marks a
// silent one.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS 响度 ("
    "路径 TEXT PRIMARY KEY, "
    "大小 INTEGER NOT NULL, "
    "修改时间 INTEGER NOT NULL, "
    "响度 REAL, "  // LUFS; NULL for a silent file
    "峰值 REAL)";  // NULL for a file that is not readable as MP3

bool Execute(sqlite3* db, const char* sql) {
    return db && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

platform::SqliteStatementHandle Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (!db || sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) return nullptr;
    return platform::SqliteStatementHandle(raw);
}

}  // namespace

LoudnessCache::LoudnessCache(const std::string& databasePath) {
    db_ = platform::CreateDatabaseFile(databasePath);
    // A read-only database is still loaded, but the table is never created there and store()
    // writes nothing.
    if (db_ && !platform::IsReadOnly(db_.get())) Execute(db_.get(), kCreateTable);
    load();
    // The thread starts only after load() has filled entries_, so that filling needs no lock.
    thread_ = std::thread([this] { serve(); });
}

LoudnessCache::~LoudnessCache() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so that serve() cannot miss the wake between its check and its wait;
        // a measurement in progress also polls this flag and stops.
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

// The modification time is the raw tick count of the file clock, only ever compared for equality
// with a stored one.
std::optional<LoudnessCache::Stamp> LoudnessCache::StampOf(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path file(path);
    if (path.empty() || !fs::is_regular_file(file, error)) return std::nullopt;
    Stamp stamp;
    stamp.size = fs::file_size(file, error);
    if (error) return std::nullopt;
    stamp.modified = fs::last_write_time(file, error).time_since_epoch().count();
    if (error) return std::nullopt;
    return stamp;
}

void LoudnessCache::load() {
    auto select = Prepare(db_.get(), "SELECT 路径, 大小, 修改时间, 响度, 峰值 FROM 响度");
    if (!select) return;
    while (sqlite3_step(select.get()) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
        if (!text) continue;
        Entry entry;
        entry.stamp.size = static_cast<std::uintmax_t>(sqlite3_column_int64(select.get(), 1));
        entry.stamp.modified = sqlite3_column_int64(select.get(), 2);
        // An unreadable file keeps an entry with no loudness, so it counts as measured and gets a
        // gain of 0 until it changes.
        if (sqlite3_column_type(select.get(), 4) != SQLITE_NULL) {
            Loudness loudness;
            loudness.peak = sqlite3_column_double(select.get(), 4);
            // Minus infinity brings a silent file back, which LoudnessGain turns into a gain of 0.
            loudness.lufs = sqlite3_column_type(select.get(), 3) == SQLITE_NULL
                                ? -std::numeric_limits<double>::infinity()
                                : sqlite3_column_double(select.get(), 3);
            entry.loudness = loudness;
        }
        entries_[text] = entry;
    }
}

void LoudnessCache::store(const std::string& path, const Entry& entry) {
    if (!db_ || platform::IsReadOnly(db_.get())) return;
    auto insert = Prepare(db_.get(),
                          "INSERT OR REPLACE INTO 响度 (路径, 大小, 修改时间, 响度, 峰值) "
                          "VALUES (?1, ?2, ?3, ?4, ?5)");
    if (!insert) return;
    sqlite3_stmt* s = insert.get();
    sqlite3_bind_text(s, 1, path.c_str(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 2, static_cast<sqlite3_int64>(entry.stamp.size));
    sqlite3_bind_int64(s, 3, entry.stamp.modified);
    // Parameters left unbound are NULL, which is how the silent and unreadable cases reach the
    // table.
    if (entry.loudness && std::isfinite(entry.loudness->lufs))
        sqlite3_bind_double(s, 4, entry.loudness->lufs);
    if (entry.loudness) sqlite3_bind_double(s, 5, entry.loudness->peak);
    // A write that fails (a full disk, a lock held too long) only costs a measurement next time.
    sqlite3_step(s);
}

// Called with mutex_ held; every lookup reads the file's stamp from the filesystem.
const LoudnessCache::Entry* LoudnessCache::currentEntry(const std::string& path) const {
    const auto found = entries_.find(path);
    if (found == entries_.end()) return nullptr;
    const std::optional<Stamp> stamp = StampOf(path);
    return stamp && *stamp == found->second.stamp ? &found->second : nullptr;
}

void LoudnessCache::prepare(const std::vector<std::string>& paths) {
    {
        std::lock_guard lock(mutex_);
        for (const std::string& path : paths) {
            // queued_ is updated while the list is walked, so a path given twice, or already
            // waiting, is queued once.
            if (path.empty() || queued_.contains(path) || currentEntry(path)) continue;
            queue_.push_back(path);
            queued_.insert(path);
        }
    }
    wake_.notify_all();
}

double LoudnessCache::gainFor(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const Entry* entry = currentEntry(path);
    if (!entry || !entry->loudness) return 0;
    return LoudnessGain(entry->loudness->lufs, entry->loudness->peak);
}

bool LoudnessCache::isMeasured(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return currentEntry(path) != nullptr;
}

std::size_t LoudnessCache::waiting() const {
    std::lock_guard lock(mutex_);
    // A path leaves queued_ only after its measurement, so the one being measured still counts.
    return queued_.size();
}

void LoudnessCache::serve() {
    for (;;) {
        std::string path;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            path = queue_.front();
            queue_.pop_front();
        }
        // The stamp is taken before the file is read: a file changed while it is measured is
        // measured again when it is next prepared.
        const std::optional<Stamp> stamp = StampOf(path);
        std::optional<Entry> entry;
        // A file that vanished gets no entry but still leaves queued_, so a later prepare() can
        // queue it again.
        if (stamp) {
            entry = Entry{*stamp, MeasureLoudness(path, &stopping_)};
            // Once stopping_ is set, the result, possibly a cancelled none, is neither stored nor
            // kept.
            if (stopping_) return;
            // Written outside the lock, so the disk write does not hold up gainFor() or
            // isMeasured().
            store(path, *entry);
        }
        std::lock_guard lock(mutex_);
        if (entry) entries_[path] = *entry;
        queued_.erase(path);
    }
}

}  // namespace platform::audio
