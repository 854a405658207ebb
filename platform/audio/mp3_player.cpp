#include "platform/audio/mp3_player.h"

#include "platform/audio/mp3_decoder.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace platform::audio {

namespace {

// Audio goes to the output in pieces this long; a stop or a new play() is noticed between two
// of them, so this is how late a stop can be at most (plus the device's own small buffer).
constexpr int kPieceMs = 20;

// How long stop() waits for the sound to be cut before it returns anyway (a device that hangs
// must not hang the caller; the cut still happens when the device lets go).
constexpr auto kStopWait = std::chrono::milliseconds(200);

}  // namespace

// One thread, alive as long as the player, plays one request at a time. Every play() and stop()
// starts a new generation; the thread checks between pieces whether its request's generation is
// still the current one and drops the sound when it is not.
class Mp3Player::Worker {
public:
    explicit Worker(AudioOutputFactory output)
        : output_(std::move(output)), thread_([this] { run(); }) {}

    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
            ++generation_;
            pending_.reset();
        }
        wake_.notify_all();
        thread_.join();
    }

    void play(const std::string& path, int count) {
        {
            std::lock_guard lock(mutex_);
            const std::uint64_t generation = ++generation_;
            report_ = {};
            askedAt_ = std::chrono::steady_clock::now();
            if (count == 0) {
                pending_.reset();
                playing_ = false;
            } else {
                pending_ = Request{path, count, generation};
                playing_ = true;
            }
        }
        wake_.notify_all();
    }

    void stop() {
        std::unique_lock lock(mutex_);
        if (!playing_) return;
        const std::uint64_t generation = ++generation_;
        pending_.reset();
        playing_ = false;
        wake_.notify_all();
        cut_.wait_for(lock, kStopWait, [&] {
            return soundingGeneration_ == 0 || soundingGeneration_ >= generation;
        });
    }

    bool isPlaying() const {
        std::lock_guard lock(mutex_);
        return playing_;
    }

    PlaybackReport report() const {
        std::lock_guard lock(mutex_);
        return report_;
    }

