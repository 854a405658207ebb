// The sound output absent or failing mid-play: the player falls silent without a crash or a
// spinning retry, and the next play is heard whole once the output works again. The real
// decoder and tones; an output that the test breaks and mends.

#include "chimeplan/scheduler/mp3_event_player.h"
#include "store/play_log.h"
#include "store/play_log_reader.h"
#include "tests/chimeplan/schedule_fixture.h"
#include "tests/support/breakable_output.h"
#include "tests/support/temp_run_directory.h"
#include "tests/support/wait_for.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using platform::audio::AudioOutput;
using platform::audio::PlaybackReport;
using testing_support::BreakableOutput;
using testing_support::OutputBehaviour;
using testing_support::TonePath;
using testing_support::WaitFor;

// How long the player may take to fall silent on its own thread when its output breaks.
constexpr auto kSilenceLimit = 20s;

constexpr std::size_t kBellBytes = 3 * 44100 * 2;  // bell: 3 s, mono, 16 bit

TEST(OutputFaults, FailingOutputFallsSilentAndTheNextPlayIsWhole) {
    struct Case {
        const char* label;
        int mode;
        std::size_t failAfter;
        int count;
    };
    const Case cases[] = {
        {"no device at all", OutputBehaviour::kNoDevice, 0, 1},
        {"open fails", OutputBehaviour::kOpenFails, 0, 1},
        {"open fails, repeating until stopped", OutputBehaviour::kOpenFails, 0, -1},
        {"write fails at once", OutputBehaviour::kWriteFailsAfter, 0, 1},
        {"write fails mid-play", OutputBehaviour::kWriteFailsAfter, 40000, 2},
        {"write fails mid-play, repeating until stopped", OutputBehaviour::kWriteFailsAfter, 100000,
         -1},
        {"write reports more than it was given", OutputBehaviour::kWriteTakesTooMuch, 30000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        OutputBehaviour b;
        chimeplan::Mp3EventPlayer player([&b]() -> std::unique_ptr<AudioOutput> {
            if (b.mode == OutputBehaviour::kNoDevice) return nullptr;
            return std::make_unique<BreakableOutput>(b);
        });
        b.mode = c.mode;
        b.failAfterBytes = c.failAfter;
        player.play(TonePath("bell"), c.count, {});
        ASSERT_TRUE(WaitFor([&] { return !player.isPlaying(); }, kSilenceLimit))
            << "never fell silent";
        EXPECT_EQ(player.report().failure, PlaybackReport::Failure::kNoOutput);
        EXPECT_FALSE(player.report().endedAfterMs);
        {
            std::lock_guard lock(b.mutex);
            EXPECT_LE(b.opens, 1);  // not retried again and again
            for (std::size_t bytes : b.streamBytes)
                EXPECT_LE(bytes, c.failAfter);
        }

        b.mode = OutputBehaviour::kWorks;
        player.play(TonePath("bell"), 1, {});
        ASSERT_TRUE(WaitFor([&] { return !player.isPlaying(); }, kSilenceLimit));
        std::lock_guard lock(b.mutex);
        ASSERT_FALSE(b.streamBytes.empty());
        EXPECT_EQ(b.streamBytes.back(), kBellBytes);
        EXPECT_TRUE(b.drained.back());
        const PlaybackReport played = player.report();
        EXPECT_EQ(played.failure, PlaybackReport::Failure::kNone);
        ASSERT_TRUE(played.soundAfterMs && played.endedAfterMs);
        EXPECT_LE(*played.soundAfterMs, *played.endedAfterMs);
    }
}

// A file that gives no sound is told apart from an output that takes none; a stopped playback
// reports its first sound and no end.
TEST(OutputFaults, TheReportTellsWhatBecameOfThePlayback) {
    testing_support::TempRunDirectory run;
    run.writeFile("坏.mp3", "这不是声音");
    OutputBehaviour b;
    chimeplan::Mp3EventPlayer player(
        [&b]() -> std::unique_ptr<AudioOutput> { return std::make_unique<BreakableOutput>(b); });
    EXPECT_FALSE(player.report().soundAfterMs);  // nothing asked yet
    for (const fs::path& path : {run.path() / "没有.mp3", run.path() / "坏.mp3"}) {
        SCOPED_TRACE(path.filename().string());
        player.play(path.string(), 1, {});
        ASSERT_TRUE(WaitFor([&] { return !player.isPlaying(); }, kSilenceLimit));
        EXPECT_EQ(player.report().failure, PlaybackReport::Failure::kUndecodable);
        EXPECT_FALSE(player.report().soundAfterMs);
    }
    player.play(TonePath("bell"), -1, {});
    ASSERT_TRUE(WaitFor([&] { return player.report().soundAfterMs.has_value(); }, kSilenceLimit));
    player.stop();
    EXPECT_EQ(player.report().failure, PlaybackReport::Failure::kNone);
    EXPECT_FALSE(player.report().endedAfterMs);
}

// The same through the schedule: an event whose output fails is silent, the next event is heard.
class OutputFaultsInPasses : public testing_support::ScheduleFixture {
protected:
    OutputBehaviour behaviour;
    std::unique_ptr<chimeplan::Mp3EventPlayer> ownedBreakable =
        std::make_unique<chimeplan::Mp3EventPlayer>([this]() -> std::unique_ptr<AudioOutput> {
            return std::make_unique<BreakableOutput>(behaviour);
        });
    chimeplan::Mp3EventPlayer& breakable = *ownedBreakable;  // owned by the scheduler below
    std::unique_ptr<chimeplan::Scheduler> passes = startScheduler(std::move(ownedBreakable));
};

TEST_F(OutputFaultsInPasses, NextEventPlaysOnceTheOutputWorksAgain) {
    add({"上课", 80005, TonePath("bell"), "3", "1"});
    add({"下课", 80015, TonePath("bell"), "3", "1"});
    clock.set(2026, 12, 16, 8, 0, 0);
    passes->resume(clock.now());
    auto pass = [&] {
        clock.advance(1s);
        passes->pass(clock.now());
    };
    behaviour.mode = OutputBehaviour::kWriteFailsAfter;
    behaviour.failAfterBytes = 50000;
    for (int i = 0; i < 6; ++i)
        pass();  // 08:00:05 plays into the failing output, at the pass of 08:00:06
    ASSERT_TRUE(WaitFor([&] { return !breakable.isPlaying(); }, kSilenceLimit));
    for (int i = 0; i < 2; ++i)
        pass();
    behaviour.mode = OutputBehaviour::kWorks;
    for (int i = 0; i < 8; ++i)
        pass();  // 08:00:15 plays
    ASSERT_TRUE(WaitFor([&] { return !breakable.isPlaying(); }, kSilenceLimit));
    for (int i = 0; i < 2; ++i)
        pass();
    {
        std::lock_guard lock(behaviour.mutex);
        ASSERT_EQ(behaviour.streamBytes.size(), 2u);
        EXPECT_EQ(behaviour.streamBytes[0], 50000u);
        EXPECT_EQ(behaviour.streamBytes[1], kBellBytes);
    }
    // The log tells the two apart.
    passes.reset();
    const store::PlayLogRead log =
        store::ReadPlayLog((run.path() / store::kPlayLogFile).string(), "2026-12-16", "2026-12-16");
    ASSERT_EQ(log.error, "");
    std::vector<std::string> rows;
    for (const store::PlayLogRow& row : log.rows)
        rows.push_back(row.name + " " + row.result + " " + row.note);
    EXPECT_EQ(rows, (std::vector<std::string>{"上课 无声音输出 声音输出中途停止",
                                              "下课 已播放 播放完毕"}));
}

}  // namespace
