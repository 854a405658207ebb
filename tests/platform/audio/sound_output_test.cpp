// The settings page's test tone, played into a capturing output, and the lists of drivers and
// devices, which must answer (possibly empty) without a sound server.

#include "platform/audio/output_devices.h"
#include "platform/audio/test_tone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using platform::audio::Capture;

// Reads the buffer as interleaved 16-bit samples in host byte order and ignores a trailing odd
// byte. It returns the largest magnitude across both channels.
int PeakOf(const std::vector<unsigned char>& bytes) {
    int peak = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::int16_t sample = 0;
        std::memcpy(&sample, &bytes[i], 2);
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak;
}

TEST(TestTone, PlaysOneSecondToItsEndAtTheChosenVolume) {
    const struct {
        int volume;
        double peak;  // of full scale
    } cases[] = {{100, 0.5}, {40, 0.2}, {0, 0}, {150, 0.5}, {-10, 0}};
    for (const auto& c : cases) {
        auto capture = std::make_shared<Capture>();
        ASSERT_TRUE(
            platform::audio::PlayTestTone(platform::audio::CapturingOutput(capture), c.volume));
        const auto streams = capture->streams();
        ASSERT_EQ(streams.size(), 1u) << c.volume;
        EXPECT_EQ(streams[0].rate, 44100);
        EXPECT_EQ(streams[0].channels, 2);
        // One second of 16-bit stereo is 44100 frames × 2 channels × 2 bytes = 176,400 bytes.
        EXPECT_EQ(streams[0].bytes.size(), 44100u * 2 * 2) << c.volume;
        EXPECT_TRUE(streams[0].drained);
        // At volume 100 the expected peak is 0.5 × 32767 ≈ 16383, with 2 sample units of slack for
        // rounding.
        EXPECT_NEAR(PeakOf(streams[0].bytes), c.peak * 32767, 2) << c.volume;
    }
}

TEST(TestTone, AnOutputThatCannotOpenIsReported) {
    // A device that cannot be opened and a null output must both make PlayTestTone report false
    // rather than succeed silently.
    EXPECT_FALSE(platform::audio::PlayTestTone(
        platform::audio::SoundSystemOutput({"alsa", "no-such-device-here"}), 100));
    EXPECT_FALSE(platform::audio::PlayTestTone(nullptr, 100));
}

TEST(OutputDevices, ListsAnswerWithoutASoundServer) {
    for (const std::string& driver : platform::audio::AvailableDrivers())
        EXPECT_TRUE(driver == "pulse" || driver == "alsa") << driver;
    // An empty or unknown driver name yields an empty device list instead of an error.
    EXPECT_TRUE(platform::audio::DevicesOf("").empty());
    EXPECT_TRUE(platform::audio::DevicesOf("no-such-driver").empty());
    for (const char* driver : {"pulse", "alsa"})
        for (const auto& device : platform::audio::DevicesOf(driver))
            EXPECT_FALSE(device.name.empty()) << driver;
}

}  // namespace
