// A simulated week: about a hundred events a day in several seasons, the operator switching the
// shown list each morning, the timer firing late by random amounts. Every playable event of the
// shown list plays exactly once, nothing else plays, and every playback is stopped by the first
// pass after its play length.

#include "platform/audio/mp3_player.h"
#include "tests/chimeplan/schedule_fixture.h"

#include <filesystem>
#include <map>
#include <random>

namespace {

using testing_support::Event;
using testing_support::TonePath;

// Counts what the real decoder delivers without keeping it: a week of sound is a lot of bytes.
class CountingOutput final : public platform::audio::AudioOutput {
public:
    explicit CountingOutput(std::shared_ptr<std::atomic<std::size_t>> total)
        : total_(std::move(total)) {}
    bool open(long, int) override { return true; }
    std::size_t write(const unsigned char*, std::size_t bytes) override {
        *total_ += bytes;
        return bytes;
    }
    void drop() override {}
    void drain() override {}
    void close() override {}

private:
    std::shared_ptr<std::atomic<std::size_t>> total_;
};

class SimulatedWeek : public testing_support::ScheduleFixture {};

TEST_F(SimulatedWeek, EveryEventPlaysOnceAndStopsOnTime) {
    auto decoded = std::make_shared<std::atomic<std::size_t>>(0);
    auto counting = std::make_unique<testing_support::RecordingPlayer>(
        clock, [decoded] { return std::make_unique<CountingOutput>(decoded); });
    testing_support::RecordingPlayer& weekPlayer = *counting;
    const auto weekScheduler = startScheduler(std::move(counting));

    const std::vector<std::string> seasons{"夏令", "冬令", "夏考1"};
    const std::vector<std::string> weekdays{"星期日", "星期一", "星期二", "星期三",
                                            "星期四", "星期五", "星期六"};
    const struct {
        const char* tone;
        int seconds;
    } tones[] = {{"bell", 3}, {"class", 4}, {"break", 5}, {"rain1", 6}, {"rain2", 2}};

    // The lists: a hundred events a minute apart from 07:00 plus a few seconds that differ by
    // weekday. Each event plays a file of its own (a link to a tone), so a play names its event.
    std::mt19937 random(20261216);
    struct Expected {
        std::int32_t playLength;
        bool playable;
    };
    std::map<std::string, Expected> expected;
    const std::filesystem::path music = run / "music";
    std::filesystem::create_directories(music);
    ASSERT_TRUE(sql.begin());
    for (std::size_t s = 0; s < seasons.size(); ++s) {
        for (std::size_t d = 0; d < weekdays.size(); ++d) {
            for (int i = 0; i < 100; ++i) {
                const auto& tone = tones[random() % std::size(tones)];
                const std::string path = (music / (std::to_string(s) + "-" + std::to_string(d) +
                                                   "-" + std::to_string(i) + ".mp3"))
                                             .string();
                std::filesystem::create_symlink(TonePath(tone.tone), path);
                const int count = 1 + static_cast<int>(random() % 2);
                // Some lengths cut the piece short, as an operator may want.
                const int length =
                    random() % 4 == 0 ? 1 + static_cast<int>(random() % 3) : tone.seconds;
                const bool playable = random() % 10 != 0;
                const int secondsOfDay = 7 * 3600 + i * 60 + static_cast<int>(d) * 7;
                const std::int32_t time =
                    secondsOfDay / 3600 * 10000 + secondsOfDay / 60 % 60 * 100 + secondsOfDay % 60;
                add({"事件", time, path, std::to_string(length) + "秒", std::to_string(count), "",
                     playable ? "" : "1", weekdays[d], seasons[s]});
                expected[path] = {length * count, playable};
            }
        }
    }
    ASSERT_TRUE(sql.commit());

    // Monday to Sunday, 2026-12-14 to 2026-12-20, with the list the operator shows that morning.
    const struct {
        int day;
        const char* weekday;
        const char* season;
    } week[] = {{14, "星期一", "夏令"}, {15, "星期二", "夏令"},  {16, "星期三", "冬令"},
                {17, "星期四", "冬令"}, {18, "星期五", "夏考1"}, {19, "星期六", "夏考1"},
                {20, "星期日", "夏令"}};

    std::vector<std::uint32_t> passTicks;
    std::map<std::string, int> playsPerPath;
    std::uniform_int_distribution<int> smallDelay(0, 100), longDelay(0, 2000);
    for (const auto& day : week) {
        // The first pass of the morning brings the date's own list; the operator then shows one.
        clock.set(2026, 12, day.day, 6, 58, 0);
        weekScheduler->pass(clock.now());
        clock.advance(std::chrono::milliseconds(900));
        weekScheduler->pass(clock.now());
        weekScheduler->showList(day.weekday, day.season);
        const std::size_t firstCall = weekPlayer.calls.size();
        while (clock.now().hour < 8 || (clock.now().hour == 8 && clock.now().minute < 45)) {
            const int delay = random() % 10 == 0 ? longDelay(random) : smallDelay(random);
            clock.advance(std::chrono::milliseconds(900 + delay));
            weekScheduler->pass(clock.now());
            passTicks.push_back(clock.tickCountMs());
        }
        // Every playable event of the day's list, once; nothing from another list.
        std::map<std::string, int> today;
        for (std::size_t c = firstCall; c < weekPlayer.calls.size(); ++c)
            if (weekPlayer.calls[c].play) ++today[weekPlayer.calls[c].path];
        const std::size_t s = static_cast<std::size_t>(
            std::find(seasons.begin(), seasons.end(), day.season) - seasons.begin());
        const std::size_t d = static_cast<std::size_t>(
            std::find(weekdays.begin(), weekdays.end(), day.weekday) - weekdays.begin());
        int playable = 0;
        for (int i = 0; i < 100; ++i) {
            const std::string path = (music / (std::to_string(s) + "-" + std::to_string(d) + "-" +
                                               std::to_string(i) + ".mp3"))
                                         .string();
            const bool shouldPlay = expected[path].playable;
            playable += shouldPlay;
            const auto played = today.find(path);
            EXPECT_EQ(played == today.end() ? 0 : played->second, shouldPlay ? 1 : 0)
                << day.weekday << " event " << i;
        }
        EXPECT_EQ(today.size(), static_cast<std::size_t>(playable)) << day.weekday;
    }

    // Every playback is stopped by the first pass after its play length has run out.
    const auto& calls = weekPlayer.calls;
    int checked = 0;
    for (std::size_t c = 0; c < calls.size(); ++c) {
        if (!calls[c].play) continue;
        const std::int64_t deadline =
            std::int64_t{calls[c].tick} + std::int64_t{expected[calls[c].path].playLength} * 1000;
        const auto pass = std::find_if(passTicks.begin(), passTicks.end(),
                                       [&](std::uint32_t t) { return t > deadline; });
        ASSERT_NE(pass, passTicks.end());
        const auto stop = std::find_if(calls.begin() + static_cast<long>(c) + 1, calls.end(),
                                       [](const auto& call) { return !call.play; });
        ASSERT_NE(stop, calls.end());
        EXPECT_EQ(stop->tick, *pass) << calls[c].path;
        ++checked;
    }
    EXPECT_GT(checked, 500);
    EXPECT_GT(decoded->load(), 0u);  // the real decoder delivered sound
}

}  // namespace
