#pragma once
// The tone the settings page plays to try a sound output: a short sine made in memory, so that
// no file is needed, at the volume the operator has set.

#include "platform/audio/audio_output.h"

#include <vector>

namespace platform::audio {

// The factor by which samples are scaled for a volume of 0 to 100 percent (clamped).
double VolumeFactor(int volumePercent);

struct ToneShape {
    long rate = 44100;
    int channels = 2;
    double seconds = 1.0;
    double hz = 880.0;
    double amplitude = 0.5;  // of full scale, before the volume
};

// Signed 16-bit interleaved samples of the sine, with short fades at both ends so that it starts
// and stops without a click.
std::vector<unsigned char> ToneSamples(const ToneShape& shape, int volumePercent);

// Plays the tone to its end through a new output of `output`; blocks for about its length.
// False when the output cannot be opened or takes the samples only in part.
bool PlayTestTone(const AudioOutputFactory& output, int volumePercent,
                  const ToneShape& shape = ToneShape{});

}  // namespace platform::audio
