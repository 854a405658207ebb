#pragma once
// The MP3 tones the build encodes with lame (tools/CMakeLists.txt) for the tests of both
// players: mono, 16 bit, 44100 Hz once decoded. A test program that uses them is declared with
// NEEDS tones (tests/CMakeLists.txt), which makes them first and tells their folder.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testing_support {

inline constexpr long kToneRate = 44100;

inline std::string TonePath(const std::string& name) {
    return std::string(CHIMEPLAN_TONE_DIR) + "/" + name + ".mp3";
}

// Bytes of a whole tone as the capturing output keeps it.
inline std::size_t ToneBytes(int seconds) {
    return static_cast<std::size_t>(seconds) * kToneRate * 2;
}

// The whole file; empty when it cannot be read.
inline std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace testing_support
