// Reads a recording (signed 16-bit little-endian mono) and prints the number of samples on the
// first line, then the index of every sample that begins a sound: the first louder than the
// threshold after at least `gap` seconds without one.
// Usage: sound-onsets FILE RATE [THRESHOLD] [GAP_SECONDS]

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: sound-onsets FILE RATE [THRESHOLD] [GAP_SECONDS]\n");
        return 2;
    }
    const long long rate = std::atoll(argv[2]);
    const int threshold = argc > 3 ? std::atoi(argv[3]) : 1000;
    const double gapSeconds = argc > 4 ? std::atof(argv[4]) : 0.5;
    const auto gap = static_cast<long long>(gapSeconds * static_cast<double>(rate));
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) return 1;
    long long count = 0;
    long long lastLoud = -1;
    std::string onsets;
    unsigned char pair[2];
    while (in.read(reinterpret_cast<char*>(pair), 2)) {
        const auto sample = static_cast<std::int16_t>(pair[0] | (pair[1] << 8));
        if (std::abs(int{sample}) > threshold) {
            if (lastLoud < 0 || count - lastLoud > gap) onsets += std::to_string(count) + "\n";
            lastLoud = count;
        }
        ++count;
    }
    std::printf("%lld\n%s", count, onsets.c_str());
    return 0;
}
