// The timetable check over the tones the build encodes (their lengths are known), a file that is
// not there and one that is not MP3, with file lengths measured by the real decoder.

#include "chimeplan/scheduler/timetable_check.h"
#include "platform/audio/audio_length_cache.h"
#include "tests/support/temp_run_directory.h"
#include "tests/support/tones.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using chimeplan::TimetableColumn;
using chimeplan::TimetableRow;
using testing_support::TonePath;

// A row that plays the file at `path` for `length` × `count`.
TimetableRow Row(std::int32_t time, const std::string& path, const std::string& length,
                 const std::string& count = "1", const std::string& skip = "") {
    return {"事件", time, path, length, count, skip};
}

struct Expected {
    int row;
    TimetableColumn column;
    std::string reasonPart;  // a part of the reason that says what is wrong
};

TEST(TimetableCheck, FindsWhatWouldFailOrSurprise) {
    testing_support::TempRunDirectory dir;
    dir.writeFile("note.mp3", "这不是声音，只是一段文字。");
    const std::string notMp3 = (dir / "note.mp3").string();
    const std::string missing = (dir / "gone.mp3").string();
    const std::string bell = TonePath("bell");      // 3 seconds
    const std::string klass = TonePath("class");    // 4 seconds
    const std::string longTone = TonePath("long");  // 300 seconds

    struct Case {
        const char* label;
        std::vector<TimetableRow> rows;
        std::vector<Expected> problems;
    };
    const std::vector<Case> cases = {
        {"a sound list", {Row(80000, bell, "3秒"), Row(80003, klass, "4秒", "2")}, {}},
        {"a missing file",
         {Row(80000, missing, "3秒")},
         {{0, TimetableColumn::kPath, "文件不存在"}}},
        {"no file chosen", {Row(80000, "", "3秒")}, {{0, TimetableColumn::kPath, "没有选择"}}},
        {"a file that is not MP3",
         {Row(80000, notMp3, "3秒")},
         {{0, TimetableColumn::kPath, "无法作为 MP3 播放"}}},
        {"a length beyond the file",
         {Row(80000, bell, "4秒", "2")},
         {{0, TimetableColumn::kLength, "超过实际总时长 3 秒"}}},
        // The player stops at the end of the file, so the row ends 3 seconds on, before the next.
        {"a length beyond the file ends with the file",
         {Row(80000, bell, "10秒"), Row(80004, bell, "3秒")},
         {{0, TimetableColumn::kLength, "超过实际总时长"}}},
        {"a playback ending as the next starts",
         {Row(80000, bell, "3秒", "2"), Row(80006, bell, "3秒")},
         {}},
        {"a playback still running at the next",
         {Row(80000, bell, "3秒", "2"), Row(80005, bell, "3秒")},
         {{0, TimetableColumn::kLength, "第2行在 08:00:05 开始时还在播放"}}},
        {"a playback over the next minute",
         {Row(75930, longTone, "60秒"), Row(80000, bell, "3秒")},
         {{0, TimetableColumn::kLength, "第2行在 08:00:00"}}},
        {"two events at the same second",
         {Row(80000, bell, "1秒"), Row(80000, klass, "1秒")},
         {{1, TimetableColumn::kTime, "与第1行在同一秒 08:00:00"}}},
        {"a long event beside a short one at the same second runs into the next",
         {Row(80000, longTone, "10秒"), Row(80000, bell, "1秒"), Row(80005, bell, "1秒")},
         {{0, TimetableColumn::kLength, "第3行"}, {1, TimetableColumn::kTime, "同一秒"}}},
        {"minutes past 59",
         {Row(86000, bell, "3秒")},
         {{0, TimetableColumn::kTime, "86000 不是一天中的时间"}}},
        {"hours past 23",
         {Row(240000, bell, "3秒")},
         {{0, TimetableColumn::kTime, "不是一天中的时间"}}},
        {"no number",
         {{"事件", std::nullopt, bell, "3秒", "1", ""}},
         {{0, TimetableColumn::kTime, "时刻不是数字"}}},
        // Rows set not to play neither fail nor keep the speaker busy.
        {"rows that do not play",
         {Row(80000, longTone, "300秒"), Row(80000, missing, "9秒", "1", "1"),
          Row(80001, notMp3, "3秒", "1", "1"), Row(86000, bell, "3秒", "1", "1")},
         {}},
        {"an empty count plays once", {Row(80000, bell, "3秒", ""), Row(80003, bell, "3秒")}, {}},
    };

    platform::audio::AudioLengthCache lengths;
    const auto lookup = [&](const std::string& path) { return lengths.lengthOf(path); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto found = chimeplan::CheckTimetable(c.rows, lookup);
        ASSERT_EQ(found.size(), c.problems.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            SCOPED_TRACE(found[i].reason);
            EXPECT_EQ(found[i].row, c.problems[i].row);
            EXPECT_EQ(found[i].column, c.problems[i].column);
            EXPECT_NE(found[i].reason.find(c.problems[i].reasonPart), std::string::npos);
        }
    }
    // Every file was scanned once, however many rows and cases named it (the missing one never).
    EXPECT_EQ(lengths.scans(), 4);
}

}  // namespace
