#pragma once
// The timetable check: what in one event list would fail or surprise at its bell, found before
// the bell rings. Each problem names the row, the column and the reason in the operator's words,
// so the editor can mark the cell and the main window can count them.
//
// Rows set not to play (是否播放 non-zero) are not checked at all: they neither play their file nor
// keep the speaker busy. A row whose 时刻 is not a time of day is reported for that and otherwise
// left out, since it never falls due. The last event of the day running past midnight is not
// compared with the first of the next day.

#include "platform/audio/audio_length_cache.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace chimeplan {

// One row of an event list as the list's query reads it.
struct TimetableRow {
    std::string name;
    std::optional<std::int32_t> time;  // none when the cell holds no number
    std::string path;
    std::string length;  // 音乐时长, "30秒"
    std::string count;   // 播放次数; empty or 0 plays once
    std::string skip;    // 是否播放; non-zero: the row does not play
};

// The columns a problem can sit in, numbered as the list's query returns them (0-based).
enum class TimetableColumn { kTime = 1, kPath = 2, kLength = 3 };

struct TimetableProblem {
    int row = 0;  // 0-based, in the list's order
    TimetableColumn column = TimetableColumn::kTime;
    std::string reason;
};

using AudioLengthLookup = std::function<platform::audio::AudioFileLength(const std::string&)>;

// Every problem of the rows, in row order.
std::vector<TimetableProblem> CheckTimetable(const std::vector<TimetableRow>& rows,
                                             const AudioLengthLookup& lengthOf);

// One problem as a line that names its event: "08:00:00 上课：<reason>" (the time as the cell
// holds it when it is no time of day).
std::string DescribeTimetableProblem(const std::vector<TimetableRow>& rows,
                                     const TimetableProblem& problem);

}  // namespace chimeplan
