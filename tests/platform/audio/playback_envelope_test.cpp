// The schedule player's gain and its fade to silence at the end of a play length, seen in the
// samples it sends to a capturing output. The shaped samples are compared with the same tone
// played plainly, so the tone's own soft edges do not count. (The ramp that ends a cut playback is
// checked for both players in players_test.cpp.)

#include "platform/audio/mp3_player.h"
#include "tests/platform/audio/audio_files.h"
#include "tests/support/captured_sound.h"
#include "tests/support/wait_for.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using audio_testing::kToneRate;
using audio_testing::TonePath;
using platform::audio::Capture;
using platform::audio::CapturedStream;
using platform::audio::CapturingOutput;
using platform::audio::Mp3Player;
using platform::audio::PlayOptions;
using testing_support::Level;
using testing_support::Samples;
using testing_support::WaitFor;

// The one stream of a playback that plays out by itself.
CapturedStream PlayOut(const std::string& tone, int count, const PlayOptions& options) {
    auto capture = std::make_shared<Capture>();
    Mp3Player player(CapturingOutput(capture));
    player.play(TonePath(tone), count, options);
    EXPECT_TRUE(WaitFor([&] { return !player.isPlaying(); }));
    EXPECT_TRUE(player.report().endedAfterMs.has_value());
    const auto streams = capture->streams();
    EXPECT_EQ(streams.size(), 1u);
    return streams.empty() ? CapturedStream{} : streams[0];
}

// Every 20 ms of the shaped sound has the level of the plain sound times the expected factor; the
// sound ends exactly at the play length.
TEST(PlaybackEnvelope, GainAndFadeShapeTheSoundUpToThePlayLength) {
    struct Case {
        const char* label;
        int count;  // -1: repeats until the length ends it
        PlayOptions options;
        double fadeFrom;  // seconds; the length when there is no fade
        double seconds;   // the whole sound
    };
    const Case cases[] = {
        {"half the amplitude", 1, {50, 0, 0, 0}, 3, 3},
        {"fade over the last 2 s of 5 s of repeats", -1, {100, 2, 5000, 0}, 3, 5},
        {"a length under twice the fade fades over its second half", 1, {100, 3, 2000, 0}, 1, 2},
        {"gain and fade together", 2, {50, 1, 4500, 0}, 3.5, 4.5},
        {"a length past the sound changes nothing", 1, {100, 0, 9000, 0}, 3, 3},
    };
    const auto plain = Samples(PlayOut("bell", 2, {}).bytes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const CapturedStream stream = PlayOut("bell", c.count, c.options);
        EXPECT_TRUE(stream.drained);
        const auto shaped = Samples(stream.bytes);
        ASSERT_EQ(shaped.size(), static_cast<std::size_t>(std::lround(c.seconds * kToneRate)));
        const double gain = c.options.gainPercent / 100.0;
        const std::size_t window = kToneRate / 50;
        for (std::size_t from = 0; from + window <= shaped.size(); from += window) {
            const double reference = Level(plain, from, window);
            if (reference < window * 1000.0) continue;  // the tone's own soft edges
            const double middle = (from + window / 2.0) / kToneRate;
            const double factor =
                middle < c.fadeFrom ? gain : gain * (c.seconds - middle) / (c.seconds - c.fadeFrom);
            EXPECT_NEAR(Level(shaped, from, window) / reference, factor, 0.02)
                << "at " << middle << " s";
        }
    }
}

// A device as the next test needs it: it paces writes a little, takes a while to play out its
// buffer, and, when exclusive, takes one stream at a time. It notes what happened in order.
struct PacedDevice {
    bool exclusive = false;
    std::mutex mutex;
    int openNow = 0;
    int streams = 0;
    std::vector<std::string> events;
    std::vector<std::size_t> bytes;  // per stream

    void note(const std::string& event) {
        std::lock_guard lock(mutex);
        events.push_back(event);
    }
    std::size_t indexOf(const std::string& event) {
        std::lock_guard lock(mutex);
        const auto found = std::find(events.begin(), events.end(), event);
        return static_cast<std::size_t>(found - events.begin());
    }
};

class PacedOutput final : public platform::audio::AudioOutput {
public:
    explicit PacedOutput(PacedDevice& device) : device_(device) {}
    bool open(long, int) override {
        {
            std::lock_guard lock(device_.mutex);
            if (device_.exclusive && device_.openNow > 0) {
                device_.events.push_back("busy");
                return false;
            }
            ++device_.openNow;
            stream_ = ++device_.streams;
            device_.bytes.push_back(0);
        }
        device_.note("open " + std::to_string(stream_));
        return true;
    }
    std::size_t write(const unsigned char*, std::size_t bytes) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::lock_guard lock(device_.mutex);
        device_.bytes[static_cast<std::size_t>(stream_ - 1)] += bytes;
        return bytes;
    }
    void drop() override {}
    void drain() override {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));  // its buffer plays out
        device_.note("drained " + std::to_string(stream_));
    }
    void close() override {
        if (stream_ == 0) return;
        {
            std::lock_guard lock(device_.mutex);
            --device_.openNow;
        }
        device_.note("closed " + std::to_string(stream_));
        stream_ = 0;
    }

private:
    PacedDevice& device_;
    int stream_ = 0;
};

// A play that cuts a playback with a ramp does not wait while the cut sound's buffer plays out: on
// a device that mixes, the new sound starts beside it; a device that takes one stream at a time
// is given the new one as soon as the old one has played out. Either way the new sound is whole.
TEST(PlaybackEnvelope, ThePlayAfterARampedCutWaitsForNoBuffer) {
    for (const bool exclusive : {false, true}) {
        SCOPED_TRACE(exclusive ? "one stream at a time" : "a device that mixes");
        PacedDevice device;
        device.exclusive = exclusive;
        Mp3Player player([&] { return std::make_unique<PacedOutput>(device); });
        PlayOptions options;
        options.cutRampMs = 10;
        player.play(TonePath("long"), 1, options);
        ASSERT_TRUE(WaitFor([&] {
            std::lock_guard lock(device.mutex);
            return !device.bytes.empty() && device.bytes[0] > 0;
        }));
        player.play(TonePath("bell"), 1, options);
        ASSERT_TRUE(WaitFor([&] { return !player.isPlaying(); }));
        EXPECT_EQ(player.report().failure, platform::audio::PlaybackReport::Failure::kNone);
        ASSERT_EQ(device.streams, 2);
        EXPECT_EQ(device.bytes[1], 3u * kToneRate * 2);  // the bell, whole
        if (exclusive) {
            EXPECT_LT(device.indexOf("busy"), device.indexOf("closed 1"));
            EXPECT_LT(device.indexOf("closed 1"), device.indexOf("open 2"));
        } else {
            EXPECT_LT(device.indexOf("open 2"), device.indexOf("drained 1"));
            EXPECT_EQ(device.indexOf("busy"), device.events.size());
        }
    }
}

}  // namespace
