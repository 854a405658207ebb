// Writes a mono 16-bit 44.1 kHz WAV file holding a sine tone with 20 ms fades at both ends.
// Usage: make-tone OUT.wav HZ SECONDS [AMPLITUDE]   (of full scale; 0.5 when not given)

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <vector>

namespace {

// Writes the low byte first, since WAV fields are little-endian.
void Put16(std::ofstream& out, std::uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    out.write(b, 2);
}

// Low half then high half, so the whole 32-bit value lands little-endian.
void Put32(std::ofstream& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v & 0xffff));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: make-tone OUT.wav HZ SECONDS [AMPLITUDE]\n");
        return 2;
    }
    const double hz = std::atof(argv[2]);
    const double seconds = std::atof(argv[3]);
    const double amplitude = argc == 5 ? std::atof(argv[4]) : 0.5;
    constexpr std::uint32_t kRate = 44100;
    // Truncates toward zero, e.g. 2.5 seconds gives 110250 samples; fade is 882 samples (20 ms).
    const auto samples = static_cast<std::uint32_t>(seconds * kRate);
    const auto fade = static_cast<std::uint32_t>(0.02 * kRate);

    std::ofstream out(argv[1], std::ios::binary);
    if (!out) return 1;
    const std::uint32_t dataBytes = samples * 2;
    out.write("RIFF", 4);
    // The RIFF size counts everything after this field: 4 bytes of "WAVE", 24 of the fmt chunk and
    // 8 of the data header, hence 36 plus the samples.
    Put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, kRate);
    Put32(out, kRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, dataBytes);
    for (std::uint32_t i = 0; i < samples; ++i) {
        double gain = amplitude;
        // Linear ramps in and out; a tone shorter than two fades gets both on its middle samples.
        if (i < fade) gain *= double(i) / fade;
        if (samples - i < fade) gain *= double(samples - i) / fade;
        const double v = gain * std::sin(2 * std::numbers::pi * hz * i / kRate);
        // Going through int16 first stores negative samples as their two's-complement bit pattern.
        Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v * 32767)));
    }
    // A failed write leaves the stream bad, giving exit code 1.
    return out ? 0 : 1;
}
