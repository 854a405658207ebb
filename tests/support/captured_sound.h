#pragma once
// What a capturing output kept, heard as sound: its samples, how loud a stretch of them is, and
// whether a stream of one of the tones (mono) ends by falling to silence instead of breaking off.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace testing_support {

// Signed 16-bit little-endian samples.
inline std::vector<std::int16_t> Samples(const std::vector<unsigned char>& bytes) {
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return samples;
}

// The sum of the magnitudes of `count` samples from `from` (fewer at the end).
inline double Level(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t count) {
    double sum = 0;
    for (std::size_t i = from; i < std::min(samples.size(), from + count); ++i)
        sum += std::abs(int{samples[i]});
    return sum;
}

// The level of each quarter of the `frames` samples from `from`, against the level of as many
// samples of a steady stretch from `reference`. A tone that goes on gives about 1 in each quarter;
// one falling linearly to silence over them about 7/8, 5/8, 3/8 and 1/8, and a rise the reverse.
inline std::array<double, 4> QuarterLevels(const std::vector<std::int16_t>& samples,
                                           std::size_t from, std::size_t frames,
                                           std::size_t reference) {
    const std::size_t quarter = frames / 4;
    const double steady = Level(samples, reference, 4 * quarter) / 4;
    std::array<double, 4> levels{};
    for (std::size_t q = 0; q < 4; ++q)
        levels[q] = steady > 0 ? Level(samples, from + q * quarter, quarter) / steady : 0;
    return levels;
}

// The tone falls linearly to silence over the last `frames` samples of `bytes`, from its level
// just before them.
inline void ExpectEndsFallingToSilence(const std::vector<unsigned char>& bytes,
                                       std::size_t frames) {
    const std::vector<std::int16_t> samples = Samples(bytes);
    ASSERT_GE(samples.size(), 2 * frames);
    const std::array<double, 4> levels =
        QuarterLevels(samples, samples.size() - frames, frames, samples.size() - 2 * frames);
    const double falling[] = {0.875, 0.625, 0.375, 0.125};
    for (std::size_t q = 0; q < 4; ++q)
        EXPECT_NEAR(levels[q], falling[q], 0.1) << "quarter " << q + 1 << " of the end";
    EXPECT_LT(std::abs(int{samples.back()}), 300);
}

}  // namespace testing_support
