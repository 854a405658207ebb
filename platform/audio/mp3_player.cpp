#include "platform/audio/mp3_player.h"

#include "platform/audio/mp3_decoder.h"
#include "platform/audio/output_stream.h"
#include "platform/audio/playback_generations.h"
#include "platform/audio/shaped_output.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace platform::audio {

namespace {

// How long stop() waits for the sound to be cut before it returns anyway (a device that hangs
// must not hang the caller; the cut still happens when the device lets go).
constexpr auto kStopWait = std::chrono::milliseconds(200);

}  // namespace

// One thread, alive as long as the player, plays one request at a time; every play() and stop()
// starts a new generation (see PlaybackGenerations).
class Mp3Player::Worker {
public:
    explicit Worker(AudioOutputFactory output)
        : output_(std::move(output)), thread_([this] { run(); }) {}

    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
            generations_.next();
            pending_.reset();
        }
        wake_.notify_all();
        thread_.join();
    }

    void play(const std::string& path, int count, const PlayOptions& options) {
        {
            std::lock_guard lock(mutex_);
            const std::uint64_t generation = generations_.next();
            report_ = {};
            askedAt_ = std::chrono::steady_clock::now();
            if (count == 0) {
                pending_.reset();
                playing_ = false;
            } else {
                pending_ = Request{path, count, options, generation};
                playing_ = true;
            }
        }
        wake_.notify_all();
    }

    void stop() {
        std::uint64_t generation = 0;
        {
            std::lock_guard lock(mutex_);
            if (!playing_) return;
            generation = generations_.next();
            pending_.reset();
            playing_ = false;
        }
        wake_.notify_all();
        generations_.waitForCut(generation, kStopWait);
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
        PlayOptions options;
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
            if (generations_.isCurrent(request.generation)) playing_ = false;
        }
    }

    // Notes in the request's report, unless a newer request has replaced it.
    template <typename Change>
    void noteReport(std::uint64_t generation, Change change) {
        std::lock_guard lock(mutex_);
        if (!generations_.isCurrent(generation)) return;
        change(report_, std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - askedAt_)
                            .count());
    }

    void noteFailure(std::uint64_t generation, PlaybackReport::Failure failure) {
        noteReport(generation, [failure](PlaybackReport& r, long long) { r.failure = failure; });
    }

    // kFailed: the output could not be opened or stopped taking sound.
    enum class Outcome { kPlayed, kStopped, kUndecodable, kFailed };

    static Outcome outcomeOf(OutputStream::Result result) {
        switch (result) {
            case OutputStream::Result::kWritten:
                return Outcome::kPlayed;
            case OutputStream::Result::kStopped:
                return Outcome::kStopped;
            case OutputStream::Result::kFailed:
                break;
        }
        return Outcome::kFailed;
    }

    static OutputStream::Result resultOf(Outcome outcome) {
        switch (outcome) {
            case Outcome::kPlayed:
                return OutputStream::Result::kWritten;
            case Outcome::kStopped:
                return OutputStream::Result::kStopped;
            case Outcome::kUndecodable:
            case Outcome::kFailed:
                break;
        }
        return OutputStream::Result::kFailed;
    }

    // Plays the file request.count times back to back into one output stream, shaped by the
    // request's envelope.
    void playback(const Request& request) {
        Mp3Decoder decoder;
        ShapedOutput output(decoder, output_, generations_, request.generation, request.options);
        Outcome outcome = Outcome::kPlayed;

        for (int round = 0; request.count < 0 || round < request.count; ++round) {
            if (!decoder.open(request.path)) {
                if (round == 0) outcome = Outcome::kUndecodable;
                break;
            }
            std::size_t roundBytes = 0;
            while (outcome == Outcome::kPlayed && !output.ended()) {
                if (!generations_.isCurrent(request.generation)) {
                    outcome = Outcome::kStopped;
                    break;
                }
                const std::size_t bytes = output.decode();
                if (bytes == 0) break;  // the end of this round
                outcome = outcomeOf(output.prepare());
                if (outcome != Outcome::kPlayed) break;
                outcome = outcomeOf(output.write());
                if (round == 0 && roundBytes == 0 && outcome == Outcome::kPlayed)
                    noteReport(request.generation,
                               [](PlaybackReport& r, long long ms) { r.soundAfterMs = ms; });
                roundBytes += bytes;
            }
            // A file that gives no sound at all must not spin a loop that repeats it forever.
            if (outcome == Outcome::kPlayed && roundBytes == 0 && round == 0)
                outcome = Outcome::kUndecodable;
            if (outcome != Outcome::kPlayed || roundBytes == 0 || output.ended()) break;
        }
        output.finish(resultOf(outcome));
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

    AudioOutputFactory output_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;  // a request or the end of the player
    std::optional<Request> pending_;
    PlaybackGenerations generations_;
    bool playing_ = false;
    bool quit_ = false;
    PlaybackReport report_;                            // of the latest request
    std::chrono::steady_clock::time_point askedAt_{};  // when the latest request was made
    std::thread thread_;  // last, so that it starts with everything above in place
};

Mp3Player::Mp3Player(AudioOutputFactory output)
    : worker_(std::make_unique<Worker>(std::move(output))) {}

Mp3Player::~Mp3Player() = default;

void Mp3Player::play(const std::string& path, int count, const PlayOptions& options) {
    worker_->play(path, count, options);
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
