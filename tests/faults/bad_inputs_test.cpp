// Bad inputs, each with its expected outcome, through the real pass, copy and main window.
//
// Rows covered elsewhere and not repeated here:
// - unplayable files straight into the MP3 player: Mp3Player.UnplayableFilesAreSilent and
//   AudioLength.UnreadableFilesMeasureZero (tests/platform/audio);
// - non-GBK bytes and a 10 MB junk settings file read key by key:
//   PrivateProfileTest.BytesThatAreNotGbkDoNotStopTheReading and LargeJunkFileReadsEmpty;
// - full-width digits, signs and blanks read as numbers: tests/store/leading_number_test.cpp;
// - more than 100 clips in the player database (100 buttons, one message):
//   PlayerWindowTest.RowsBeyondTheHundredthAreNotShownAndToldOnce (tests/quickcue);
// - clip file names with "..", "/" or "\" refused: song_texts_test.cpp (IsStorableFileName) and
//   song_windows_test.cpp (typed names that would leave the music folder).

#include "chimeplan/scheduler/main_window.h"
#include "chimeplan/timelist/weekday_copy.h"
#include "platform/audio/mp3_player.h"
#include "platform/gbk.h"
#include "store/connection_texts.h"
#include "tests/chimeplan/schedule_fixture.h"
#include "tests/platform/audio/audio_files.h"
#include "tests/support/captured_sound.h"

#include <QLabel>
#include <QTest>

#include <cstdlib>
#include <memory>

namespace {

using testing_support::Event;
using testing_support::TonePath;

class BadInputs : public testing_support::ScheduleFixture {
protected:
    void passesUntil(int hour, int minute, int second) {
        while (chimeplan::ClockText(clock.now()) !=
               chimeplan::ClockText({2026, 12, 16, hour, minute, second, 0, 3}))
            runFor(1000, 1000);
    }
};

// Files an event may name that give no sound: the pass asks for them, nothing is heard, nothing
// breaks, and the next event with a good file is heard whole. Silence is valid MP3: it is played.
TEST_F(BadInputs, UnplayableFilesAreSilentAndTheNextEventPlays) {
    struct Case {
        std::string label;
        std::string path;
        bool sounds;  // a stream reaches the output
    };
    std::vector<Case> cases;
    for (const auto& file : audio_testing::WriteUnplayableFiles(run))
        cases.push_back(
            {file.label, file.path, false});  // empty, text, WAV, noise, cut, missing, folder
    cases.push_back({"silence", FAULTS_SILENCE_MP3, true});

    int time = 80005;
    for (const Case& c : cases) {
        add({c.label, time, c.path, "3", "1"});
        add({c.label + " 之后", time + 10, TonePath("rain2"), "2", "1"});
        time += 100;
    }
    clock.set(2026, 12, 16, 8, 0, 0);
    resume();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.label);
        capture->clear();
        player.calls.clear();
        const int base = 80005 + static_cast<int>(i) * 100;
        passesUntil(8, base / 100 % 100, base % 100);  // the bad file's event plays
        ASSERT_TRUE(player.waitUntilSilent());
        passesUntil(8, base / 100 % 100, base % 100 + 10);  // the good one ten seconds later
        ASSERT_TRUE(player.waitUntilSilent());
        const auto plays = player.plays();
        ASSERT_EQ(plays.size(), 2u);
        EXPECT_EQ(plays[0].path, c.path);
        EXPECT_EQ(plays[1].path, TonePath("rain2"));
        const auto streams = capture->streams();
        ASSERT_EQ(streams.size(), c.sounds ? 2u : 1u);
        if (c.sounds) {
            EXPECT_EQ(platform::audio::AudioLengthSeconds(c.path), 2);
            EXPECT_EQ(streams[0].bytes.size(), 2u * 44100 * 2);
            int loudest = 0;
            for (const std::int16_t sample : testing_support::Samples(streams[0].bytes))
                loudest = std::max(loudest, std::abs(int{sample}));
            EXPECT_LT(loudest, 64);
        } else {
            EXPECT_EQ(platform::audio::AudioLengthSeconds(c.path), 0);
        }
        EXPECT_EQ(streams.back().bytes.size(), 2u * 44100 * 2);  // rain2, whole
        EXPECT_TRUE(streams.back().drained);
    }
}

// Full-width digits in counts and lengths are read as numbers: "２" plays twice, "３秒" makes the
// play length six seconds, after which the pass stops the playback.
TEST_F(BadInputs, FullWidthCountsAndLengthsAreNumbers) {
    add({"全角", 80005, TonePath("bell"), "３秒", "２"});
    clock.set(2026, 12, 16, 8, 0, 0);
    resume();
    passesUntil(8, 0, 5);
    ASSERT_EQ(player.plays().size(), 1u);
    EXPECT_EQ(player.plays()[0].count, 2);
    EXPECT_EQ(scheduler->playLength(), 6);
    passesUntil(8, 0, 10);
    EXPECT_TRUE(player.calls.back().play) << "stopped before its length ran out";
    passesUntil(8, 0, 12);
    EXPECT_FALSE(player.calls.back().play) << "not stopped once its length ran out";
}

