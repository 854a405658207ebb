#include "platform/audio/audio_length_cache.h"
#include "platform/audio/mp3_player.h"
#include "tests/platform/audio/audio_files.h"

#include <gtest/gtest.h>

namespace {

using audio_testing::TonePath;
using platform::audio::AudioLengthMs;
using platform::audio::AudioLengthSeconds;

// lame writes its encoder delay and padding into the file's LAME tag, and the gapless decoder
// trims both, so a tone measures exactly as long as the sound that was encoded.
TEST(AudioLength, TonesMeasureTheirEncodedLength) {
    for (const auto& tone : audio_testing::Tones()) {
        SCOPED_TRACE(tone.name);
        const std::string path = TonePath(tone.name);
        EXPECT_EQ(AudioLengthSeconds(path), tone.seconds);
        EXPECT_NEAR(AudioLengthMs(path), tone.seconds * 1000LL, 5);
    }
}

// The tag of a cut file still announces the whole length; the scan counts the frames that are
// really there. Whole seconds are truncated, never rounded.
TEST(AudioLength, CutFilesMeasureWhatIsLeft) {
    struct Case {
        const char* tone;
        int percentKept;
        int seconds;  // what is left is a bit over half a second more than this
    };
    const Case cases[] = {{"bell", 60, 1}, {"class", 90, 3}};
    testing_support::TempRunDirectory dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tone);
        const std::string whole = audio_testing::FileBytes(TonePath(c.tone));
        dir.writeFile("cut.mp3", whole.substr(0, whole.size() * c.percentKept / 100));
        const std::string path = (dir / "cut.mp3").string();
        EXPECT_GT(AudioLengthMs(path), c.seconds * 1000 + 500);
        EXPECT_LT(AudioLengthMs(path), (c.seconds + 1) * 1000);
        EXPECT_EQ(AudioLengthSeconds(path), c.seconds);
    }
}

TEST(AudioLength, UnreadableFilesMeasureZero) {
    testing_support::TempRunDirectory dir;
    for (const auto& file : audio_testing::WriteUnplayableFiles(dir)) {
        SCOPED_TRACE(file.label);
        EXPECT_EQ(AudioLengthMs(file.path), 0);
        EXPECT_EQ(AudioLengthSeconds(file.path), 0);
    }
}

// A file is scanned once while it stays as it is; a file replaced by another is scanned again.
TEST(AudioLength, CacheScansEachFileOnceUntilItChanges) {
    testing_support::TempRunDirectory dir;
    const std::string path = (dir / "piece.mp3").string();
    platform::audio::AudioLengthCache cache;

    EXPECT_FALSE(cache.lengthOf(path).exists);
    dir.writeFile("piece.mp3", audio_testing::FileBytes(TonePath("bell")));
    for (int i = 0; i < 3; ++i) {
        const auto length = cache.lengthOf(path);
        EXPECT_TRUE(length.exists);
        EXPECT_NEAR(length.ms, 3000, 5);
    }
    EXPECT_EQ(cache.scans(), 1);

    dir.writeFile("piece.mp3", audio_testing::FileBytes(TonePath("class")));
    EXPECT_NEAR(cache.lengthOf(path).ms, 4000, 5);
    EXPECT_EQ(cache.scans(), 2);

    dir.writeFile("piece.mp3", audio_testing::WavBytes());
    const auto notMp3 = cache.lengthOf(path);
    EXPECT_TRUE(notMp3.exists);
    EXPECT_EQ(notMp3.ms, 0);
}

}  // namespace
