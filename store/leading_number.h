#pragma once
// How the programs read numbers out of texts: every count, flag and length column, the clock
// label and the countdown text.

#include <cstdint>
#include <string_view>

namespace store {

// Full-width digits, signs and blanks made single-byte, leading blanks skipped, then an optional
// sign and the decimal digits up to the first other character. No digits give 0. A value beyond
// the 32-bit range gives the nearest 32-bit value.
std::int32_t LeadingInteger(std::string_view text);

// The same folding and blanks, then the longest prefix that forms a decimal number: optional
// sign, digits, optional fraction, optional exponent (counted only with a digit: "1e" is 1).
// No such prefix gives 0. A value beyond the range of double gives the largest finite value of
// its sign; one too small to hold gives 0.
double LeadingNumber(std::string_view text);

}  // namespace store
