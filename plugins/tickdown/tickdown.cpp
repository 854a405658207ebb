// The countdown plug-in: turns the seconds between two moments into a text of days, hours,
// minutes and seconds, such as "1小时5分钟20秒".
//
// The caller passes the later moment first. Only the day count can be negative: the remainder is
// always a positive part of a day, so -10 seconds read "-1天23小时59分钟50秒". Equal moments give
// the empty text. The returned text belongs to the library until the next call.

#include "plugins/plugin_exports.h"

#include <cstdint>
#include <string>

namespace plugins::tickdown {
namespace {

// The one result the library keeps alive; freed when the library is unloaded.
std::string g_result;

void AppendPiece(std::string& text, std::int64_t value, const char* unit) {
    if (value == 0) return;
    text += std::to_string(value);
    text += unit;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The text for the seconds from `earlier` to `later`.
std::string CountdownText(std::int32_t later, std::int32_t earlier) {
    const std::int64_t difference = std::int64_t{later} - std::int64_t{earlier};
    const std::int64_t days = FloorDiv(difference, 86400);
    std::int64_t rest = difference - days * 86400;  // 0 .. 86399
    const std::int64_t hours = rest / 3600;
    rest -= hours * 3600;
    const std::int64_t minutes = rest / 60;
    const std::int64_t seconds = rest - minutes * 60;

    std::string text;
    AppendPiece(text, days, "天");
    AppendPiece(text, hours, "小时");
    AppendPiece(text, minutes, "分钟");
    AppendPiece(text, seconds, "秒");
    return text;
}

}  // namespace
}  // namespace plugins::tickdown

const char* dll_tickdown(std::int32_t later, std::int32_t earlier) {
    plugins::tickdown::g_result = plugins::tickdown::CountdownText(later, earlier);
    return plugins::tickdown::g_result.c_str();
}
