// Where the clip player starts: a start position in percent of the clip's frames. No event loop
// runs here, so the players get no feedback target.

#include "platform/audio/clip_player.h"
#include "tests/platform/audio/audio_files.h"
#include "tests/support/wait_for.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using audio_testing::kToneRate;
using audio_testing::TonePath;
using platform::audio::Capture;
using platform::audio::CapturingOutput;
using platform::audio::ClipPlayer;
using testing_support::WaitFor;

// The tone without its first frame, the LAME/Info frame that holds the frame count and the table
// of contents: the length then comes from the file's size. The tones are MPEG-1 layer III at 64
// kbit/s and 44.1 kHz, mono (the tag follows the 4-byte header and 17 bytes of side information),
// and the first frame has no padding: 144 * 64000 / 44100 = 208 bytes.
std::string WithoutTableOfContents(const testing_support::TempRunDirectory& dir) {
    const std::string bytes = audio_testing::FileBytes(TonePath("class"));
    EXPECT_EQ(bytes.substr(21, 4), "Info");
    dir.writeFile("class-plain.mp3", bytes.substr(208));
    return (dir / "class-plain.mp3").string();
}

// Every whole percent, since a seek that jumps into the middle of a frame can lose the stream at
// some places and not at others.
TEST(ClipPlayerSeek, StartsAtThePercentOfTheClip) {
    // One MP3 frame of the tones is 1152 samples, 0.65 % of the 4-second tone.
    constexpr double kTolerance = 0.02;
    const std::size_t whole = 4 * kToneRate * 2;  // class.mp3: 4 s, mono, 16 bit
    testing_support::TempRunDirectory dir;
    const std::string files[] = {TonePath("class"), WithoutTableOfContents(dir)};
    std::vector<int> starts = {-20, 150};
    for (int percent = 0; percent <= 100; ++percent)
        starts.push_back(percent);
    for (const std::string& file : files) {
        for (const int start : starts) {
            SCOPED_TRACE(file + " from " + std::to_string(start));
            auto capture = std::make_shared<Capture>();
            ClipPlayer player(CapturingOutput(capture));
            player.play(file, start, nullptr, nullptr);
            ASSERT_TRUE(WaitFor([&] { return !player.isPlaying(); }));

            const auto streams = capture->streams();
            const std::size_t bytes = streams.empty() ? 0 : streams[0].bytes.size();
            const double expected = (100 - std::clamp(start, 0, 100)) / 100.0;
            EXPECT_NEAR(static_cast<double>(bytes) / static_cast<double>(whole), expected,
                        kTolerance);
            if (start <= 0 && file == files[0]) {
                EXPECT_EQ(bytes, whole);
            }
            for (const auto& stream : streams)
                EXPECT_TRUE(stream.drained);
        }
    }
}

}  // namespace
