#pragma once
// How loud an MP3 file sounds, measured over the whole file as integrated loudness (LUFS, as
// broadcasters use it), and the gain that brings it to the level every file should play at.

#include <atomic>
#include <optional>
#include <string>

namespace platform::audio {

// The level every file is brought to, and how far a quiet file is raised at most: a recording
// that is mostly silence or hiss is not pushed up to the level of music.
inline constexpr double kTargetLufs = -16.0;
inline constexpr double kMaxBoostDb = 12.0;

struct Loudness {
    double lufs = 0;  // integrated loudness; minus infinity for a silent file
    double peak = 0;  // the highest (true) peak of any channel, 1.0 = full scale
};

// Decodes the whole file and measures it; none when it cannot be read as MP3 or `cancel` is set
// on the way. A file of one channel counts as heard on two speakers.
std::optional<Loudness> MeasureLoudness(const std::string& path,
                                        const std::atomic<bool>* cancel = nullptr);

// The gain in dB that brings a file of this loudness to kTargetLufs: a quiet file is raised by
// at most kMaxBoostDb and never so far that its peak passes full scale; a loud one is lowered.
// 0 for silence or a measure that is not a number.
double LoudnessGain(double lufs, double peak);

}  // namespace platform::audio