private:
    struct Request {
        std::string path;
        int count = 0;  // negative: until stopped
        std::uint64_t generation = 0;
    };

    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return quit_ || pending_.has_value(); });
            if (quit_) return;
            Request request = std::move(*pending_);
            pending_.reset();
            lock.unlock();
            playback(request);
            lock.lock();
            if (generation_ == request.generation) playing_ = false;
        }
    }

    bool current(std::uint64_t generation) const { return generation_.load() == generation; }

    // Marks the request's sound as going to an output, unless it was already stopped.
    bool startSounding(std::uint64_t generation) {
        std::lock_guard lock(mutex_);
        if (!current(generation)) return false;
        soundingGeneration_ = generation;
        return true;
    }

    // Notes in the request's report, unless a newer request has replaced it.
    template <typename Change>
    void noteReport(std::uint64_t generation, Change change) {
        std::lock_guard lock(mutex_);
        if (!current(generation)) return;
        change(report_, std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - askedAt_)
                            .count());
    }

    void noteFailure(std::uint64_t generation, PlaybackReport::Failure failure) {
        noteReport(generation, [failure](PlaybackReport& r, long long) { r.failure = failure; });
    }

    void endSounding() {
        {
            std::lock_guard lock(mutex_);
            soundingGeneration_ = 0;
        }
        cut_.notify_all();
    }

    // kFailed: the output could not be opened or stopped taking sound.
    enum class Outcome { kPlayed, kStopped, kUndecodable, kFailed };

    // Plays the file request.count times back to back into one output stream. The output is
    // opened at the first decoded samples and again only when the format changes.
    void playback(const Request& request) {
        Mp3Decoder decoder;
        std::unique_ptr<AudioOutput> output;
        long outputRate = 0;
        int outputChannels = 0;
        std::vector<unsigned char> piece;
        Outcome outcome = Outcome::kPlayed;

        // Lets the sound play out, or cuts it, and lets go of the device.
        auto finish = [&](bool cut) {
            if (!output) return;
            if (cut) {
                output->drop();
            } else {
                output->drain();
            }
            endSounding();
            output->close();
            output.reset();
        };

        for (int round = 0; request.count < 0 || round < request.count; ++round) {
            if (!decoder.open(request.path)) {
                if (round == 0) outcome = Outcome::kUndecodable;
                break;
            }
            std::size_t roundBytes = 0;
            while (outcome == Outcome::kPlayed) {
                if (!current(request.generation)) {
                    outcome = Outcome::kStopped;
                    break;
                }
                piece.resize(static_cast<std::size_t>(decoder.rate()) * kPieceMs / 1000 *
                             decoder.bytesPerFrame());
                const std::size_t bytes = decoder.read(piece.data(), piece.size());
                if (bytes == 0) break;  // the end of this round
                if (!output || decoder.rate() != outputRate ||
                    decoder.channels() != outputChannels) {
                    finish(false);
                    if (!startSounding(request.generation)) {
                        outcome = Outcome::kStopped;
                        break;
                    }
                    output = output_();
                    if (!output || !output->open(decoder.rate(), decoder.channels())) {
                        output.reset();  // no device: silence
                        endSounding();
                        outcome = Outcome::kFailed;
                        break;
                    }
                    outputRate = decoder.rate();
                    outputChannels = decoder.channels();
                }
                outcome = writeAll(*output, piece.data(), bytes, request.generation);
                if (round == 0 && roundBytes == 0 && outcome == Outcome::kPlayed)
                    noteReport(request.generation,
                               [](PlaybackReport& r, long long ms) { r.soundAfterMs = ms; });
                roundBytes += bytes;
            }
            // A file that gives no sound at all must not spin a loop that repeats it forever.
            if (outcome == Outcome::kPlayed && roundBytes == 0 && round == 0)
                outcome = Outcome::kUndecodable;
            if (outcome != Outcome::kPlayed || roundBytes == 0) break;
        }
        finish(outcome != Outcome::kPlayed);
        switch (outcome) {
            case Outcome::kPlayed:
                noteReport(request.generation,
                           [](PlaybackReport& r, long long ms) { r.endedAfterMs = ms; });
                break;
            case Outcome::kUndecodable:
                noteFailure(request.generation, PlaybackReport::Failure::kUndecodable);
                break;
            case Outcome::kFailed:
                noteFailure(request.generation, PlaybackReport::Failure::kNoOutput);
                break;
            case Outcome::kStopped:
                break;
        }
    }

    // Writes the bytes in as many calls as the output needs, unless the playback is stopped
    // meanwhile or the output takes nothing (a device error).
    Outcome writeAll(AudioOutput& output, const unsigned char* data, std::size_t bytes,
                     std::uint64_t generation) {
        while (bytes > 0) {
            if (!current(generation)) return Outcome::kStopped;
            const std::size_t taken = output.write(data, bytes);
            if (taken == 0 || taken > bytes) return Outcome::kFailed;
            data += taken;
            bytes -= taken;
        }
        return Outcome::kPlayed;
    }

    AudioOutputFactory output_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;  // a request or the end of the player
    std::condition_variable cut_;   // the sound of a stopped playback is gone
    std::optional<Request> pending_;
    std::atomic<std::uint64_t> generation_{0};
    std::uint64_t soundingGeneration_ = 0;  // the request now writing to an output; 0 for none
    bool playing_ = false;
    bool quit_ = false;
    PlaybackReport report_;                            // of the latest request
    std::chrono::steady_clock::time_point askedAt_{};  // when the latest request was made
    std::thread thread_;  // last, so that it starts with everything above in place
};

Mp3Player::Mp3Player(AudioOutputFactory output)
    : worker_(std::make_unique<Worker>(std::move(output))) {}

Mp3Player::~Mp3Player() = default;

void Mp3Player::play(const std::string& path, int count) {
    worker_->play(path, count);
}

void Mp3Player::stop() {
    worker_->stop();
}

bool Mp3Player::isPlaying() const {
    return worker_->isPlaying();
}

PlaybackReport Mp3Player::report() const {
    return worker_->report();
}

}  // namespace platform::audio
