// Loudness measured on the tones the build encodes at two known levels, the gain rules, and the
// cache that measures off the caller's thread and keeps what it measured in its file.

#include "platform/audio/loudness.h"
#include "platform/audio/loudness_cache.h"
#include "tests/platform/audio/audio_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

namespace fs = std::filesystem;
using platform::audio::LoudnessGain;
using platform::audio::MeasureLoudness;

// The same sine, at half of full scale and at an eighth of it: 12.04 dB apart.
const double kLevelsApartDb = 20 * std::log10(0.5 / 0.125);

// Waits until `done` holds, for at most a minute.
bool WaitFor(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(Loudness, TonesOfKnownLevelMeasureTheirDifferenceAndPeak) {
    const auto loud = MeasureLoudness(audio_testing::TonePath("bell"));
    const auto quiet = MeasureLoudness(audio_testing::TonePath("quiet"));
    ASSERT_TRUE(loud && quiet);
    EXPECT_NEAR(loud->lufs - quiet->lufs, kLevelsApartDb, 0.2);
    // A sine's RMS is 3 dB below its peak; K-weighting adds a little at 880 Hz, and one channel
    // counts as two speakers.
    EXPECT_NEAR(loud->lufs, 20 * std::log10(0.5) - 3.01 + 3.01 - 0.69, 1.5);
    EXPECT_NEAR(loud->peak, 0.5, 0.03);
    EXPECT_NEAR(quiet->peak, 0.125, 0.01);
    // Both are brought to the same level, the quiet one raised and the loud one lowered.
    EXPECT_NEAR(loud->lufs + LoudnessGain(loud->lufs, loud->peak), platform::audio::kTargetLufs,
                0.01);
    EXPECT_NEAR(quiet->lufs + LoudnessGain(quiet->lufs, quiet->peak), platform::audio::kTargetLufs,
                0.01);
}

TEST(Loudness, FilesThatAreNotMp3HaveNoMeasure) {
    testing_support::TempRunDirectory dir;
    for (const auto& file : audio_testing::WriteUnplayableFiles(dir))
        EXPECT_FALSE(MeasureLoudness(file.path).has_value()) << file.label;
}

TEST(Loudness, GainReachesTheTargetWithinItsLimits) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double lufs;
        double peak;
        double gain;
        const char* why;
    } cases[] = {
        {-16, 0.5, 0, "at the target"},
        {-10, 1.0, -6, "loud: lowered"},
        {-5, 2.0, -11, "lowered even when its peak is above full scale"},
        {-20, 0.25, 4, "quiet: raised"},
        {-40, 0.01, 12, "raised by 12 dB at most"},
        {-30, 0.5, 20 * std::log10(2.0), "raised only as far as its peak allows"},
        {-30, 1.0, 0, "a peak at full scale allows no raise"},
        {-30, 1.5, 0, "nor does one above it"},
        {-inf, 0, 0, "silence"},
        {std::nan(""), 0.5, 0, "no measure"},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(LoudnessGain(c.lufs, c.peak), c.gain, 1e-9) << c.why;
}

TEST(LoudnessCache, MeasuresOffTheCallersThreadAndKeepsWhatItMeasured) {
    testing_support::TempRunDirectory dir;
    fs::create_directories(dir / "db");
    const std::string database = (dir / "db/响度.db").string();
    const std::string quiet = (dir / "quiet.mp3").string();
    const std::string loud = (dir / "loud.mp3").string();
    const std::string text = (dir / "text.mp3").string();
    fs::copy_file(audio_testing::TonePath("quiet"), quiet);
    fs::copy_file(audio_testing::TonePath("bell"), loud);
    dir.writeFile("text.mp3", "not an mp3 at all");
    const auto quietMeasure = MeasureLoudness(quiet);
    const auto loudMeasure = MeasureLoudness(loud);
    ASSERT_TRUE(quietMeasure && loudMeasure);
    const double quietGain = LoudnessGain(quietMeasure->lufs, quietMeasure->peak);
    const double loudGain = LoudnessGain(loudMeasure->lufs, loudMeasure->peak);

    {
        platform::audio::LoudnessCache cache(database);
        EXPECT_EQ(cache.gainFor(quiet), 0);  // not measured: played as it is
        cache.prepare({quiet, loud, text, (dir / "missing.mp3").string()});
        ASSERT_TRUE(WaitFor([&] { return cache.waiting() == 0; }));
        EXPECT_NEAR(cache.gainFor(quiet), quietGain, 1e-9);
        EXPECT_NEAR(cache.gainFor(loud), loudGain, 1e-9);
        EXPECT_TRUE(cache.isMeasured(text));
        EXPECT_EQ(cache.gainFor(text), 0);
        EXPECT_FALSE(cache.isMeasured((dir / "missing.mp3").string()));
    }

    // A new cache over the same file knows the measures at once; a file that changed is not
    // taken for what it was.
    fs::copy_file(audio_testing::TonePath("bell"), quiet, fs::copy_options::overwrite_existing);
    platform::audio::LoudnessCache cache(database);
    EXPECT_NEAR(cache.gainFor(loud), loudGain, 1e-9);
    EXPECT_TRUE(cache.isMeasured(text));
    EXPECT_FALSE(cache.isMeasured(quiet));
    EXPECT_EQ(cache.gainFor(quiet), 0);
    cache.prepare({quiet, loud});
    ASSERT_TRUE(WaitFor([&] { return cache.waiting() == 0; }));
    EXPECT_NEAR(cache.gainFor(quiet), loudGain, 1e-9);
}

// A cache whose file cannot be made still measures, for this run.
TEST(LoudnessCache, WithoutItsFileMeasuresForThisRun) {
    testing_support::TempRunDirectory dir;
    platform::audio::LoudnessCache cache((dir / "no-such-folder/响度.db").string());
    const std::string quiet = audio_testing::TonePath("quiet");
    cache.prepare({quiet});
    ASSERT_TRUE(WaitFor([&] { return cache.waiting() == 0; }));
    EXPECT_GT(cache.gainFor(quiet), 0);
}

}  // namespace
