/*
 * Checks two functions that read the number at the start of a text. They skip leading whitespace,
 * including the ideographic space, and accept full-width digits and signs. LeadingInteger takes at
 * most one sign, which must touch the digits, and clamps to the 32-bit range. LeadingNumber reads
 * the longest decimal prefix with an optional exponent, and clamps to the largest double. Neither
 * reads hexadecimal, inf or nan, and both give 0 when no digits lead.
 */
#include "store/leading_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// These are the bounds that out-of-range texts clamp to: "2147483648" gives kMax, and
// "-2147483649" gives kMin.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(LeadingInteger, ReadsTheLeadingSignedDigits) {
    struct Case {
        std::string text;
        std::int32_t expected;
    };
    // Reading stops at the first character that cannot continue the number, so "1 2" gives 1 and
    // "0abc" gives 0.
    const std::vector<Case> cases = {
        {"215秒", 215},
        {"", 0},
        {"abc", 0},
        {"  -12x", -12},
        {"+7", 7},
        {"1", 1},
        {"-1", -1},
        {"0abc", 0},
        {"1 2", 1},
        {"- 5", 0},  // the sign must touch the digits
        {"+-5", 0},
        {"\t\r\n\v\f9", 9},
        {"１２３", 123},       // full-width digits
        {"－５", -5},          // full-width minus
        {"＋３", 3},           // full-width plus
        {"\u3000４２分", 42},  // ideographic space before the number
        {"2147483647", kMax},
        {"2147483648", kMax},
        {"99999999999999999999999", kMax},
        {"-2147483648", kMin},
        {"-2147483649", kMin},
        {"-99999999999999999999999", kMin},
    };
    // The text is streamed with each failure so the failing case can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(store::LeadingInteger(c.text), c.expected) << c.text;
}

TEST(LeadingNumber, ReadsTheLongestDecimalPrefix) {
    constexpr double kHuge = std::numeric_limits<double>::max();
    struct Case {
        std::string text;
        double expected;
    };
    // An exponent marker with no digits after it is dropped, so "1e" and "1e+" give 1. The value
    // is judged as a whole: "0.001e310" gives 1e307 and is not clamped, while "1e-400" and
    // "0.00001e-320" fall to 0.
    const std::vector<Case> cases = {
        {"1.5e3x", 1500.0},
        {"-1天23小时", -1.0},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"2E-2", 0.02},
        {"+2.5e+1", 25.0},
        {".5", 0.5},
        {"-.5", -0.5},
        {"5.", 5.0},
        {".", 0.0},
        {"-.", 0.0},
        {"e5", 0.0},
        {"1.2.3", 1.2},
        {"-0.0000002", -0.0000002},
        {"  \t12.25秒", 12.25},
        {"１.５", 1.5},
        {"－２", -2.0},
        {"0x10", 0.0},  // no hexadecimal
        {"inf", 0.0},
        {"nan", 0.0},
        {"1e400", kHuge},
        {"-1e400", -kHuge},
        {"1e99999999999999999999", kHuge},
        {"1e-400", 0.0},
        {"0.00001e-320", 0.0},
        {"0.001e310", 1e307},
    };
    // EXPECT_DOUBLE_EQ allows a few units in the last place, so 0.02 and -0.0000002 need not come
    // out exact.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(store::LeadingNumber(c.text), c.expected) << c.text;
}

}  // namespace
