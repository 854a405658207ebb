#pragma once
// The sound page of the about box without a window: what its lists offer, and writing the
// sound output's settings under [音频输出]. Only the keys whose value changed are written, so a
// look at the page leaves the settings file as it was.

#include "platform/audio/audio_output.h"
#include "platform/audio/output_devices.h"
#include "plugins/about/settings_rules.h"
#include "store/audio_settings.h"

#include <string>
#include <vector>

namespace plugins::about {

// One entry of a list: what is stored for it, and what the operator reads.
struct SoundOption {
    std::string value;
    std::string label;
    bool operator==(const SoundOption&) const = default;
};

// 自动 (stored as nothing: the program's default, PulseAudio then ALSA) first, then each offered
// driver installed here, and a stored driver that is neither, under its own name, so that it is
// not lost unseen.
std::vector<SoundOption> DriverOptions(const std::vector<std::string>& installed,
                                       const std::string& stored);

// 默认设备 (stored as nothing) first, then the devices the driver names, and a stored device it
// does not name (unplugged, or the sound server is not running), marked as such.
std::vector<SoundOption> DeviceOptions(const std::vector<platform::audio::OutputDevice>& found,
                                       const std::string& stored);

// The output the settings choose, as the program opens it.
platform::audio::OutputChoice OutputChoiceOf(const store::AudioSettings& settings);

// Writes the keys of `wanted` that differ from `stored`; on a refusal, keys written before it
// stay written and the rest are not.
Refusal WriteAudioSettings(const store::AudioSettings& stored, const store::AudioSettings& wanted);

// Whether the two would play the same (an empty driver and the default list are the same).
bool SameAudioSettings(const store::AudioSettings& a, const store::AudioSettings& b);

}  // namespace plugins::about
