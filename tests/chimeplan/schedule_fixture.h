#pragma once
// A schedule to run passes over: a temporary run directory with the real countdown plug-in, a
// database of events, a clock the test moves, and a scheduler whose player is the real MP3 player
// behind a recorder that notes every play and stop with the clock's tick.

#include "chimeplan/scheduler/dll_binding.h"
#include "chimeplan/scheduler/event_player.h"
#include "chimeplan/scheduler/mp3_event_player.h"
#include "chimeplan/scheduler/scheduler.h"
#include "chimeplan/scheduler/time_text.h"
#include "platform/clock.h"
#include "store/schedule_db.h"
#include "store/sql_statement.h"
#include "store/sql_texts.h"
#include "tests/support/temp_run_directory.h"
#include "tests/support/tones.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct Event {
    std::string name;
    std::int32_t time;
    std::string path;
    std::string length = "";
    std::string count = "";
    std::string rain = "";
    std::string skip = "";
    std::string weekday = "星期三";
    std::string season = "夏令";
};

// The recorder: what the pass asked for, in order, with the tick of the asking.
class RecordingPlayer final : public chimeplan::EventPlayer {
public:
    struct Call {
        bool play;  // false: stop
        std::string path;
        int count;
        std::uint32_t tick;
        platform::audio::PlayOptions options = {};
    };

    RecordingPlayer(const platform::Clock& clock, platform::audio::AudioOutputFactory output)
        : clock_(clock), real_(std::move(output)) {}

    void play(const std::string& path, int count,
              const platform::audio::PlayOptions& options) override {
        calls.push_back({true, path, count, clock_.tickCountMs(), options});
        real_.play(path, count, options);
        // The test's clock does not wait for the player's thread; a test that looks at what the
        // player told lets it reach its first sound (or its failure) first, as real time would.
        if (waitForFirstSound)
            for (int i = 0; i < 500 && real_.isPlaying() && !real_.report().soundAfterMs; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    void prepare(const std::string& path) override {
        prepared.push_back(path);
        real_.prepare(path);
    }
    void stop() override {
        calls.push_back({false, {}, 0, clock_.tickCountMs()});
        real_.stop();
    }
    platform::audio::PlaybackReport report() const override { return real_.report(); }

    std::vector<Call> plays() const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.play) out.push_back(c);
        return out;
    }

    // Waits (up to ten seconds) until the real player has finished.
    bool waitUntilSilent() {
        for (int i = 0; i < 1000 && real_.isPlaying(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !real_.isPlaying();
    }

    std::vector<Call> calls;
    std::vector<std::string> prepared;  // the files prepare() was asked for, in order
    bool waitForFirstSound = false;

private:
    const platform::Clock& clock_;
    chimeplan::Mp3EventPlayer real_;
};

// A player for a scheduler nobody listens to: the real player into a capture nobody reads.
inline std::unique_ptr<chimeplan::EventPlayer> UnheardPlayer() {
    return std::make_unique<chimeplan::Mp3EventPlayer>(
        platform::audio::CapturingOutput(std::make_shared<platform::audio::Capture>()));
}

class ScheduleFixture : public ::testing::Test {
protected:
    ScheduleFixture() {
        run.linkPlugin("tickdown");
        const auto db = run.createScheduleDatabase();
        databasePath = db.string();
        EXPECT_TRUE(sql.open(databasePath));
        binding.fill();
        scheduler = startScheduler(std::move(recordingPlayer_));
    }

    // A scheduler of this run directory started at the clock's now with the player given, showing
    // Wednesday's list of 夏令.
    std::unique_ptr<chimeplan::Scheduler> startScheduler(
        std::unique_ptr<chimeplan::EventPlayer> eventPlayer) {
        auto started = std::make_unique<chimeplan::Scheduler>(binding, std::move(eventPlayer),
                                                              clock, clock.now());
        started->showList("星期三", "夏令");
        return started;
    }

    void add(const Event& e) {
        ASSERT_TRUE(sql.execute(
            "INSERT INTO 夏令 (事件名,时刻,文件路径,音乐时长,播放次数,晴0雨1,是否播放,星期,时令) "
            "VALUES (?,?,?,?,?,?,?,?,?)",
            {e.name, std::int64_t{e.time}, e.path, e.length, e.count, e.rain, e.skip, e.weekday,
             e.season}))
            << sql.lastError();
    }

    void addRainPiece(const std::string& path) {
        ASSERT_TRUE(sql.execute("insert into 表_雨天音乐 (文件路径) values (?)", {path}));
    }

    // What the editor does when it shows a list: the schedule follows it.
    void showList(const std::string& weekday, const std::string& season) {
        scheduler->showList(weekday, season);
    }

    // Runs again from the clock's now, as after start-up or a pause.
    void resume() { scheduler->resume(clock.now()); }

    // One firing of the main window's timer: the mode its buttons show, then the pass at the
    // clock's now.
    chimeplan::PassView fire(bool sunny = true) {
        scheduler->setRainMode(!sunny);
        return scheduler->pass(clock.now());
    }

    // Fires every `periodMs` until the clock has moved on by `totalMs`.
    void runFor(int totalMs, int periodMs = 900) {
        for (int elapsed = 0; elapsed < totalMs; elapsed += periodMs) {
            clock.advance(std::chrono::milliseconds(periodMs));
            fire();
        }
    }

    // The connection the passes read through.
    store::ScheduleDb& connection() { return scheduler->database(); }

    TempRunDirectory run;
    std::string databasePath;
    store::SqlStatement sql;
    chimeplan::DllBinding binding;
    platform::ManualClock clock{2026, 12, 16, 7, 59, 50};  // a Wednesday morning
    std::shared_ptr<platform::audio::Capture> capture =
        std::make_shared<platform::audio::Capture>();

private:
    std::unique_ptr<RecordingPlayer> recordingPlayer_ =
        std::make_unique<RecordingPlayer>(clock, platform::audio::CapturingOutput(capture));

protected:
    RecordingPlayer& player = *recordingPlayer_;  // owned by the scheduler
    std::unique_ptr<chimeplan::Scheduler> scheduler;
};

}  // namespace testing_support
