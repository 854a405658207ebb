/*
 * Checks how audio output settings are read. AudioSettingsFrom asks a lookup function for the text
 * of each key in the 音频输出 section and builds the settings from whatever text comes back.
 * ReadAudioSettings reads the same keys from the run directory's settings file. That file is
 * filled through WriteSetting, using the VolumeText, FadeSecondsText and SameLoudnessText
 * formatters, which the reader must parse back.
 */
#include "store/audio_settings.h"
#include "tests/support/temp_run_directory.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using store::AudioSettings;

// Each case gives the texts of some keys of [音频输出] (others missing) and the settings read.
TEST(AudioSettings, MissingOrBadTextGivesTheDefaultAndNumbersAreKeptInRange) {
    // Builds the expected settings from only the three fields this test compares.
    const auto settings = [](int volume, int fade, bool same) {
        AudioSettings s;
        s.volume = volume;
        s.fadeSeconds = fade;
        s.sameLoudness = same;
        return s;
    };
    // Volume is held to 0..100 and fade seconds to at most 10, so 150 reads as 100, 60 as 10 and
    // -5 as 0. Text such as 80%, 2.5, +3, 0x10 or 八十 gives the default instead, while 01 still
    // reads as true.
    const struct {
        std::map<std::string, std::string> stored;  // key -> text
        AudioSettings read;
    } cases[] = {
        {{}, settings(100, 0, false)},
        {{{"音量", "35"}, {"淡出秒", "3"}, {"响度统一", "1"}}, settings(35, 3, true)},
        {{{"音量", "0"}, {"淡出秒", "10"}, {"响度统一", "0"}}, settings(0, 10, false)},
        {{{"音量", "150"}, {"淡出秒", "60"}}, settings(100, 10, false)},
        {{{"音量", "-5"}, {"淡出秒", "-1"}}, settings(0, 0, false)},
        {{{"音量", "99999999999999999999"}}, settings(100, 0, false)},
        {{{"音量", "八十"}, {"淡出秒", "abc"}, {"响度统一", "是"}}, settings(100, 0, false)},
        {{{"音量", "80%"}, {"淡出秒", "2.5"}, {"响度统一", "2"}}, settings(100, 0, false)},
        {{{"音量", "0x10"}, {"淡出秒", "+3"}, {"响度统一", "01"}}, settings(100, 0, true)},
    };
    for (const auto& c : cases) {
        // A key the case does not list comes back as an empty string, which is how a missing key
        // reaches the reader.
        const AudioSettings read = store::AudioSettingsFrom([&c](store::SettingKey key) {
            EXPECT_EQ(key.section, "音频输出");
            const auto found = c.stored.find(std::string(key.key));
            return found == c.stored.end() ? std::string() : found->second;
        });
        // Lists the case's stored keys so that a failing expectation shows which case it came
        // from.
        std::string what;
        for (const auto& [key, text] : c.stored)
            what += key + "=" + text + " ";
        EXPECT_EQ(read.volume, c.read.volume) << what;
        EXPECT_EQ(read.fadeSeconds, c.read.fadeSeconds) << what;
        EXPECT_EQ(read.sameLoudness, c.read.sameLoudness) << what;
    }
}

TEST(AudioSettings, AreReadFromTheRunDirectorysSettingsFile) {
    testing_support::TempRunDirectory run;
    // Before anything is written, reading gives the default-constructed settings.
    EXPECT_EQ(store::ReadAudioSettings(), AudioSettings{});
    ASSERT_TRUE(store::WriteSetting(store::keys::kAudioDriver, "alsa"));
    ASSERT_TRUE(store::WriteSetting(store::keys::kAudioDevice, "hw:1,0"));
    // Writing through the same formatters the reader parses makes this a round trip of both sides.
    ASSERT_TRUE(store::WriteSetting(store::keys::kAudioVolume, store::VolumeText(70)));
    ASSERT_TRUE(store::WriteSetting(store::keys::kAudioFadeSeconds, store::FadeSecondsText(4)));
    ASSERT_TRUE(
        store::WriteSetting(store::keys::kAudioSameLoudness, store::SameLoudnessText(true)));
    const AudioSettings read = store::ReadAudioSettings();
    EXPECT_EQ(read.driver, "alsa");
    EXPECT_EQ(read.device, "hw:1,0");
    EXPECT_EQ(read.volume, 70);
    EXPECT_EQ(read.fadeSeconds, 4);
    EXPECT_TRUE(read.sameLoudness);
}

}  // namespace
