/*
 * Tests of Mp3Player that play tone files through a capturing output, wait until the player is
 * idle, then inspect the captured streams: their format, byte count, and whether each was drained
 * or dropped. A positive count plays the file that many times back to back in one stream, zero
 * acts as a stop, and a negative count repeats until something ends it. A stop, a new play or the
 * player's destruction drops the stream that is sounding. prepare() opens an output ahead of a
 * play. Unplayable files and unusable outputs must end in silence with the player idle.
 */
#include "platform/audio/mp3_player.h"
#include "tests/platform/audio/audio_files.h"
#include "tests/support/captured_sound.h"
#include "tests/support/wait_for.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using audio_testing::kToneRate;
using audio_testing::TonePath;
using platform::audio::AudioOutput;
using platform::audio::Capture;
using platform::audio::CapturingOutput;
using platform::audio::Mp3Player;
using testing_support::Samples;
using testing_support::ToneBytes;
using testing_support::WaitFor;

// Returns WaitFor's result rather than blocking, so a player that never goes idle fails the ASSERT
// instead of hanging the test.
bool WaitUntilIdle(const Mp3Player& player) {
    return WaitFor([&] { return !player.isPlaying(); });
}

// Takes a snapshot of the streams and gives 0 while the requested stream has not been opened yet,
// so it can be polled from the moment play() is called.
std::size_t CapturedBytes(const Capture& capture, std::size_t stream = 0) {
    const auto streams = capture.streams();
    return stream < streams.size() ? streams[stream].bytes.size() : 0;
}

TEST(Mp3Player, PlaysTheWholeFileOnce) {
    struct Case {
        const char* tone;
        int hz;
        int seconds;
    };
    // The seconds field sets the expected length through ToneBytes and also divides the
    // zero-crossing count.
    for (const Case& c : {Case{"bell", 880, 3}, Case{"rain2", 440, 2}}) {
        SCOPED_TRACE(c.tone);
        auto capture = std::make_shared<Capture>();
        Mp3Player player(CapturingOutput(capture));
        // Without pacing the file may be played out before play() returns: no isPlaying() here.
        player.play(TonePath(c.tone), 1);
        ASSERT_TRUE(WaitUntilIdle(player));

        const auto streams = capture->streams();
        ASSERT_EQ(streams.size(), 1u);
        EXPECT_EQ(streams[0].rate, kToneRate);
        EXPECT_EQ(streams[0].channels, 1);
        // An exact match means the decoded sound is trimmed to the tone's length, with no padding
        // frames added.
        EXPECT_EQ(streams[0].bytes.size(), ToneBytes(c.seconds));
        EXPECT_TRUE(streams[0].drained);
        EXPECT_FALSE(streams[0].dropped);

        // The samples are the tone: half of full scale, at its frequency.
        const auto samples = Samples(streams[0].bytes);
        int peak = 0;
        int crossings = 0;
        // A sine crosses zero twice per cycle. For bell, 880 Hz over 3 s gives about 5280
        // crossings, and 5280 / 2 / 3 = 880, with 1% (8.8 Hz) of slack.
        for (std::size_t i = 1; i < samples.size(); ++i) {
            peak = std::max(peak, std::abs(int{samples[i]}));
            if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
        }
        // Half of the 16-bit full scale of 32768 is 16384; the 1500 of slack allows for the
        // codec's error.
        EXPECT_NEAR(peak, 16384, 1500);
        EXPECT_NEAR(crossings / 2.0 / c.seconds, c.hz, c.hz * 0.01);
    }
}

TEST(Mp3Player, RepeatsBackToBackInOneStream) {
    auto capture = std::make_shared<Capture>();
    Mp3Player player(CapturingOutput(capture));
    player.play(TonePath("rain2"), 3);
    ASSERT_TRUE(WaitUntilIdle(player));

    const auto streams = capture->streams();
    ASSERT_EQ(streams.size(), 1u);
    const auto& bytes = streams[0].bytes;
    const std::size_t once = ToneBytes(2);
    // Three plays in a single stream with no gap between them add up to exactly three times one
    // play.
    ASSERT_EQ(bytes.size(), 3 * once);
    EXPECT_TRUE(streams[0].drained);
    // Each repetition starts the file from its beginning.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + once, bytes.begin() + once));
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + once, bytes.begin() + 2 * once));
}

