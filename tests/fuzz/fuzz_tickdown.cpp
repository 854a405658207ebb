// The countdown text against a reference built from the rules with 128-bit integers and long
// double: D = later - earlier, days = floor(D / 86400), the rest split into hours, minutes and
// seconds, zero pieces left out, nothing at all for D = 0. The text starts with '-' exactly when
// D is negative.

#include "tests/fuzz/fuzz_checks.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" const char* dll_tickdown(std::int32_t later, std::int32_t earlier);

namespace {

std::string ToText(__int128 value) {
    if (value == 0) return "0";
    const bool negative = value < 0;
    unsigned __int128 magnitude = negative ? -static_cast<unsigned __int128>(value) : value;
    std::string digits;
    while (magnitude > 0) {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    }
    return negative ? "-" + digits : digits;
}

std::string Expected(std::int32_t later, std::int32_t earlier) {
    const __int128 d = static_cast<__int128>(later) - static_cast<__int128>(earlier);
    const long double daysReal = std::floor(static_cast<long double>(d) / 86400.0L);
    const __int128 days = static_cast<__int128>(daysReal);
    const __int128 rest = d - days * 86400;
    FUZZ_CHECK(rest >= 0 && rest < 86400);
    const __int128 pieces[] = {days, rest / 3600, rest % 3600 / 60, rest % 60};
    const char* units[] = {"天", "小时", "分钟", "秒"};
    std::string text;
    for (int i = 0; i < 4; ++i)
        if (pieces[i] != 0) text += ToText(pieces[i]) + units[i];
    return text;
}

void Check(std::int32_t later, std::int32_t earlier) {
    const char* text = dll_tickdown(later, earlier);
    FUZZ_CHECK(text != nullptr);
    const std::string got(text);
    FUZZ_CHECK(got == Expected(later, earlier));
    const std::int64_t d = std::int64_t{later} - std::int64_t{earlier};
    FUZZ_CHECK(got.empty() == (d == 0));
    if (d != 0) {
        // The leading number carries the sign of D.
        FUZZ_CHECK((got[0] == '-') == (d < 0));
        FUZZ_CHECK(got[got.size() - 1] != '-');
        const std::size_t first = got[0] == '-' ? 1 : 0;
        FUZZ_CHECK(first < got.size() && got[first] >= '1' && got[first] <= '9');
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Each 8 bytes are one call: later then earlier, little-endian.
    for (std::size_t at = 0; at + 8 <= size; at += 8) {
        std::int32_t later = 0;
        std::int32_t earlier = 0;
        std::memcpy(&later, data + at, 4);
        std::memcpy(&earlier, data + at + 4, 4);
        Check(later, earlier);
        Check(earlier, later);
    }
    return 0;
}
