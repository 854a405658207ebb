#include "store/leading_number.h"

#include "platform/gbk.h"

#include <charconv>
#include <cstddef>
#include <limits>
#include <string>
#include <system_error>

namespace store {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Position of the first character after the leading blanks.
std::size_t SkipBlanks(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    return i;
}

}  // namespace

std::int32_t LeadingInteger(std::string_view text) {
    const std::string folded = platform::FoldFullWidth(text);
    std::size_t i = SkipBlanks(folded);

    bool negative = false;
    if (i < folded.size() && (folded[i] == '+' || folded[i] == '-')) {
        negative = folded[i] == '-';
        ++i;
    }

    // Accumulate towards the limit of the sign's side; once past it, stay there.
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMinMagnitude =
        -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min());
    const std::int64_t limit = negative ? kMinMagnitude : kMax;
    std::int64_t magnitude = 0;
    for (; i < folded.size() && IsDigit(folded[i]); ++i) {
        if (magnitude < limit) magnitude = magnitude * 10 + (folded[i] - '0');
    }
    if (magnitude > limit) magnitude = limit;
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

double LeadingNumber(std::string_view text) {
    const std::string folded = platform::FoldFullWidth(text);
    const std::size_t start = SkipBlanks(folded);
    std::size_t i = start;
    const auto digitsFrom = [&](std::size_t from) {
        std::size_t end = from;
        while (end < folded.size() && IsDigit(folded[end]))
            ++end;
        return end;
    };

    bool negative = false;
    if (i < folded.size() && (folded[i] == '+' || folded[i] == '-')) {
        negative = folded[i] == '-';
        ++i;
    }
    const std::size_t mantissaStart = i;

    const std::size_t integerEnd = digitsFrom(i);
    const std::size_t integerDigits = integerEnd - i;
    i = integerEnd;

    std::size_t fractionDigits = 0;
    std::size_t fractionStart = i;
    if (i < folded.size() && folded[i] == '.') {
        fractionStart = i + 1;
        const std::size_t fractionEnd = digitsFrom(fractionStart);
        fractionDigits = fractionEnd - fractionStart;
        // A lone "." without a digit on either side is no number.
        if (integerDigits + fractionDigits > 0) i = fractionEnd;
    }
    if (integerDigits + fractionDigits == 0) return 0.0;

    // The exponent counts only with at least one digit: "1e" and "1e+" read as 1.
    long long exponent = 0;
    if (i < folded.size() && (folded[i] == 'e' || folded[i] == 'E')) {
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < folded.size() && (folded[j] == '+' || folded[j] == '-')) {
            negativeExponent = folded[j] == '-';
            ++j;
        }
        const std::size_t exponentEnd = digitsFrom(j);
        if (exponentEnd > j) {
            for (std::size_t k = j; k < exponentEnd; ++k) {
                if (exponent < 100000) exponent = exponent * 10 + (folded[k] - '0');
            }
            if (negativeExponent) exponent = -exponent;
            i = exponentEnd;
        }
    }

    // from_chars takes no '+' sign: parse the unsigned part and apply the sign afterwards.
    double value = 0.0;
    const char* first = folded.data() + mantissaStart;
    const char* last = folded.data() + i;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Decide between too large and too small from the decimal magnitude of the number: the
        // position of its first significant digit relative to the decimal point, plus exponent.
        long long position = 0;
        std::size_t k = mantissaStart;
        while (k < integerEnd && folded[k] == '0')
            ++k;
        if (k < integerEnd) {
            position = static_cast<long long>(integerEnd - k);
        } else {
            std::size_t f = fractionStart;
            while (f < fractionStart + fractionDigits && folded[f] == '0')
                ++f;
            position = -static_cast<long long>(f - fractionStart);
        }
        value = position + exponent > 0 ? std::numeric_limits<double>::max() : 0.0;
    } else if (result.ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

}  // namespace store
