// quickcue's seek: the time from ClipPlayer::play at a percentage of a five-minute clip (what a
// slider move does) to the first bytes of sound from there reaching the output. The output here
// only notes the moment of its first write, so the figure is the player's own share; a sound
// server adds its buffer on top. Run: build/bench/bench_seek

#include "platform/audio/clip_player.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
const std::string kLongTone = std::string(CHIMEPLAN_TONE_DIR) + "/long.mp3";

// Shared between the benchmark and the outputs the player makes: the time of the first write.
struct FirstBytes {
    std::mutex mutex;
    std::condition_variable arrived;
    bool seen = false;
    Clock::time_point at;
};

class NotingOutput : public platform::audio::AudioOutput {
public:
    explicit NotingOutput(std::shared_ptr<FirstBytes> first) : first_(std::move(first)) {}
    bool open(long, int) override { return true; }
    std::size_t write(const unsigned char*, std::size_t bytes) override {
        {
            std::lock_guard lock(first_->mutex);
            if (!first_->seen) {
                first_->seen = true;
                first_->at = Clock::now();
            }
        }
        first_->arrived.notify_all();
        // Take the sound at about real time, as a device would, without holding up a stop.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return bytes;
    }
    void drop() override {}
    void drain() override {}
    void close() override {}

private:
    std::shared_ptr<FirstBytes> first_;
};

void BM_SeekToFirstSound(benchmark::State& state) {
    auto first = std::make_shared<FirstBytes>();
    platform::audio::ClipPlayer player([first] { return std::make_unique<NotingOutput>(first); });
    const int percent = static_cast<int>(state.range(0));
    for (auto _ : state) {
        {
            std::lock_guard lock(first->mutex);
            first->seen = false;
        }
        const auto start = Clock::now();
        player.play(kLongTone, percent, nullptr, {});
        std::unique_lock lock(first->mutex);
        if (!first->arrived.wait_for(lock, std::chrono::seconds(5), [&] { return first->seen; })) {
            state.SkipWithError("no sound: long.mp3 missing?");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(first->at - start).count());
        lock.unlock();
        player.stop();
    }
}
BENCHMARK(BM_SeekToFirstSound)
    ->Arg(0)
    ->Arg(50)
    ->Arg(90)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // the player's home thread has an event loop object
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
