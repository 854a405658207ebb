// LeadingInteger and LeadingNumber against a reference written from the rules: full-width forms
// (U+FF01..U+FF5E, U+3000) folded to ASCII, leading blanks skipped, then a sign and digits; the
// number part is handed to strtod, the integer part saturates at the 32-bit limits.

#include "store/leading_number.h"
#include "tests/fuzz/fuzz_checks.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace {

std::string Fold(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
        if (i + 2 < text.size()) {
            if (at(0) == 0xE3 && at(1) == 0x80 && at(2) == 0x80) {
                out += ' ';
                i += 3;
                continue;
            }
            if (at(0) == 0xEF && at(1) == 0xBC && at(2) >= 0x81 && at(2) <= 0xBF) {
                out += static_cast<char>(0x20 + (at(2) - 0x80));
                i += 3;
                continue;
            }
            if (at(0) == 0xEF && at(1) == 0xBD && at(2) >= 0x80 && at(2) <= 0x9E) {
                out += static_cast<char>(0x60 + (at(2) - 0x80));
                i += 3;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

bool Digit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t AfterBlanks(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;
    return i;
}

std::int32_t ReferenceInteger(const std::string& s) {
    std::size_t i = AfterBlanks(s);
    int sign = 1;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) sign = s[i++] == '-' ? -1 : 1;
    __int128 value = 0;
    for (; i < s.size() && Digit(s[i]); ++i) {
        value = value * 10 + (s[i] - '0');
        if (value > (__int128{1} << 40)) value = __int128{1} << 40;  // far past either limit
    }
    value *= sign;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// The decimal prefix as text ("" when there is none).
std::string ReferencePrefix(const std::string& s) {
    std::size_t i = AfterBlanks(s);
    const std::size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && Digit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        std::size_t j = i + 1;
        while (j < s.size() && Digit(s[j]))
            ++j, ++digits;
        if (digits > 0) i = j;
    }
    if (digits == 0) return "";
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        const std::size_t exponentStart = j;
        while (j < s.size() && Digit(s[j]))
            ++j;
        if (j > exponentStart) i = j;
    }
    return s.substr(start, i - start);
}

double ReferenceNumber(const std::string& prefix) {
    if (prefix.empty()) return 0.0;
    const double value = std::strtod(prefix.c_str(), nullptr);
    if (std::isinf(value)) return std::copysign(DBL_MAX, value);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string folded = Fold(text);

    const std::int32_t integer = store::LeadingInteger(text);
    FUZZ_CHECK(integer == ReferenceInteger(folded));

    const double number = store::LeadingNumber(text);
    FUZZ_CHECK(std::isfinite(number));
    const double expected = ReferenceNumber(ReferencePrefix(folded));
    if (std::fabs(expected) < DBL_MIN) {
        // Below the normal range the value may read as the subnormal number or as zero.
        FUZZ_CHECK(number == 0.0 || number == expected);
    } else {
        FUZZ_CHECK(number == expected);
    }
    // Both read the same sign and the same digits before the point.
    if (integer != 0) FUZZ_CHECK((integer < 0) == std::signbit(number));
    return 0;
}
