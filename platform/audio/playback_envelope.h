#pragma once
// How loud a playback is at each moment: a constant gain, a fade to silence that ends exactly at
// the playback's length, and a short ramp to silence when the playback is cut or held (and back
// up when a held playback goes on). Applied to the decoded samples before they go to the output,
// so every output sounds the same.

#include <cstddef>
#include <cstdint>

namespace platform::audio {

// How one playback sounds. The defaults play the file as decoded, for as long as it is asked to
// play, and cut it at once on a stop.
struct PlayOptions {
    int gainPercent = 100;       // of the decoded amplitude: 50 is half; louder saturates
    int fadeSeconds = 0;         // fade to silence over the last this many seconds of the length
    long long playLengthMs = 0;  // the sound ends here even if the repeats go on; 0: no limit
    int cutRampMs = 0;  // a stop, a new play or a pause fades out over this long; 0: a hard cut
};

class PlaybackEnvelope {
public:
    explicit PlaybackEnvelope(const PlayOptions& options);

    // Shapes the next `frames` sample frames of signed 16-bit interleaved samples in place, and
    // returns how many of them are to be played: fewer when the playback's length ends among them.
    // The position is kept in time, so a change of rate half-way keeps the envelope in step.
    std::size_t apply(std::int16_t* samples, std::size_t frames, long rate, int channels);

    // Shapes samples that follow a cut: the envelope as it stands, falling linearly to silence
    // over the cut ramp. Returns how many frames to play (the ramp's length at most).
    std::size_t applyCutRamp(std::int16_t* samples, std::size_t frames, long rate, int channels);

    // Shapes a copy of the samples that come next before a hold (a pause): they fall to silence
    // as after a cut, but the envelope stays where it is, and the next apply(), given the same
    // samples when the playback goes on, rises from silence over the ramp. Returns how many
    // frames to play (the ramp's length at most).
    std::size_t applyHoldRamp(std::int16_t* samples, std::size_t frames, long rate, int channels);

    // True when apply() leaves every sample as it is: the defaults' fast path.
    bool isPlain() const { return plain_ && !rising_; }
    // True once the playback's length has been reached.
    bool ended() const { return ended_; }

private:
    double factorAt(double seconds) const;
    std::size_t rampFrames(long rate) const;
    // Shapes up to one ramp of frames falling to silence, without moving on; returns them.
    std::size_t shapeFall(std::int16_t* samples, std::size_t frames, long rate, int channels) const;

    double gain_;
    double lengthSeconds_;  // 0: no limit
    double fadeStart_;      // where the fade begins, in seconds of the playback
    double cutRampSeconds_;
    bool plain_;
    bool ended_ = false;
    bool rising_ = false;  // the next apply() starts with a rise from silence
    double position_ = 0;  // seconds of sound shaped so far
};

}  // namespace platform::audio
