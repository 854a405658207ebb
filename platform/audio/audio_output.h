#pragma once
// Where decoded sound goes: the machine's sound output through libout123, or, in tests, a
// capturing output that keeps what was played.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::audio {

// One playback stream of signed 16-bit interleaved samples. Used from the player's own thread.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Opens the device for a format; false when there is no usable device.
    virtual bool open(long rate, int channels) = 0;
    // Plays the bytes; may block while the device's buffer is full. Returns the bytes taken.
    virtual std::size_t write(const unsigned char* data, std::size_t bytes) = 0;
    // Discards what is still buffered, so a stop is heard at once.
    virtual void drop() = 0;
    // Waits until what is buffered has been played.
    virtual void drain() = 0;
    virtual void close() = 0;
};

using AudioOutputFactory = std::function<std::unique_ptr<AudioOutput>()>;

// Which libout123 driver(s) and device to use. The driver is a comma-separated list tried in
// order; an empty device means the driver's default.
struct OutputChoice {
    std::string driver = "pulse,alsa";
    std::string device;
};

// The choice for this process: CHIMEPLAN_AUDIO_DRIVER and CHIMEPLAN_AUDIO_DEVICE override the
// given one (taken from the settings by the caller) where they are set and not empty.
OutputChoice ResolveOutputChoice(OutputChoice fromSettings);

// Outputs to the machine's sound system through libout123, with a device buffer of well under a
// tenth of a second so that a stop is heard at once. Errors are not printed; a driver or device
// that cannot be opened makes open() return false.
AudioOutputFactory SoundSystemOutput(OutputChoice choice);

// What a capturing output has seen: every stream opened, with its format and samples, and how
// each ended.
struct CapturedStream {
    long rate = 0;
    int channels = 0;
    std::vector<unsigned char> bytes;
    bool dropped = false;  // ended by a stop
    bool drained = false;  // played to its end
};

class Capture {
public:
    std::vector<CapturedStream> streams() const;
    void clear();

private:
    friend class CapturingDevice;  // the output that CapturingOutput() makes
    mutable std::mutex mutex_;
    std::vector<CapturedStream> streams_;
};

// An output that keeps everything in `capture`, one stream per open(). With realTime, write()
// takes as long as the samples last (speed times faster), like a device, so a stop can cut a
// playback short.
AudioOutputFactory CapturingOutput(std::shared_ptr<Capture> capture, bool realTime = false,
                                   double speed = 1.0);

}  // namespace platform::audio
