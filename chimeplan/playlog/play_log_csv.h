#pragma once
// The play log of a range of dates as a CSV file for a spreadsheet or a report: UTF-8 without a
// byte-order mark, the header 日期,计划时刻,事件名,文件路径,开始,结束,结果,说明, one row a line
// (LF), 计划时刻 as HH:MM:SS, 开始 and 结束 as the log keeps them, cells quoted only when they
// have to be.

#include "store/play_log.h"

#include <string>
#include <vector>

namespace chimeplan {

inline constexpr const char* kPlayLogCsvHeader =
    "日期,计划时刻,事件名,文件路径,开始,结束,结果,说明";

std::string PlayLogCsv(const std::vector<store::PlayLogRow>& rows);

}  // namespace chimeplan
