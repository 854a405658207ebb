// What both players share, run for each of them: the output is opened at the first sound and
// tried once, a failing output makes silence, a stop or a new play cuts the sound (at once, or
// falling to silence over a cut ramp), and a file whose format changes half-way is played in a
// stream of the format it starts with.

#include "platform/audio/clip_player.h"
#include "platform/audio/mp3_player.h"
#include "tests/platform/audio/audio_files.h"
#include "tests/support/breakable_output.h"
#include "tests/support/captured_sound.h"
#include "tests/support/wait_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using audio_testing::kToneRate;
using audio_testing::TonePath;
using platform::audio::AudioOutput;
using platform::audio::AudioOutputFactory;
using platform::audio::Capture;
using platform::audio::CapturingOutput;
using platform::audio::PlayOptions;
using testing_support::BreakableOutput;
using testing_support::OutputBehaviour;
using testing_support::ToneBytes;
using testing_support::WaitFor;

// Either player, driven the same way: play a file once from its start.
class Player {
public:
    virtual ~Player() = default;
    virtual void play(const std::string& path, const PlayOptions& options = {}) = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
};

class SchedulePlayer final : public Player {
public:
    explicit SchedulePlayer(AudioOutputFactory output) : player_(std::move(output)) {}
    void play(const std::string& path, const PlayOptions& options) override {
        player_.play(path, 1, options);
    }
    void stop() override { player_.stop(); }
    bool isPlaying() const override { return player_.isPlaying(); }

private:
    platform::audio::Mp3Player player_;
};

class ClipPlayer final : public Player {
public:
    explicit ClipPlayer(AudioOutputFactory output) : player_(std::move(output)) {}
    void play(const std::string& path, const PlayOptions& options) override {
        player_.play(path, 0, nullptr, nullptr, options);
    }
    void stop() override { player_.stop(); }
    bool isPlaying() const override { return player_.isPlaying(); }

private:
    platform::audio::ClipPlayer player_;
};

struct PlayerKind {
    const char* name;
    std::function<std::unique_ptr<Player>(AudioOutputFactory)> make;
};

const std::vector<PlayerKind>& PlayerKinds() {
    static const std::vector<PlayerKind> kinds = {
        {"schedule player",
         [](AudioOutputFactory o) { return std::make_unique<SchedulePlayer>(o); }},
        {"clip player", [](AudioOutputFactory o) { return std::make_unique<ClipPlayer>(o); }},
    };
    return kinds;
}

bool WaitUntilIdle(const Player& player) {
    return WaitFor([&] { return !player.isPlaying(); });
}

TEST(Players, FailingOutputIsTriedOnceAndTheNextPlayIsWhole) {
    struct Case {
        const char* label;
        int mode;
        std::size_t failAfter;
    };
    const Case cases[] = {
        {"no device", OutputBehaviour::kNoDevice, 0},
        {"open fails", OutputBehaviour::kOpenFails, 0},
        {"write fails at once", OutputBehaviour::kWriteFailsAfter, 0},
        {"write fails mid-play", OutputBehaviour::kWriteFailsAfter, 40000},
        {"write takes more than it was given", OutputBehaviour::kWriteTakesTooMuch, 30000},
    };
    for (const PlayerKind& kind : PlayerKinds()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.label);
            OutputBehaviour b;
            auto player = kind.make([&b]() -> std::unique_ptr<AudioOutput> {
                if (b.mode == OutputBehaviour::kNoDevice) return nullptr;
                return std::make_unique<BreakableOutput>(b);
            });
            b.mode = c.mode;
            b.failAfterBytes = c.failAfter;
            player->play(TonePath("bell"));
            ASSERT_TRUE(WaitUntilIdle(*player));
            {
                std::lock_guard lock(b.mutex);
                EXPECT_LE(b.opens, 1);
                for (std::size_t bytes : b.streamBytes)
                    EXPECT_LE(bytes, c.failAfter);
                for (bool drained : b.drained)
                    EXPECT_FALSE(drained);
            }

            b.mode = OutputBehaviour::kWorks;
            player->play(TonePath("bell"));
            ASSERT_TRUE(WaitUntilIdle(*player));
            std::lock_guard lock(b.mutex);
            ASSERT_FALSE(b.streamBytes.empty());
            EXPECT_EQ(b.streamBytes.back(), ToneBytes(3));
            EXPECT_TRUE(b.drained.back());
        }
    }
}

