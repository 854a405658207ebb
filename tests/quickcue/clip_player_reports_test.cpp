// The clip player's progress reports as the player window receives them: on the GUI thread,
// through its event loop, rising from the start to 100 once each, and dropped when their window
// is gone or their clip was replaced. Also pause, resume and stop, and what a failure plays.

#include "platform/audio/clip_player.h"
#include "tests/quickcue/quickcue_testing.h"
#include "tests/support/captured_sound.h"
#include "tests/support/wait_for.h"

#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using platform::audio::AudioOutput;
using platform::audio::Capture;
using platform::audio::CapturingOutput;
using platform::audio::ClipPlayer;
using quickcue_testing::ToneBytes;
using quickcue_testing::TonePath;
using quickcue_testing::WaitFor;
using testing_support::kToneRate;
using testing_support::QuarterLevels;
using testing_support::Samples;

std::size_t CapturedBytes(const Capture& capture) {
    const auto streams = capture.streams();
    return streams.empty() ? 0 : streams.back().bytes.size();
}

struct Reports {
    std::vector<int> values;
    bool onGuiThread = true;

    ClipPlayer::ProgressReport sink() {
        return [this](int percent) {
            values.push_back(percent);
            onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
        };
    }
};

TEST(ClipPlayerReports, RiseFromTheStartToOneHundredOnceEach) {
    for (int start : {0, 50}) {
        SCOPED_TRACE(start);
        auto capture = std::make_shared<Capture>();
        ClipPlayer player(CapturingOutput(capture));
        QObject target;
        Reports reports;
        player.play(TonePath("class"), start, &target, reports.sink());
        ASSERT_TRUE(
            WaitFor([&] { return !reports.values.empty() && reports.values.back() == 100; }));

        const std::vector<int>& v = reports.values;
        EXPECT_TRUE(reports.onGuiThread);
        EXPECT_NEAR(v.front(), start, 1);
        EXPECT_TRUE(std::adjacent_find(v.begin(), v.end(), std::greater_equal<>()) == v.end())
            << "not strictly rising";
        EXPECT_EQ(std::count(v.begin(), v.end(), 100), 1);
        EXPECT_LE(v[v.size() - 2], 99);
        // A 4-second clip has 153 frames, more than one per percent: no percent is skipped.
        EXPECT_EQ(v.size(), static_cast<std::size_t>(101 - v.front()));
    }
}

TEST(ClipPlayerReports, DroppedWhenTheTargetIsGoneOrTheClipReplaced) {
    auto capture = std::make_shared<Capture>();
    ClipPlayer player(CapturingOutput(capture));
    Reports gone;
    Reports replaced;
    Reports last;
    {
        auto target = std::make_unique<QObject>();
        player.play(TonePath("rain2"), 0, target.get(), gone.sink());
        // The plain wait runs no event loop, so no report is handed over meanwhile.
        ASSERT_TRUE(testing_support::WaitFor([&] { return !player.isPlaying(); }));
    }  // the window closed before its reports were handed over
    QObject target;
    player.play(TonePath("rain2"), 0, &target, replaced.sink());
    player.play(TonePath("rain2"), 0, &target, last.sink());
    ASSERT_TRUE(WaitFor([&] { return !last.values.empty() && last.values.back() == 100; }));
    QCoreApplication::processEvents();

    EXPECT_TRUE(gone.values.empty());
    EXPECT_TRUE(replaced.values.empty());
    // A stop drops what is still queued, too.
    Reports stopped;
    player.play(TonePath("rain2"), 0, &target, stopped.sink());
    ASSERT_TRUE(testing_support::WaitFor([&] { return !player.isPlaying(); }));
    player.stop();
    QCoreApplication::processEvents();
    EXPECT_TRUE(stopped.values.empty());
}

TEST(ClipPlayerReports, PauseHoldsTheClipAndResumeGoesOn) {
    auto capture = std::make_shared<Capture>();
    ClipPlayer player(CapturingOutput(capture, true));
    QObject target;
    Reports reports;
    player.play(TonePath("long"), 0, &target, reports.sink());
    ASSERT_TRUE(WaitFor([&] { return CapturedBytes(*capture) > 0; }));

    player.pause();
    EXPECT_TRUE(player.isPaused());
    EXPECT_FALSE(player.isPlaying());
    const std::size_t held = CapturedBytes(*capture);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(CapturedBytes(*capture), held);

    player.resume();
    EXPECT_TRUE(player.isPlaying());
    ASSERT_TRUE(WaitFor([&] { return CapturedBytes(*capture) > held; }));

    player.stop();
    EXPECT_FALSE(player.hasClip());
    const auto streams = capture->streams();
    ASSERT_EQ(streams.size(), 1u);  // the pause kept the stream; the stop cut it
    EXPECT_TRUE(streams[0].dropped);
}

