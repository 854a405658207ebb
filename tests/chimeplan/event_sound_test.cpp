// How an event sounds: the sound settings turned into what the player applies, and read afresh
// for every event, so a change applies from the next event on. The envelope itself (gain, fade,
// ramp) is checked on captured samples with the player's own tests.

#include "chimeplan/scheduler/event_sound.h"
#include "platform/gbk.h"
#include "tests/chimeplan/schedule_fixture.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TonePath;

TEST(EventSound, TheSettingsBecomeThePlayersOptions) {
    struct Case {
        const char* what;
        store::AudioSettings settings;
        long long playLengthMs;
        double loudnessGainDb;
        int gainPercent;
        int fadeSeconds;
        long long expectedLengthMs;
    };
    const Case cases[] = {
        {"defaults: as loud as the file, no fade", {}, 30000, 0.0, 100, 0, 30000},
        {"half the amplitude", {"", "", 50, 0, false}, 30000, 0.0, 50, 0, 30000},
        {"a fade over the last 3 s", {"", "", 100, 3, false}, 30000, 0.0, 100, 3, 30000},
        {"loudness gain ignored while off", {"", "", 100, 0, false}, 30000, 6.0206, 100, 0, 30000},
        {"loudness +6 dB doubles", {"", "", 100, 0, true}, 30000, 6.0206, 200, 0, 30000},
        {"loudness -6 dB at 80 %", {"", "", 80, 0, true}, 30000, -6.0206, 40, 0, 30000},
        {"no play length: no limit", {}, 0, 0.0, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::audio::PlayOptions options =
            chimeplan::EventPlayOptions(c.settings, c.playLengthMs, c.loudnessGainDb);
        EXPECT_EQ(options.gainPercent, c.gainPercent);
        EXPECT_EQ(options.fadeSeconds, c.fadeSeconds);
        EXPECT_EQ(options.playLengthMs, c.expectedLengthMs);
        EXPECT_EQ(options.cutRampMs, chimeplan::kCutRampMs);
    }
}

class EventSoundInPasses : public testing_support::ScheduleFixture {};

// The operator changes the volume and the fade between two bells: the second bell plays with them,
// the first as it was, and nobody restarts anything.
TEST_F(EventSoundInPasses, ASettingsChangeAppliesFromTheNextEvent) {
    add({"上课", 80005, TonePath("bell"), "3秒"});
    add({"下课", 80015, TonePath("bell"), "2秒"});
    run.writeFile("setup/pz.ini", platform::Utf8ToGbk("[当前时令]\r\n时令名=夏令\r\n").value());
    runFor(18000);  // to 08:00:08: the first bell has played
    run.writeFile(
        "setup/pz.ini",
        platform::Utf8ToGbk("[当前时令]\r\n时令名=夏令\r\n[音频输出]\r\n音量=50\r\n淡出秒=1\r\n")
            .value());
    runFor(10000);  // to 08:00:18
    const auto plays = player.plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].options.gainPercent, 100);
    EXPECT_EQ(plays[0].options.fadeSeconds, 0);
    EXPECT_EQ(plays[0].options.playLengthMs, 3000);
    EXPECT_EQ(plays[1].options.gainPercent, 50);
    EXPECT_EQ(plays[1].options.fadeSeconds, 1);
    EXPECT_EQ(plays[1].options.playLengthMs, 2000);
}

}  // namespace
