#pragma once
// The sound output's settings, the whole [音频输出] section of the settings file read at once:
// each value as the file holds it, or its default when it is missing or not a number, and a
// number outside its range brought to the nearest end.

#include "store/settings.h"

#include <functional>
#include <string>

namespace store {

struct AudioSettings {
    static constexpr int kMaxVolume = 100;
    static constexpr int kMaxFadeSeconds = 10;

    std::string driver;  // libout123 driver list as stored; empty: the program's default
    std::string device;  // the driver's device; empty: its default
    int volume = kMaxVolume;
    int fadeSeconds = 0;
    bool sameLoudness = false;

    bool operator==(const AudioSettings&) const = default;
};

// The settings from the stored text of each key (empty for a key that is missing).
AudioSettings AudioSettingsFrom(const std::function<std::string(SettingKey)>& stored);

// The settings from this run directory's settings file.
AudioSettings ReadAudioSettings();

// The text each number is stored as.
std::string VolumeText(int volume);
std::string FadeSecondsText(int seconds);
std::string SameLoudnessText(bool same);

}  // namespace store
