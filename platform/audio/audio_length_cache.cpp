/*
 * Answers a file's MP3 length from a map keyed by path, scanning it with AudioLengthMs only when
 * no entry exists or the stored size or modification time differs from the file's.
 */
#include "platform/audio/audio_length_cache.h"

#include "platform/audio/mp3_player.h"

#include <filesystem>
#include <system_error>

namespace platform::audio {

AudioFileLength AudioLengthCache::lengthOf(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path file(path);
    // An empty path, anything but a regular file, or a filesystem error gives exists false and 0
    // ms, and is neither scanned nor stored.
    if (path.empty() || !fs::is_regular_file(file, error)) return {};
    const std::uintmax_t size = fs::file_size(file, error);
    if (error) return {};
    const std::int64_t modified = fs::last_write_time(file, error).time_since_epoch().count();
    if (error) return {};

    const auto found = entries_.find(path);
    if (found != entries_.end() && found->second.size == size && found->second.modified == modified)
        return {true, found->second.ms};
    ++scans_;
    const long long ms = AudioLengthMs(path);
    // Whatever the scan returns is stored, a 0 for an unreadable file too, so that file is not
    // scanned again until it changes.
    entries_[path] = {size, modified, ms};
    return {true, ms};
}

}  // namespace platform::audio
