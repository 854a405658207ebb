#pragma once
// The gains that make every file play at the same loudness, each file measured once. A file is
// measured again only when its size or modification time has changed, and what was measured is
// kept in a small SQLite file, so that a restart measures nothing it has measured before.
//
// Measuring a file takes a while (the whole file is decoded), so it never happens on the caller's
// thread: prepare() queues the files for a thread of the cache's own, and gainFor() answers at
// once with the gain known so far, 0 dB for a file not measured yet. A bell is never kept
// waiting for a measurement.

#include "platform/audio/loudness.h"
#include "platform/sqlite_file.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace platform::audio {

// The cache's file, relative to the run directory.
inline constexpr const char* kLoudnessFile = "db/响度.db";

class LoudnessCache {
public:
    // Reads what was measured before from the file at `databasePath`, made when missing. When
    // it cannot be opened or written, measures are kept for this run only.
    explicit LoudnessCache(const std::string& databasePath);
    // Stops measuring; a file under way is left unmeasured.
    ~LoudnessCache();
    LoudnessCache(const LoudnessCache&) = delete;
    LoudnessCache& operator=(const LoudnessCache&) = delete;

    // Queues the files not measured yet as they are now; returns at once.
    void prepare(const std::vector<std::string>& paths);

    // The gain in dB for the file as it is now; 0 when it has not been measured (yet), cannot
    // be read as MP3, or is silent.
    double gainFor(const std::string& path) const;
    // Whether the file as it is now has been measured (an unreadable one counts as measured).
    bool isMeasured(const std::string& path) const;
    // How many files are queued or being measured.
    std::size_t waiting() const;

private:
    struct Stamp {
        std::uintmax_t size = 0;
        std::int64_t modified = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Entry {
        Stamp stamp;
        std::optional<Loudness> loudness;  // none: not readable as MP3
    };

    static std::optional<Stamp> StampOf(const std::string& path);
    // The entry for the file as it is now, under the lock.
    const Entry* currentEntry(const std::string& path) const;
    void load();
    void store(const std::string& path, const Entry& entry);
    void serve();

    platform::SqliteHandle db_;  // used by the constructor, then only by the thread
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::map<std::string, Entry> entries_;
    std::deque<std::string> queue_;
    std::set<std::string> queued_;  // in the queue or being measured
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};

}  // namespace platform::audio
