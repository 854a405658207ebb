// What the audio layer costs on a five-minute tone: measuring its length (the file read once, then
// every frame scanned in memory) next to merely reading the file, and decoding it whole, by the
// decoder alone and by the player on its thread. Run: build/bench/bench_audio

#include "platform/audio/mp3_decoder.h"
#include "platform/audio/mp3_player.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::audio::AudioOutput;

const std::string kLongTone = std::string(CHIMEPLAN_TONE_DIR) + "/long.mp3";
constexpr double kLongToneSeconds = 300;

// Takes everything at once, as if the device were infinitely fast.
class DiscardingOutput : public AudioOutput {
public:
    bool open(long, int) override { return true; }
    std::size_t write(const unsigned char*, std::size_t bytes) override { return bytes; }
    void drop() override {}
    void drain() override {}
    void close() override {}
};

// Audio seconds handled per second of benchmark time.
void ReportSpeed(benchmark::State& state) {
    state.counters["x_realtime"] = benchmark::Counter(
        kLongToneSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_AudioLengthSeconds(benchmark::State& state) {
    for (auto _ : state) {
        const int seconds = platform::audio::AudioLengthSeconds(kLongTone);
        if (seconds != kLongToneSeconds) state.SkipWithError("long.mp3 missing or mismeasured");
        benchmark::DoNotOptimize(seconds);
    }
}
BENCHMARK(BM_AudioLengthSeconds)->Unit(benchmark::kMillisecond);

// The floor under the length: the file's bytes read once. The length takes a little over three
// times this, most of it libmpg123 parsing every frame header (a frame-by-frame scan straight
// from the file took over twenty times).
void BM_ReadWholeFile(benchmark::State& state) {
    std::size_t size = 0;
    for (auto _ : state) {
        std::ifstream in(kLongTone, std::ios::binary | std::ios::ate);
        std::vector<char> bytes(static_cast<std::size_t>(in.tellg()));
        in.seekg(0);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(size * state.iterations()));
}
BENCHMARK(BM_ReadWholeFile)->Unit(benchmark::kMillisecond);

// The decoder as the player drives it: 20 ms pieces into an output that discards them.
void BM_DecodeWholeFile(benchmark::State& state) {
    platform::audio::Mp3Decoder decoder;
    DiscardingOutput output;
    std::vector<unsigned char> piece;
    std::size_t decoded = 0;
    for (auto _ : state) {
        if (!decoder.open(kLongTone)) {
            state.SkipWithError("long.mp3 missing");
            return;
        }
        output.open(decoder.rate(), decoder.channels());
        piece.resize(static_cast<std::size_t>(decoder.rate()) / 50 * decoder.bytesPerFrame());
        decoded = 0;
        while (const std::size_t bytes = decoder.read(piece.data(), piece.size())) {
            decoded += output.write(piece.data(), bytes);
        }
        output.drain();
        output.close();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(decoded * state.iterations()));
    ReportSpeed(state);
}
BENCHMARK(BM_DecodeWholeFile)->Unit(benchmark::kMillisecond);

// The same through the player and its thread, from play() until it reports the end.
void BM_PlayerWholeFile(benchmark::State& state) {
    platform::audio::Mp3Player player([] { return std::make_unique<DiscardingOutput>(); });
    for (auto _ : state) {
        player.play(kLongTone, 1);
        while (player.isPlaying())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ReportSpeed(state);
}
BENCHMARK(BM_PlayerWholeFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
