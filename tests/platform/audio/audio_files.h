#pragma once
// The MP3 tones the build encodes with lame, and files that are not playable MP3, for the tests
// of the length measure and the player.

#include "tests/support/temp_run_directory.h"
#include "tests/support/tones.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace audio_testing {

using testing_support::FileBytes;
using testing_support::kToneRate;
using testing_support::TonePath;

// A tone of the build: the sine's frequency and its whole length, as tools/CMakeLists.txt
// makes it (mono, 44100 Hz).
struct Tone {
    const char* name;
    int hz;
    int seconds;
};

inline const std::vector<Tone>& Tones() {
    static const std::vector<Tone> tones = {
        {"bell", 880, 3},  {"class", 660, 4}, {"break", 523, 5},
        {"rain1", 392, 6}, {"rain2", 440, 2}, {"long", 440, 300},
    };
    return tones;
}

// A 16-bit mono PCM WAV file of one second of a square wave: sound, but not MP3.
inline std::string WavBytes() {
    std::string bytes;
    auto put = [&](std::uint32_t v, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    const std::uint32_t samples = kToneRate;
    bytes += "RIFF";
    put(36 + samples * 2, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(kToneRate, 4);
    put(kToneRate * 2, 4);
    put(2, 2);
    put(16, 2);
    bytes += "data";
    put(samples * 2, 4);
    for (std::uint32_t i = 0; i < samples; ++i)
        put((i / 50) % 2 ? 0x4000 : 0xc000, 2);
    return bytes;
}

inline std::string RandomBytes(std::size_t size) {
    std::mt19937 random(20261216);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xff);
    return bytes;
}

// Files that hold no playable MP3, each written into `dir`; "missing" is not written at all.
struct UnplayableFile {
    std::string label;
    std::string path;
};

inline std::vector<UnplayableFile> WriteUnplayableFiles(
    const testing_support::TempRunDirectory& dir) {
    const std::vector<std::pair<std::string, std::string>> contents = {
        {"empty.mp3", ""},
        {"text.mp3", std::string(2000, 'x') + "\nnot an mp3 at all\n"},
        {"tone.wav", WavBytes()},
        {"noise.mp3", RandomBytes(20000)},
        // The tag and the start of the first frame of a real file, cut before any audio.
        {"cut.mp3", FileBytes(TonePath("bell")).substr(0, 200)},
    };
    std::vector<UnplayableFile> files;
    for (const auto& [name, bytes] : contents) {
        dir.writeFile("ls/music/" + name, bytes);
        files.push_back({name, (dir / ("ls/music/" + name)).string()});
    }
    files.push_back({"missing", (dir / "ls/music/missing.mp3").string()});
    files.push_back({"a folder", (dir / "ls/music").string()});
    return files;
}

}  // namespace audio_testing
