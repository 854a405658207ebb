/*
 * Checks the rows that play for a clock time, a playable file and a length within the file, and
 * gives each the seconds it keeps the speaker busy. It then orders those rows by start second to
 * report two rows on one second and a playback still running at the next later start. The problems
 * come back ordered by row, then column.
 */
#include "chimeplan/scheduler/timetable_check.h"

#include "chimeplan/scheduler/time_text.h"
#include "store/leading_number.h"

#include <algorithm>
#include <tuple>

namespace chimeplan {
namespace {

// Rows are shown 1-based: row 0 is "第1行".
std::string RowText(int row) {
    return "第" + std::to_string(row + 1) + "行";
}

// A row that plays, with what it will do.
struct Playing {
    int row;
    // Seconds of the day, used for ordering; time keeps the HHMMSS value for messages.
    std::int32_t startSeconds;
    std::int32_t time;
    long long playSeconds;  // how long the speaker is busy
};

}  // namespace

std::vector<TimetableProblem> CheckTimetable(const std::vector<TimetableRow>& rows,
                                             const AudioLengthLookup& lengthOf) {
    std::vector<TimetableProblem> problems;
    std::vector<Playing> playing;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const TimetableRow& row = rows[static_cast<std::size_t>(i)];
        if (store::LeadingInteger(row.skip) != 0) continue;
        if (!row.time || !IsClockTime(*row.time)) {
            const std::string what = row.time
                                         ? "时刻 " + std::to_string(*row.time) + " 不是一天中的时间"
                                         : std::string("时刻不是数字");
            problems.push_back({i, TimetableColumn::kTime, what + "，这个事件不会响铃"});
            continue;
        }

        // A count of 0 plays once, like an empty cell; a length of 30 seconds with a count of 3
        // keeps the speaker busy 90 seconds.
        int times = store::LeadingInteger(row.count);
        if (times == 0) times = 1;
        const long long length = store::LeadingInteger(row.length);
        long long playSeconds = length * times;
        const platform::audio::AudioFileLength file = lengthOf(row.path);
        // Only the first path fault is reported, and the row still takes part in the overlap check
        // with its uncapped play time.
        if (row.path.empty()) {
            problems.push_back({i, TimetableColumn::kPath, "没有选择音乐文件"});
        } else if (!file.exists) {
            problems.push_back({i, TimetableColumn::kPath, "文件不存在：" + row.path});
        } else if (file.ms <= 0) {
            problems.push_back({i, TimetableColumn::kPath, "文件无法作为 MP3 播放：" + row.path});
        } else {
            // The editor's length box accepts whole seconds up to the file's truncated length.
            const long long real = file.ms / 1000;
            // The length is per repetition: a 30500 ms file has a real length of 30, so 31 is
            // reported.
            if (length > real) {
                problems.push_back({i, TimetableColumn::kLength,
                                    "播放时长 " + std::to_string(length) + " 秒 × " +
                                        std::to_string(times) + " 次超过实际总时长 " +
                                        std::to_string(real) + " 秒 × " + std::to_string(times) +
                                        " 次"});
            }
            // The player stops at the end of the last repetition, whatever the length says.
            playSeconds = std::min(playSeconds, (file.ms * times + 999) / 1000);
        }
        // With the cap, a 40-second length played twice on a 30500 ms file keeps the speaker busy
        // (61000 + 999) / 1000 = 61 seconds, not 80.
        playing.push_back({i, HhmmssToSeconds(*row.time), *row.time, playSeconds});
    }

    // The sort is stable, so rows on one second stay in list order and the same-second report goes
    // to the later row.
    std::stable_sort(playing.begin(), playing.end(), [](const Playing& a, const Playing& b) {
        return a.startSeconds < b.startSeconds;
    });
    for (std::size_t k = 0; k + 1 < playing.size(); ++k) {
        const Playing& event = playing[k];
        const Playing& next = playing[k + 1];
        if (next.startSeconds == event.startSeconds) {
            problems.push_back(
                {next.row, TimetableColumn::kTime,
                 "与" + RowText(event.row) + "在同一秒 " + HhmmssToText(next.time) + " 响铃"});
        }
        // The next event that starts at another second is the one this playback runs into.
        const auto later =
            std::find_if(playing.begin() + static_cast<long>(k) + 1, playing.end(),
                         [&](const Playing& p) { return p.startSeconds > event.startSeconds; });
        if (later == playing.end()) continue;
        // An end exactly at the later start is no overlap; 28800 + 90 = 28890 runs past a start at
        // 28860. Only the first later start is compared.
        if (event.startSeconds + event.playSeconds > later->startSeconds) {
            problems.push_back({event.row, TimetableColumn::kLength,
                                "从 " + HhmmssToText(event.time) + " 起播放 " +
                                    std::to_string(event.playSeconds) + " 秒，" +
                                    RowText(later->row) + "在 " + HhmmssToText(later->time) +
                                    " 开始时还在播放"});
        }
    }
    // The sort is stable, so the problems of one cell keep the order they were found in.
    std::stable_sort(problems.begin(), problems.end(),
                     [](const TimetableProblem& a, const TimetableProblem& b) {
                         return std::tie(a.row, a.column) < std::tie(b.row, b.column);
                     });
    return problems;
}

std::string DescribeTimetableProblem(const std::vector<TimetableRow>& rows,
                                     const TimetableProblem& problem) {
    // A problem whose row lies outside the rows gets its reason alone.
    if (problem.row < 0 || problem.row >= static_cast<int>(rows.size())) return problem.reason;
    const TimetableRow& row = rows[static_cast<std::size_t>(problem.row)];
    const std::string time = row.time ? HhmmssToText(*row.time) : "（无时刻）";
    return time + " " + row.name + "：" + problem.reason;
}

}  // namespace chimeplan