TEST(Mp3Player, CountZeroStopsAndPlaysNothing) {
    auto capture = std::make_shared<Capture>();
    // The second argument is true here, unlike the unpaced outputs elsewhere, so the bell is still
    // sounding when the count-zero play arrives below.
    Mp3Player player(CapturingOutput(capture, true));
    player.play(TonePath("bell"), 0);
    // Count zero leaves the player idle as soon as play() returns, with no wait.
    EXPECT_FALSE(player.isPlaying());
    ASSERT_TRUE(WaitUntilIdle(player));
    EXPECT_TRUE(capture->streams().empty());

    player.play(TonePath("bell"), 1);
    ASSERT_TRUE(WaitFor([&] { return CapturedBytes(*capture) > 0; }));
    // A count of zero mid-playback behaves as a stop: the bell's stream is dropped and no stream
    // is opened for rain2.
    player.play(TonePath("rain2"), 0);
    EXPECT_FALSE(player.isPlaying());
    // Indexing stream 0 is valid only because the wait above saw bytes in it.
    ASSERT_TRUE(WaitFor([&] { return capture->streams()[0].dropped; }));
    EXPECT_EQ(capture->streams().size(), 1u);
}

TEST(Mp3Player, NegativeCountRepeatsUntilStopped) {
    auto capture = std::make_shared<Capture>();
    Mp3Player player(CapturingOutput(capture, true, 20.0));  // a round of bell in 0.15 s
    player.play(TonePath("bell"), -1);
    // More than three whole rounds of bell proves that the negative count has restarted the file
    // several times.
    ASSERT_TRUE(WaitFor([&] { return CapturedBytes(*capture) > 3 * ToneBytes(3); }));
    EXPECT_TRUE(player.isPlaying());

    player.stop();
    EXPECT_FALSE(player.isPlaying());
    ASSERT_TRUE(WaitFor([&] { return capture->streams()[0].dropped; }));
    const auto streams = capture->streams();
    ASSERT_EQ(streams.size(), 1u);
    // A stream ended by stop() is dropped, never drained.
    EXPECT_FALSE(streams[0].drained);
}

TEST(Mp3Player, StopCutsThePlaybackShort) {
    auto capture = std::make_shared<Capture>();
    Mp3Player player(CapturingOutput(capture, true));
    player.play(TonePath("bell"), 1);
    ASSERT_TRUE(WaitFor([&] { return CapturedBytes(*capture) > 0; }));

    player.stop();
    EXPECT_FALSE(player.isPlaying());
    ASSERT_TRUE(WaitFor([&] { return capture->streams()[0].dropped; }));
    const auto streams = capture->streams();
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_FALSE(streams[0].drained);
    EXPECT_LT(streams[0].bytes.size(), ToneBytes(3));
}

TEST(Mp3Player, StopWithNothingPlayingDoesNothing) {
    auto capture = std::make_shared<Capture>();
    Mp3Player player(CapturingOutput(capture));
    player.stop();
    EXPECT_FALSE(player.isPlaying());

    // A finished playback stays finished, and the player still plays afterwards.
    player.play(TonePath("rain2"), 1);
    ASSERT_TRUE(WaitUntilIdle(player));
    // A stop after the playback has finished must leave that stream drained and not dropped, and
    // must not block the next play.
    player.stop();
    player.play(TonePath("rain2"), 1);
    ASSERT_TRUE(WaitUntilIdle(player));
    const auto streams = capture->streams();
    ASSERT_EQ(streams.size(), 2u);
    for (const auto& stream : streams) {
        EXPECT_TRUE(stream.drained);
        EXPECT_FALSE(stream.dropped);
        EXPECT_EQ(stream.bytes.size(), ToneBytes(2));
    }
}

