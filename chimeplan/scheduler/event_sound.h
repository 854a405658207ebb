#pragma once
// How an event sounds: the sound settings as they stand when the event plays, turned into what
// the player applies to the samples. Read afresh for every event, so a change made in the settings
// applies from the next event on, without a restart.

#include "platform/audio/audio_output.h"
#include "platform/audio/playback_envelope.h"
#include "store/audio_settings.h"

namespace chimeplan {

// A cut (暂停, the next event) fades over this long rather than clicking.
inline constexpr int kCutRampMs = 10;

// The volume in percent of the amplitude, times the file's loudness gain (dB) when every file is
// to play at the same loudness; the fade over the end of the play length (0: no limit).
platform::audio::PlayOptions EventPlayOptions(const store::AudioSettings& settings,
                                              long long playLengthMs, double loudnessGainDb);

// The output the settings choose, unless the environment overrides them (tests, odd machines).
platform::audio::OutputChoice EventOutputChoice(const store::AudioSettings& settings);

// An output factory that looks at the settings each time it opens an output: the driver and
// device chosen apply from the next event on.
platform::audio::AudioOutputFactory OutputOfTheSettings();

}  // namespace chimeplan