// With a cut ramp a pause does not break the sound off: the samples that come next fall to
// silence, and on resume the same samples rise again, so the clip goes on from the very sample
// where the pause took it and no sample is lost.
TEST(ClipPlayerReports, PauseWithACutRampFallsAndRisesAgainWhereItHeld) {
    platform::audio::PlayOptions options;
    options.cutRampMs = 10;
    const std::size_t ramp = kToneRate / 100;  // samples: the tones are mono
    auto whole = std::make_shared<Capture>();
    {
        ClipPlayer player(CapturingOutput(whole));
        player.play(TonePath("class"), 0, nullptr, nullptr);
        ASSERT_TRUE(WaitFor([&] { return !player.isPlaying(); }));
    }
    const std::vector<std::int16_t> plain = Samples(whole->streams().at(0).bytes);

    auto capture = std::make_shared<Capture>();
    ClipPlayer player(CapturingOutput(capture, true, 4.0));
    player.play(TonePath("class"), 0, nullptr, nullptr, options);
    ASSERT_TRUE(WaitFor([&] { return CapturedBytes(*capture) > ToneBytes(1); }));
    player.pause();
    const std::size_t held = CapturedBytes(*capture) / 2;
    player.resume();
    ASSERT_TRUE(WaitFor([&] { return !player.isPlaying(); }));

    const std::vector<std::int16_t> played = Samples(capture->streams().at(0).bytes);
    ASSERT_EQ(played.size(), plain.size() + ramp);
    ASSERT_GT(held, 2 * ramp);
    const std::size_t at = held - ramp;  // where the pause took the clip
    EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + at, played.begin()));
    const std::array<double, 4> fall = QuarterLevels(played, at, ramp, at - ramp);
    const std::array<double, 4> rise = QuarterLevels(played, held, ramp, held + ramp);
    const double falling[] = {0.875, 0.625, 0.375, 0.125};
    for (std::size_t q = 0; q < 4; ++q) {
        EXPECT_NEAR(fall[q], falling[q], 0.1) << "quarter " << q + 1 << " of the fall";
        EXPECT_NEAR(rise[q], falling[3 - q], 0.1) << "quarter " << q + 1 << " of the rise";
    }
    EXPECT_TRUE(std::equal(played.begin() + held + ramp, played.end(), plain.begin() + at + ramp));
}

TEST(ClipPlayerReports, PauseResumeAndStopWithoutAClipDoNothing) {
    auto capture = std::make_shared<Capture>();
    ClipPlayer player(CapturingOutput(capture));
    player.pause();
    player.resume();
    player.stop();
    EXPECT_FALSE(player.hasClip());
    EXPECT_FALSE(player.isPaused());
    EXPECT_FALSE(player.isPlaying());

    // A stopped clip is no clip: pausing then still does nothing, and a new clip plays whole.
    player.play(TonePath("rain2"), 0, nullptr, nullptr);
    player.stop();
    player.pause();
    EXPECT_FALSE(player.isPaused());
    player.play(TonePath("rain2"), 0, nullptr, nullptr);
    ASSERT_TRUE(WaitFor([&] { return !player.isPlaying(); }));
    EXPECT_EQ(CapturedBytes(*capture), quickcue_testing::ToneBytes(2));
}

// An output that cannot be opened, as when the sound device is gone.
class DeadDevice : public AudioOutput {
public:
    bool open(long, int) override { return false; }
    std::size_t write(const unsigned char*, std::size_t) override { return 0; }
    void drop() override {}
    void drain() override {}
    void close() override {}
};

TEST(ClipPlayerReports, FailuresPlayAndReportNothing) {
    testing_support::TempRunDirectory dir;
    dir.writeFile("text.mp3", std::string(2000, 'x'));
    struct Case {
        const char* label;
        std::string path;
        bool deadDevice;
    };
    const Case cases[] = {
        {"missing file", (dir / "missing.mp3").string(), false},
        {"not an MP3", (dir / "text.mp3").string(), false},
        {"empty path", "", false},
        {"dead device", TonePath("rain2"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto capture = std::make_shared<Capture>();
        ClipPlayer player(c.deadDevice ? platform::audio::AudioOutputFactory(
                                             [] { return std::make_unique<DeadDevice>(); })
                                       : CapturingOutput(capture));
        QObject target;
        Reports reports;
        player.play(c.path, 0, &target, reports.sink());
        ASSERT_TRUE(WaitFor([&] { return !player.isPlaying(); }));
        QCoreApplication::processEvents();
        EXPECT_TRUE(reports.values.empty());
        EXPECT_TRUE(capture->streams().empty());
        // The player goes on working.
        player.stop();
        EXPECT_FALSE(player.hasClip());
    }
}

}  // namespace
