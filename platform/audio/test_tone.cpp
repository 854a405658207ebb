/*
 * Builds a sine tone in memory and plays it through one newly made output. ToneSamples() scales
 * the shape's amplitude by the clamped volume and ramps the first and last kFadeSeconds linearly.
 * PlayTestTone() opens the output at the shape's format and writes the bytes a tenth of a second
 * at a time. It drains only when every byte was taken.
 */
#include "platform/audio/test_tone.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace platform::audio {
namespace {

constexpr double kFadeSeconds = 0.02;

}  // namespace

double VolumeFactor(int volumePercent) {
    // Example: -10 gives 0 and 150 gives 1.0.
    return std::clamp(volumePercent, 0, 100) / 100.0;
}

std::vector<unsigned char> ToneSamples(const ToneShape& shape, int volumePercent) {
    // Negative seconds give 0 frames and an empty buffer.
    const auto frames = static_cast<std::size_t>(std::max(0.0, shape.seconds * shape.rate));
    // Example: 44100 Hz gives a fade of 882 frames.
    const auto fade = static_cast<std::size_t>(kFadeSeconds * shape.rate);
    const double amplitude = shape.amplitude * VolumeFactor(volumePercent);
    // The buffer always has at least one channel.
    const auto channels = static_cast<std::size_t>(std::max(shape.channels, 1));
    std::vector<unsigned char> bytes(frames * channels * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        double gain = amplitude;
        // The rise starts from 0 at the first frame.
        if (i < fade) gain *= static_cast<double>(i) / fade;
        // The fall reaches 1/fade at the last frame. When the tone is shorter than the fade, both
        // ramps apply. i < frames, so the subtraction never wraps.
        if (frames - i < fade) gain *= static_cast<double>(frames - i) / fade;
        const double value =
            gain * std::sin(2 * std::numbers::pi * shape.hz * static_cast<double>(i) / shape.rate);
        const auto sample = static_cast<std::int16_t>(std::lround(value * 32767));
        // In the machine's own byte order, as the outputs take them.
        for (std::size_t c = 0; c < channels; ++c)
            std::memcpy(&bytes[(i * channels + c) * 2], &sample, 2);
    }
    return bytes;
}

bool PlayTestTone(const AudioOutputFactory& output, int volumePercent, const ToneShape& shape) {
    std::unique_ptr<AudioOutput> device = output ? output() : nullptr;
    if (!device || !device->open(shape.rate, shape.channels)) return false;
    const std::vector<unsigned char> bytes = ToneSamples(shape, volumePercent);
    // A tenth of a second at a time, as the device takes it.
    const std::size_t chunk =
        static_cast<std::size_t>(shape.rate / 10) * static_cast<std::size_t>(shape.channels) * 2;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t size = std::min(chunk, bytes.size() - done);
        const std::size_t taken = device->write(bytes.data() + done, size);
        // A write that takes nothing ends the loop. Partial writes move on by what was taken.
        if (taken == 0) break;
        done += taken;
    }
    if (done == bytes.size()) device->drain();
    device->close();
    return done == bytes.size();
}

}  // namespace platform::audio
