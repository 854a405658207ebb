/*
 * Scales 16-bit samples in place by a factor that follows the playback's time position. The factor
 * is the gain, then a linear fade that ends at the length, times a falling or rising ramp around a
 * cut or a hold. apply() moves position_ on by the frames it keeps and sets ended_ when the length
 * is reached. applyCutRamp() also moves on, and then ends. applyHoldRamp() leaves position_ where
 * it is and sets rising_, so the next apply() ramps the same samples back in. Once ended_ is set,
 * all three return 0.
 */
#include "platform/audio/playback_envelope.h"

#include <algorithm>
#include <cmath>

namespace platform::audio {

namespace {

// Rounds, then clamps to the 16-bit range, so a gain above 100 percent saturates instead of
// wrapping. Example: 20000 * 2.0 = 40000, which becomes 32767.
std::int16_t Scaled(std::int16_t sample, double factor) {
    const double value = std::lround(sample * factor);
    return static_cast<std::int16_t>(std::clamp(value, -32768.0, 32767.0));
}

}  // namespace

PlaybackEnvelope::PlaybackEnvelope(const PlayOptions& options)
    : gain_(std::max(0, options.gainPercent) / 100.0),
      lengthSeconds_(std::max(0LL, options.playLengthMs) / 1000.0),
      cutRampSeconds_(std::max(0, options.cutRampMs) / 1000.0) {
    // A length shorter than twice the fade fades over its second half.
    const double fade = std::min<double>(std::max(0, options.fadeSeconds), lengthSeconds_ / 2);
    // Example: fadeSeconds 3 and playLengthMs 4000 give fade min(3, 2) = 2, so fadeStart_ is 2.
    fadeStart_ = lengthSeconds_ - fade;
    // The cut ramp does not affect plain_. A fade without a length changes nothing, because
    // factorAt() ignores the fade when the length is 0.
    plain_ = options.gainPercent == 100 && lengthSeconds_ == 0;
}

double PlaybackEnvelope::factorAt(double seconds) const {
    // With no fade, fadeStart_ equals the length, so every time is caught by one of the first two
    // tests and the division below never sees zero.
    if (lengthSeconds_ == 0 || seconds < fadeStart_) return gain_;
    if (seconds >= lengthSeconds_) return 0;
    // Linear from the gain at fadeStart_ down to 0 at the length. Example: length 4 and fadeStart_
    // 2; at 3 seconds the factor is gain * 1 / 2.
    return gain_ * (lengthSeconds_ - seconds) / (lengthSeconds_ - fadeStart_);
}

std::size_t PlaybackEnvelope::apply(std::int16_t* samples, std::size_t frames, long rate,
                                    int channels) {
    if (ended_ || rate <= 0 || channels <= 0) return 0;
    std::size_t kept = frames;
    if (lengthSeconds_ > 0) {
        // The frames before the length: the first one at or past it is not played.
        const double left = std::ceil((lengthSeconds_ - position_) * rate - 1e-9);
        // When exactly `frames` are left, nothing ends here. The next call gets 0 left and ends
        // with none kept.
        if (left < static_cast<double>(frames)) {
            kept = left > 0 ? static_cast<std::size_t>(left) : 0;
            ended_ = true;
        }
    }
    if (!isPlain()) {
        // After a hold the samples rise back in, mirroring the fall that went before them.
        const std::size_t rise = rising_ ? rampFrames(rate) : 0;
        for (std::size_t frame = 0; frame < kept; ++frame) {
            double factor = factorAt(position_ + static_cast<double>(frame) / rate);
            // Example: a rise of 4 frames scales them by 0.25, 0.5, 0.75 and 1. A call shorter
            // than the rise leaves it unfinished, because rising_ is cleared below.
            if (frame < rise) factor *= static_cast<double>(frame + 1) / static_cast<double>(rise);
            for (int c = 0; c < channels; ++c) {
                std::int16_t& sample = samples[frame * channels + c];
                sample = Scaled(sample, factor);
            }
        }
    }
    rising_ = false;
    position_ += static_cast<double>(kept) / rate;
    return kept;
}

std::size_t PlaybackEnvelope::rampFrames(long rate) const {
    // Example: 10 ms at 44100 Hz is 441 frames.
    return static_cast<std::size_t>(std::lround(cutRampSeconds_ * rate));
}

std::size_t PlaybackEnvelope::shapeFall(std::int16_t* samples, std::size_t frames, long rate,
                                        int channels) const {
    const std::size_t ramp = rampFrames(rate);
    const std::size_t kept = std::min(frames, ramp);
    for (std::size_t frame = 0; frame < kept; ++frame) {
        // Example: a ramp of 4 frames scales them by 0.75, 0.5, 0.25 and 0, so the last frame is
        // silent. With no ramp, kept is 0 and this never divides by zero.
        const double fall = 1.0 - static_cast<double>(frame + 1) / static_cast<double>(ramp);
        const double factor = factorAt(position_ + static_cast<double>(frame) / rate) * fall;
        for (int c = 0; c < channels; ++c) {
            std::int16_t& sample = samples[frame * channels + c];
            sample = Scaled(sample, factor);
        }
    }
    return kept;
}

std::size_t PlaybackEnvelope::applyCutRamp(std::int16_t* samples, std::size_t frames, long rate,
                                           int channels) {
    if (ended_ || rate <= 0 || channels <= 0) return 0;
    const std::size_t kept = shapeFall(samples, frames, rate, channels);
    position_ += static_cast<double>(kept) / rate;
    ended_ = true;
    return kept;
}

std::size_t PlaybackEnvelope::applyHoldRamp(std::int16_t* samples, std::size_t frames, long rate,
                                            int channels) {
    if (ended_ || rate <= 0 || channels <= 0) return 0;
    const std::size_t kept = shapeFall(samples, frames, rate, channels);
    // Nothing fell when there is no ramp, so the next apply() does not rise either.
    rising_ = kept > 0;
    return kept;
}

}  // namespace platform::audio
