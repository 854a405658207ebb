#pragma once
// One MP3 file decoded by libmpg123 to signed 16-bit interleaved samples, at the file's own rate
// and channel count. Gapless: the encoder's delay and padding are trimmed, so a file gives exactly
// the samples that were encoded. A handle belongs to one thread at a time.
//
// A file can also be started part-way through, at a whole MPEG frame. The start is found
// frame-exactly: libmpg123 reads the frame headers up to it (a few milliseconds even for a long
// file). Its fuzzy seek, which jumps to the byte the Xing/Info table of contents gives, is not
// used: landing inside a frame, it can take stray bytes for a frame header of another format, and
// a decoder opened for one fixed format then ends the stream there, so some starting places would
// play nothing at all. The table of contents only approximates the frame the exact seek finds.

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

    // Moves to the MPEG frame at `percent` of the file's frames; nothing for 0 or less, or when
    // the file's frame count is unknown. Call before the first read().
    void seekPercent(int percent);

    // Whole percent of the file's frames decoded so far, 0 to 99; 0 when nothing is open.
    int percentDone() const;

private:
    bool takeNewFormat();

    mpg123_handle_struct* handle_ = nullptr;
    long rate_ = 0;
    int channels_ = 0;
    bool formatChanged_ = false;  // the decoder announced a format for the samples to come
};

}  // namespace platform::audio