TEST(Mp3Player, PlayWhilePlayingReplacesThePlayback) {
    auto capture = std::make_shared<Capture>();
    // At 2.0 the bell still has most of its sound left when the replacing play arrives.
    Mp3Player player(CapturingOutput(capture, true, 2.0));
    player.play(TonePath("bell"), 1);
    ASSERT_TRUE(WaitFor([&] { return CapturedBytes(*capture) > 0; }));
    player.play(TonePath("rain2"), 1);
    // The player reports playing right after the replacement, with no idle gap between the two
    // playbacks.
    EXPECT_TRUE(player.isPlaying());
    ASSERT_TRUE(WaitUntilIdle(player));

    const auto streams = capture->streams();
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_TRUE(streams[0].dropped);
    EXPECT_FALSE(streams[0].drained);
    EXPECT_LT(streams[0].bytes.size(), ToneBytes(3));
    EXPECT_TRUE(streams[1].drained);
    EXPECT_FALSE(streams[1].dropped);
    EXPECT_EQ(streams[1].bytes.size(), ToneBytes(2));
}

// An output opened ahead for a file serves its play(): the sound goes to that very stream. One
// opened for another file is let go, without a sound, before the file that plays opens its own;
// one whose play() does not come is let go after a few seconds.
TEST(Mp3Player, AnOutputOpenedAheadServesThePlayOfItsFile) {
    // streams is how many outputs the case opens in all: the prepared one, plus one more when
    // another file plays.
    struct Case {
        const char* label;
        const char* prepared;
        const char* played;  // none: no play comes
        std::size_t streams;
    } cases[] = {
        {"the same file", "bell", "bell", 1},
        {"another file", "bell", "rain2", 2},
        {"no play", "bell", nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto capture = std::make_shared<Capture>();
        Mp3Player player(CapturingOutput(capture));
        player.prepare(TonePath(c.prepared));
        // prepare() opens a stream but writes nothing to it.
        ASSERT_TRUE(WaitFor([&] { return capture->streams().size() == 1; }));
        EXPECT_TRUE(capture->streams()[0].bytes.empty());
        if (!c.played) {
            // The longer limit covers the few seconds an unused prepared output is kept before it
            // is dropped.
            EXPECT_TRUE(WaitFor([&] { return capture->streams()[0].dropped; }, 10s));
            continue;
        }
        player.play(TonePath(c.played), 1);
        ASSERT_TRUE(WaitUntilIdle(player));
        const auto streams = capture->streams();
        ASSERT_EQ(streams.size(), c.streams);
        if (c.streams == 2) {
            EXPECT_TRUE(streams[0].bytes.empty());
            EXPECT_TRUE(streams[0].dropped);
        }
        // bell lasts 3 s and rain2 2 s; the last stream must hold the played file whole.
        EXPECT_EQ(streams.back().bytes.size(), ToneBytes(c.played == std::string("bell") ? 3 : 2));
        EXPECT_TRUE(streams.back().drained);
        EXPECT_TRUE(player.report().soundAfterMs.has_value());
    }
}

// The output lives in capture, outside the player's scope, so its stream can be inspected after
// the destructor has run.
TEST(Mp3Player, DestroyingThePlayerEndsThePlayback) {
    auto capture = std::make_shared<Capture>();
    {
        Mp3Player player(CapturingOutput(capture, true));
        // A negative count never ends by itself, so only the destructor can stop this playback.
        player.play(TonePath("long"), -1);
        ASSERT_TRUE(WaitFor([&] { return CapturedBytes(*capture) > 0; }));
    }
    const auto streams = capture->streams();
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_TRUE(streams[0].dropped);
}

// Also with a negative count: a file that gives no sound must not be retried forever.
TEST(Mp3Player, UnplayableFilesAreSilent) {
    testing_support::TempRunDirectory dir;
    for (const auto& file : audio_testing::WriteUnplayableFiles(dir)) {
        for (int count : {1, -1}) {
            SCOPED_TRACE(file.label + " count " + std::to_string(count));
            auto capture = std::make_shared<Capture>();
            Mp3Player player(CapturingOutput(capture));
            player.play(file.path, count);
            ASSERT_TRUE(WaitUntilIdle(player));
            // No stream at all is opened for an unplayable file, not even an empty one.
            EXPECT_TRUE(capture->streams().empty());
        }
    }
}

// The sound system's output, through libout123's built-in WAV writer in place of a device: the
// file gets the format of the tone and exactly the samples the player decoded.
TEST(Mp3Player, PlaysThroughLibout123) {
    testing_support::TempRunDirectory dir;
    const std::string wav = (dir / "out.wav").string();
    {
        // Destroying the player at the end of this scope closes the output before the WAV file is
        // read.
        Mp3Player player(platform::audio::SoundSystemOutput({"wav", wav}));
        player.play(TonePath("rain2"), 2);
        ASSERT_TRUE(WaitUntilIdle(player));
    }
    auto capture = std::make_shared<Capture>();
    // The same play through a capturing output gives the samples the WAV data is compared with.
    Mp3Player reference(CapturingOutput(capture));
    reference.play(TonePath("rain2"), 2);
    ASSERT_TRUE(WaitUntilIdle(reference));

    const std::string bytes = audio_testing::FileBytes(wav);
    // A canonical WAV header takes 44 bytes; the samples follow it.
    ASSERT_GT(bytes.size(), 44u);
    // Reads a little-endian unsigned field, highest byte first. For example, bytes 44 AC 00 00 at
    // offset 24 give 0xAC44 = 44100.
    auto field = [&](std::size_t offset, int size) {
        std::uint32_t v = 0;
        for (int i = size - 1; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(bytes[offset + i]);
        return v;
    };
    EXPECT_EQ(field(22, 2), 1u);                // channels
    EXPECT_EQ(field(24, 4), 44100u);            // rate
    EXPECT_EQ(field(34, 2), 16u);               // bits per sample
    // Two plays of rain2 in one file make the data twice one play's bytes.
    EXPECT_EQ(field(40, 4), 2 * ToneBytes(2));  // data size
    const auto streams = capture->streams();
    ASSERT_EQ(streams.size(), 1u);
    const auto& captured = streams[0].bytes;
    // Everything after the header must match the captured samples byte for byte.
    EXPECT_EQ(bytes.substr(44), std::string(captured.begin(), captured.end()));
}

// An output that fails where a broken or missing sound device would.
class FailingOutput : public AudioOutput {
public:
    // kOpen refuses the open. With kWrite the open succeeds, but write() accepts zero bytes in
    // either mode.
    enum class Failure { kOpen, kWrite };
    explicit FailingOutput(Failure failure, int* opens) : failure_(failure), opens_(opens) {}
    bool open(long, int) override {
        // opens_ points at a counter owned by the test, so the count can still be read after the
        // player has gone.
        ++*opens_;
        return failure_ != Failure::kOpen;
    }
    std::size_t write(const unsigned char*, std::size_t) override { return 0; }
    void drop() override {}
    void drain() override {}
    void close() override {}

private:
    Failure failure_;
    int* opens_;
};

TEST(Mp3Player, UnusableOutputGivesSilence) {
    struct Case {
        const char* label;
        FailingOutput::Failure failure;
    };
    for (const Case& c : {Case{"open fails", FailingOutput::Failure::kOpen},
                          Case{"write takes nothing", FailingOutput::Failure::kWrite}}) {
        for (int count : {1, -1}) {
            SCOPED_TRACE(std::string(c.label) + " count " + std::to_string(count));
            int opens = 0;
            // Each output the factory makes shares the same counter.
            Mp3Player player([&] { return std::make_unique<FailingOutput>(c.failure, &opens); });
            player.play(TonePath("bell"), count);
            ASSERT_TRUE(WaitUntilIdle(player));
            // With count -1 as well, one failed open or refused write ends the playback instead of
            // reopening the output on every repetition.
            EXPECT_EQ(opens, 1);  // tried once, not again and again
        }
    }
}

TEST(Mp3Player, MissingSoundSystemGivesSilence) {
    // Two forms of a missing sound system: a factory that returns no output, and a libout123
    // driver name that cannot be loaded.
    const std::vector<std::pair<const char*, platform::audio::AudioOutputFactory>> outputs = {
        {"no output", [] { return std::unique_ptr<AudioOutput>(); }},
        {"unknown driver", platform::audio::SoundSystemOutput({"nonexistent_driver", ""})},
    };
    for (const auto& [label, output] : outputs) {
        SCOPED_TRACE(label);
        Mp3Player player(output);
        player.play(TonePath("bell"), -1);
        // The only check is that a negative count still reaches idle when no output can be had.
        ASSERT_TRUE(WaitUntilIdle(player));
    }
}

}  // namespace
