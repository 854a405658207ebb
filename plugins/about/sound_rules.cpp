/*
 * Builds the entries of the sound page's driver and device lists and writes the page's settings.
 * An empty stored driver stands for the default list taken from a default-constructed
 * OutputChoice, so EffectiveDriver is applied wherever drivers are compared or opened; an empty
 * device stands for the default device. WriteAudioSettings compares the stored and wanted settings
 * key by key and writes only the changed keys through WriteSettingValue, in a fixed order.
 */
#include "plugins/about/sound_rules.h"

#include "platform/gbk.h"

#include <algorithm>

namespace plugins::about {
namespace {

// Read once at start-up: the driver text of a default OutputChoice, the list that an empty stored
// driver stands for.
const std::string kDefaultDrivers = platform::audio::OutputChoice{}.driver;

std::string DriverLabel(const std::string& driver) {
    if (driver == platform::audio::kPulseDriver) return "PulseAudio/PipeWire";
    if (driver == platform::audio::kAlsaDriver) return "ALSA";
    return driver;
}

// The stored driver as the program reads it: nothing stands for the default list.
std::string EffectiveDriver(const std::string& driver) {
    return driver.empty() ? kDefaultDrivers : driver;
}

bool Listed(const std::vector<SoundOption>& options, const std::string& value) {
    return std::any_of(options.begin(), options.end(),
                       [&value](const SoundOption& o) { return o.value == value; });
}

}  // namespace

std::vector<SoundOption> DriverOptions(const std::vector<std::string>& installed,
                                       const std::string& stored) {
    std::vector<SoundOption> options = {{"", "自动（先 PulseAudio/PipeWire，后 ALSA）"}};
    for (const std::string& driver : installed)
        options.push_back({driver, DriverLabel(driver)});
    // A stored driver that plays as the default, whether empty or equal to that list, adds no
    // entry; any other driver missing from the installed ones is added at the end.
    if (EffectiveDriver(stored) != kDefaultDrivers && !Listed(options, stored))
        options.push_back({stored, DriverLabel(stored)});
    return options;
}

std::vector<SoundOption> DeviceOptions(const std::vector<platform::audio::OutputDevice>& found,
                                       const std::string& stored) {
    std::vector<SoundOption> options = {{"", "默认设备"}};
    for (const auto& device : found) {
        // Skips a device name that is already offered, including an empty one, which matches the
        // 默认设备 entry.
        if (Listed(options, device.name)) continue;
        const bool described = !device.description.empty() && device.description != device.name;
        // A description that differs from the name is shown with the name after it, as
        // "Speakers（front）"; otherwise the name is shown alone.
        options.push_back({device.name, described ? device.description + "（" + device.name + "）"
                                                  : device.name});
    }
    // A stored "usb" with no such device found adds "usb（现在找不到）", so the choice stays on the page.
    if (!stored.empty() && !Listed(options, stored))
        options.push_back({stored, stored + "（现在找不到）"});
    return options;
}

platform::audio::OutputChoice OutputChoiceOf(const store::AudioSettings& settings) {
    return {EffectiveDriver(settings.driver), settings.device};
}

bool SameAudioSettings(const store::AudioSettings& a, const store::AudioSettings& b) {
    return EffectiveDriver(a.driver) == EffectiveDriver(b.driver) && a.device == b.device &&
           a.volume == b.volume && a.fadeSeconds == b.fadeSeconds &&
           a.sameLoudness == b.sameLoudness;
}

Refusal WriteAudioSettings(const store::AudioSettings& stored, const store::AudioSettings& wanted) {
    namespace keys = store::keys;
    // Checked before any key is written, so a device name that cannot be stored leaves every key
    // as it was.
    if (!platform::Utf8ToGbk(wanted.device))
        return "设备名含有设置文件保存不了的字符，修改没有保存。";
    struct Change {
        store::SettingKey key;
        bool changed;
        std::string value;
    } changes[] = {
        {keys::kAudioDriver, EffectiveDriver(stored.driver) != EffectiveDriver(wanted.driver),
         wanted.driver},
        {keys::kAudioDevice, stored.device != wanted.device, wanted.device},
        {keys::kAudioVolume, stored.volume != wanted.volume, store::VolumeText(wanted.volume)},
        {keys::kAudioFadeSeconds, stored.fadeSeconds != wanted.fadeSeconds,
         store::FadeSecondsText(wanted.fadeSeconds)},
        {keys::kAudioSameLoudness, stored.sameLoudness != wanted.sameLoudness,
         store::SameLoudnessText(wanted.sameLoudness)},
    };
    // Written in the array's order, driver first; a driver change between empty and the default
    // list counts as no change, and the first refusal stops the loop.
    for (const Change& change : changes)
        if (change.changed)
            if (Refusal refused = WriteSettingValue(change.key, ProfileValueFor(change.value)))
                return refused;
    return std::nullopt;
}

}  // namespace plugins::about
