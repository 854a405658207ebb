// Times of day as HHMMSS integers: for values from 0 up the text is always "HH:MM:SS" made of the
// last six digits, the seconds agree with that text, and IsClockTime agrees with the fields.

#include "chimeplan/scheduler/time_text.h"
#include "tests/fuzz/fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

void Check(std::int32_t hhmmss) {
    const std::string text = chimeplan::HhmmssToText(hhmmss);
    const std::int32_t seconds = chimeplan::HhmmssToSeconds(hhmmss);
    const bool clock = chimeplan::IsClockTime(hhmmss);
    if (hhmmss < 0) {
        FUZZ_CHECK(!clock);
        return;
    }
    FUZZ_CHECK(text.size() == 8);
    FUZZ_CHECK(text[2] == ':' && text[5] == ':');
    for (int i : {0, 1, 3, 4, 6, 7})
        FUZZ_CHECK(IsDigit(text[i]));

    const int six = hhmmss % 1000000;
    char expected[16];
    std::snprintf(expected, sizeof expected, "%02d:%02d:%02d", six / 10000, six / 100 % 100,
                  six % 100);
    FUZZ_CHECK(text == expected);

    const int h = six / 10000;
    const int m = six / 100 % 100;
    const int s = six % 100;
    FUZZ_CHECK(seconds == h * 3600 + m * 60 + s);
    FUZZ_CHECK(clock == (hhmmss <= 235959 && m < 60 && s < 60));
    if (clock) {
        FUZZ_CHECK(seconds >= 0 && seconds < 86400);
        FUZZ_CHECK(h <= 23);
    }
}

void CheckClockText(const std::uint8_t* data) {
    platform::LocalDateTime time;
    time.hour = data[0] % 24;
    time.minute = data[1] % 60;
    time.second = data[2] % 60;
    const std::string text = chimeplan::ClockText(time);
    char expected[16];
    std::snprintf(expected, sizeof expected, "%02d:%02d:%02d", time.hour, time.minute, time.second);
    FUZZ_CHECK(text == expected);
    const std::int32_t hhmmss = time.hour * 10000 + time.minute * 100 + time.second;
    FUZZ_CHECK(chimeplan::IsClockTime(hhmmss));
    FUZZ_CHECK(chimeplan::HhmmssToText(hhmmss) == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Each 4 bytes are one value, little-endian; the same bytes also make a clock reading.
    for (std::size_t at = 0; at + 4 <= size; at += 4) {
        std::int32_t value = 0;
        std::memcpy(&value, data + at, 4);
        Check(value);
        CheckClockText(data + at);
    }
    return 0;
}