// A stop and a new play both cut what sounds. Without a cut ramp the stream is dropped at once;
// with one, the samples that would have come next fall to silence over the ramp's 10 ms and the
// stream plays out, instead of breaking off at full amplitude.
TEST(Players, StopOrANewPlayCutsTheSound) {
    enum class Cut { kStop, kNewPlay };
    for (const PlayerKind& kind : PlayerKinds()) {
        for (const Cut cut : {Cut::kStop, Cut::kNewPlay}) {
            for (const int rampMs : {0, 10}) {
                SCOPED_TRACE(std::string(kind.name) +
                             (cut == Cut::kStop ? ": stop" : ": new play") + ", cut ramp " +
                             std::to_string(rampMs) + " ms");
                PlayOptions options;
                options.cutRampMs = rampMs;
                auto capture = std::make_shared<Capture>();
                auto player = kind.make(CapturingOutput(capture, true, 4.0));
                player->play(TonePath("long"), options);
                ASSERT_TRUE(WaitFor([&] {
                    const auto streams = capture->streams();
                    return !streams.empty() && streams[0].bytes.size() > ToneBytes(1);
                }));
                if (cut == Cut::kStop) {
                    player->stop();
                    EXPECT_FALSE(player->isPlaying());
                } else {
                    player->play(TonePath("rain2"), options);
                }
                ASSERT_TRUE(WaitUntilIdle(*player));
                ASSERT_TRUE(WaitFor([&] {
                    const auto first = capture->streams()[0];
                    return first.dropped || first.drained;
                }));

                const auto streams = capture->streams();
                ASSERT_EQ(streams.size(), cut == Cut::kStop ? 1u : 2u);
                EXPECT_EQ(streams[0].dropped, rampMs == 0);
                EXPECT_EQ(streams[0].drained, rampMs > 0);
                EXPECT_LT(streams[0].bytes.size(), ToneBytes(300));
                if (rampMs > 0)
                    testing_support::ExpectEndsFallingToSilence(streams[0].bytes,
                                                                kToneRate * rampMs / 1000);
                if (cut == Cut::kNewPlay) {
                    EXPECT_TRUE(streams[1].drained);
                    EXPECT_EQ(streams[1].bytes.size(), ToneBytes(2));
                }
            }
        }
    }
}

// Two files of different sample rates joined into one: the decoder does not switch format within
// a file, so the players play the first part, in its own format, and end the stream there. (The
// first part has no LAME/Info frame: with one, its frame count alone would end the sound there.)
TEST(Players, FileChangingFormatHalfWayPlaysItsFirstPart) {
    testing_support::TempRunDirectory dir;
    const std::string first = audio_testing::FileBytes(TonePath("bell")).substr(208);
    dir.writeFile("first.mp3", first);
    dir.writeFile("joined.mp3", first + audio_testing::FileBytes(TonePath("half-rate")));
    for (const PlayerKind& kind : PlayerKinds()) {
        SCOPED_TRACE(kind.name);
        std::vector<platform::audio::CapturedStream> played[2];
        for (int file = 0; file < 2; ++file) {
            auto capture = std::make_shared<Capture>();
            auto player = kind.make(CapturingOutput(capture));
            player->play((dir / (file == 0 ? "first.mp3" : "joined.mp3")).string());
            ASSERT_TRUE(WaitUntilIdle(*player));
            played[file] = capture->streams();
        }
        const auto& joined = played[1];
        ASSERT_EQ(joined.size(), 1u);
        ASSERT_EQ(played[0].size(), 1u);
        EXPECT_EQ(joined[0].rate, kToneRate);
        EXPECT_GT(joined[0].bytes.size(), ToneBytes(3));  // not trimmed: no tag tells how
        EXPECT_EQ(joined[0].bytes, played[0][0].bytes);
        EXPECT_TRUE(joined[0].drained);
    }
}

}  // namespace
