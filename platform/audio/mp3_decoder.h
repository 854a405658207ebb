#pragma once
// One MP3 file decoded by libmpg123 to signed 16-bit interleaved samples, at the file's own rate
// and channel count. Gapless: the encoder's delay and padding are trimmed, so a file gives exactly
// the samples that were encoded. A handle belongs to one thread at a time.

#include <cstddef>
#include <string>

struct mpg123_handle_struct;

namespace platform::audio {

class Mp3Decoder {
public:
    Mp3Decoder();
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    // Opens the file and reads up to its first audio frame; false when the file is missing or
    // holds no MPEG audio. Closes a file opened before.
    bool open(const std::string& path);
    void close();

    // The current format; valid after a successful open(), and may change at any read().
    long rate() const { return rate_; }
    int channels() const { return channels_; }
    std::size_t bytesPerFrame() const { return static_cast<std::size_t>(channels_) * 2; }

    // Decodes up to `size` bytes (whole sample frames) into `buffer`. Returns 0 at the end of the
    // file or when the stream cannot be decoded any further.
    std::size_t read(unsigned char* buffer, std::size_t size);

private:
    bool takeNewFormat();

    mpg123_handle_struct* handle_ = nullptr;
    long rate_ = 0;
    int channels_ = 0;
    bool formatChanged_ = false;  // the decoder announced a format for the samples to come
};

}  // namespace platform::audio
