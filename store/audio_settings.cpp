/*
 * Turns the stored text of each sound setting into AudioSettings through a supplied reader of
 * keys, which ReadAudioSettings makes from the settings file. The same ranges bound the texts the
 * values are stored as.
 */
#include "store/audio_settings.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace store {
namespace {

// A whole number and nothing else; the file's reader has already dropped the blanks around it.
std::optional<long> WholeNumber(const std::string& text) {
    long value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes a leading '-' but no '+' or blanks; trailing characters and values beyond
    // long are refused.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

int NumberIn(const std::string& text, int low, int high, int fallback) {
    const std::optional<long> number = WholeNumber(text);
    if (!number) return fallback;
    // Clamps while still a long, so the cast never overflows: "150" gives 100 for the volume, "-3"
    // gives 0.
    return static_cast<int>(std::clamp<long>(*number, low, high));
}

}  // namespace

AudioSettings AudioSettingsFrom(const std::function<std::string(SettingKey)>& stored) {
    AudioSettings settings;
    settings.driver = stored(keys::kAudioDriver);
    settings.device = stored(keys::kAudioDevice);
    settings.volume = NumberIn(stored(keys::kAudioVolume), 0, AudioSettings::kMaxVolume,
                               AudioSettings::kMaxVolume);
    settings.fadeSeconds =
        NumberIn(stored(keys::kAudioFadeSeconds), 0, AudioSettings::kMaxFadeSeconds, 0);
    const std::optional<long> same = WholeNumber(stored(keys::kAudioSameLoudness));
    // Only the number 1 turns it on; "2", other text or a missing key leave it off.
    settings.sameLoudness = same && *same == 1;
    return settings;
}

AudioSettings ReadAudioSettings() {
    const std::string file = SettingsFilePath();
    return AudioSettingsFrom([&file](SettingKey key) { return ReadSetting(file, key); });
}

std::string VolumeText(int volume) {
    return std::to_string(std::clamp(volume, 0, AudioSettings::kMaxVolume));
}

std::string FadeSecondsText(int seconds) {
    return std::to_string(std::clamp(seconds, 0, AudioSettings::kMaxFadeSeconds));
}

std::string SameLoudnessText(bool same) {
    return same ? "1" : "0";
}

}  // namespace store