// Apostrophes, brackets, quotes and SQL text in season names and cells: the list shows them,
// the copy carries them over unchanged, and nothing else in the database changes.
TEST_F(BadInputs, QuotesAndSqlTextAreStoredAsText) {
    const std::vector<std::string> seasons = {"夏'令", "[冬令]", "\"考\"",
                                              "x'); drop table 夏令; --"};
    const std::vector<std::string> cells = {"O'Brien", "[铃]", "'); delete from 夏令; --", "\"\"''",
                                            "a]b[c"};
    add({"别的日子", 80000, "keep.mp3", "", "", "", "", "星期五", "夏令"});
    for (const std::string& season : seasons)
        for (std::size_t k = 0; k < cells.size(); ++k)
            add({cells[k], static_cast<std::int32_t>(90000 + k), cells[(k + 1) % cells.size()],
                 cells[(k + 2) % cells.size()], "1", "", "", "星期一", season});

    for (const std::string& season : seasons) {
        SCOPED_TRACE(season);
        // The list of the day shows the rows as written.
        store::RecordSet list;
        list.bind(&connection());
        ASSERT_TRUE(list.open(store::ListQuery("星期一", season)));
        ASSERT_EQ(list.rowCount(), cells.size());
        for (std::size_t k = 0; k < cells.size(); ++k, list.moveNext())
            EXPECT_EQ(list.readText(0), cells[k]);

        // Copied onto Tuesday and Thursday of the same season.
        chimeplan::EditorState editor;
        editor.CopyTargets = {"星期二", "星期四"};
        store::GridDataSource grid;
        grid.setConnectText(store::GridConnectionText(run.path().string()));
        ASSERT_TRUE(grid.setQuery(store::ListQuery("星期一", season)));
        chimeplan::CollectInsertValues(editor, grid, season);
        const auto outcome = chimeplan::CopyToWeekdays(editor, databasePath, season, [] {});
        ASSERT_TRUE(outcome.copied) << outcome.error;
        for (const char* day : {"星期二", "星期四"}) {
            store::RecordSet copy;
            copy.bind(&connection());
            ASSERT_TRUE(copy.open("select 事件名,文件路径,音乐时长,时令 from 夏令 where 星期=" +
                                  store::SqlQuote(day) + " and 时令=" + store::SqlQuote(season) +
                                  " order by 时刻"));
            ASSERT_EQ(copy.rowCount(), cells.size()) << day;
            for (std::size_t k = 0; k < cells.size(); ++k, copy.moveNext()) {
                EXPECT_EQ(copy.readText(0), cells[k]);
                EXPECT_EQ(copy.readText(1), cells[(k + 1) % cells.size()]);
                EXPECT_EQ(copy.readText(2), cells[(k + 2) % cells.size()]);
                EXPECT_EQ(copy.readText(3), season);
            }
        }
    }
    // Nothing else changed: the tables are there, every other row as it was.
    store::RecordSet all;
    all.bind(&connection());
    ASSERT_TRUE(all.open("select count(*) from 夏令"));
    EXPECT_EQ(all.readText(0), std::to_string(1 + 3 * seasons.size() * cells.size()));
    ASSERT_TRUE(all.open("select 事件名,文件路径 from 夏令 where 星期='星期五'"));
    EXPECT_EQ(all.readText(0), "别的日子");
    EXPECT_EQ(all.readText(1), "keep.mp3");
    ASSERT_TRUE(all.open("select count(*) from sqlite_master where type='table'"));
    EXPECT_EQ(all.readText(0), "4");  // 夏令, 表_雨天音乐, 校历, sqlite_sequence
}

// The settings file damaged: the main window opens, the season is empty (or what could be read
// of it), and the list query built from it is harmless.
TEST(BadSettings, MainWindowOpensOnADamagedSettingsFile) {
    struct Case {
        const char* label;
        std::string bytes;
        bool seasonEmpty;  // else: read with a replacement character for what is not GBK
    };
    std::string junk = "[当前时令]\r\n";
    junk += audio_testing::RandomBytes(10 * 1024 * 1024);
    const std::string gbkSection = platform::Utf8ToGbk("[当前时令]\r\n时令名=").value();
    const Case cases[] = {
        {"10 MB of junk", junk, true},
        {"bytes that are not GBK", gbkSection + "\x80\xff\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testing_support::TempRunDirectory run;
        run.createScheduleDatabase();
        run.linkPlugin("tickdown");
        run.writeFile("setup/pz.ini", c.bytes);
        chimeplan::DllBinding binding;
        binding.fill();
        platform::ManualClock clock{2026, 12, 16, 7, 59, 58};
        auto capture = std::make_shared<platform::audio::Capture>();
        chimeplan::Scheduler scheduler(binding,
                                       std::make_unique<testing_support::RecordingPlayer>(
                                           clock, platform::audio::CapturingOutput(capture)),
                                       clock, clock.now());
        auto w = std::make_unique<chimeplan::MainWindow>(scheduler, clock);
        w->show();
        const QString label = w->findChild<QLabel*>(QStringLiteral("透明标签_当前时令"))->text();
        if (c.seasonEmpty) {
            EXPECT_EQ(label, QStringLiteral("时令："));
        } else {
            EXPECT_TRUE(label.startsWith(QStringLiteral("时令：")) &&
                        label.contains(QChar::ReplacementCharacter))
                << label.toStdString();
        }
        // The list of the season read, empty, is read by the passes.
        EXPECT_TRUE(scheduler.database().isOpen());
        EXPECT_TRUE(scheduler.pass(clock.now()).listReadable);
        w.reset();
        EXPECT_EQ(run.readFile("setup/pz.ini"), c.bytes);
    }
}

}  // namespace
