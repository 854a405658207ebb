// Reads a recording (signed 16-bit little-endian mono) and prints, separated by blanks, the
// number of samples, the index of the first and of the last sample louder than the threshold
// (-1 -1 when none is). Usage: sound-span FILE [THRESHOLD]

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: sound-span FILE [THRESHOLD]\n");
        return 2;
    }
    const int threshold = argc > 2 ? std::atoi(argv[2]) : 1000;
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) return 1;
    long long count = 0, first = -1, last = -1;
    unsigned char pair[2];
    while (in.read(reinterpret_cast<char*>(pair), 2)) {
        const auto sample = static_cast<std::int16_t>(pair[0] | (pair[1] << 8));
        if (std::abs(int{sample}) > threshold) {
            if (first < 0) first = count;
            last = count;
        }
        ++count;
    }
    std::printf("%lld %lld %lld\n", count, first, last);
    return 0;
}
