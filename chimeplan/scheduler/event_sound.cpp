/*
 * Turns the stored sound settings into the player's options and the output choice. The factory
 * reads the settings each time it is called, so every output it opens uses the driver and device
 * saved at that moment.
 */
#include "chimeplan/scheduler/event_sound.h"

#include <cmath>

namespace chimeplan {

platform::audio::PlayOptions EventPlayOptions(const store::AudioSettings& settings,
                                              long long playLengthMs, double loudnessGainDb) {
    platform::audio::PlayOptions options;
    // Turns decibels into an amplitude ratio: +6 dB multiplies by about 2, so volume 50 becomes
    // 100. With sameLoudness off, the gain is ignored.
    const double factor = settings.sameLoudness ? std::pow(10.0, loudnessGainDb / 20.0) : 1.0;
    options.gainPercent = static_cast<int>(std::lround(settings.volume * factor));
    options.fadeSeconds = settings.fadeSeconds;
    // A play length of zero or less becomes 0, meaning no limit.
    options.playLengthMs = playLengthMs > 0 ? playLengthMs : 0;
    options.cutRampMs = kCutRampMs;
    return options;
}

platform::audio::OutputChoice EventOutputChoice(const store::AudioSettings& settings) {
    platform::audio::OutputChoice choice;
    // An empty driver leaves the choice's default driver in place.
    if (!settings.driver.empty()) choice.driver = settings.driver;
    choice.device = settings.device;
    return platform::audio::ResolveOutputChoice(choice);
}

platform::audio::AudioOutputFactory OutputOfTheSettings() {
    return [] {
        return platform::audio::SoundSystemOutput(EventOutputChoice(store::ReadAudioSettings()))();
    };
}

}  // namespace chimeplan
