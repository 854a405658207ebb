#pragma once
// The lengths of MP3 files, each measured once: a file is scanned again only when its size or its
// modification time has changed, so checking a whole list over and over costs one scan per file.

#include <cstdint>
#include <map>
#include <string>

namespace platform::audio {

// What is known of a file's sound.
struct AudioFileLength {
    bool exists = false;  // a regular file is there
    long long ms = 0;     // its length; 0 when it cannot be read as MP3
};

class AudioLengthCache {
public:
    AudioFileLength lengthOf(const std::string& path);
    // How many files have been scanned so far.
    int scans() const { return scans_; }

private:
    struct Entry {
        std::uintmax_t size = 0;
        std::int64_t modified = 0;
        long long ms = 0;
    };
    std::map<std::string, Entry> entries_;
    int scans_ = 0;
};

}  // namespace platform::audio
