#include "platform/audio/clip_player.h"

#include "platform/audio/mp3_decoder.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <algorithm>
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

// Audio goes to the output in pieces this long; pause, stop and a new play() are noticed between
// two of them.
constexpr int kPieceMs = 20;

// How long pause() and stop() wait for the sound to be held or cut before they return anyway (a
// device that hangs must not hang the window).
constexpr auto kHoldWait = std::chrono::milliseconds(200);

}  // namespace

// One thread, alive as long as the player, plays one request at a time. Every play() and stop()
// starts a new generation; the thread checks between pieces whether its request is still the
// current one and drops the sound when it is not. The same number decides on the home thread
// whether a report still belongs to the loaded clip.
class ClipPlayer::Worker {
public:
    explicit Worker(AudioOutputFactory output)
        : output_(std::move(output)),
          relay_(std::make_unique<QObject>()),
          thread_([this] { run(); }) {}

    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
            ++generation_;
            pending_.reset();
        }
        wake_.notify_all();
        thread_.join();
        // Reports still queued for the relay go with it.
        relay_.reset();
    }

    void play(const std::string& path, int startPercent, QObject* target, ProgressReport report) {
        std::shared_ptr<const Feedback> feedback;
        if (target && report) feedback = std::make_shared<Feedback>(Feedback{target, report});
        {
            std::lock_guard lock(mutex_);
            const std::uint64_t generation = ++generation_;
            pending_ =
                Request{path, std::clamp(startPercent, 0, 100), std::move(feedback), generation};
            loaded_ = true;
            paused_ = false;
            ended_ = false;
        }
        wake_.notify_all();
    }

    void pause() {
        std::unique_lock lock(mutex_);
        if (!loaded_ || paused_) return;
        paused_ = true;
        held_.wait_for(lock, kHoldWait, [&] { return holding_ || busyGeneration_ != generation_; });
    }

    void resume() {
        {
            std::lock_guard lock(mutex_);
            if (!loaded_) return;
            paused_ = false;
        }
        wake_.notify_all();
    }

    void stop() {
        std::unique_lock lock(mutex_);
        if (!loaded_) return;
        const std::uint64_t generation = ++generation_;
        pending_.reset();
        loaded_ = false;
        paused_ = false;
        ended_ = true;
        wake_.notify_all();
        held_.wait_for(lock, kHoldWait, [&] {
            return soundingGeneration_ == 0 || soundingGeneration_ >= generation;
        });
    }

    bool hasClip() const {
        std::lock_guard lock(mutex_);
        return loaded_;
    }

    bool isPlaying() const {
        std::lock_guard lock(mutex_);
        return loaded_ && !paused_ && !ended_;
    }

    bool isPaused() const {
        std::lock_guard lock(mutex_);
        return loaded_ && paused_;
    }

private:
    struct Feedback {
        QPointer<QObject> target;  // read on the home thread only
        ProgressReport report;
    };

    struct Request {
        std::string path;
        int startPercent = 0;
        std::shared_ptr<const Feedback> feedback;
        std::uint64_t generation = 0;
    };

    enum class Outcome { kPlayed, kStopped, kFailed };

    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return quit_ || pending_.has_value(); });
            if (quit_) return;
            Request request = std::move(*pending_);
            pending_.reset();
            busyGeneration_ = request.generation;
            lock.unlock();
            playback(request);
            lock.lock();
            busyGeneration_ = 0;
            if (generation_ == request.generation) ended_ = true;
            held_.notify_all();
        }
    }

    bool current(std::uint64_t generation) const { return generation_.load() == generation; }

    // Hands a report to the home thread, where it is dropped unless its clip is still loaded and
    // its target still there.
    void send(const Request& request, int percent) {
        if (!request.feedback) return;
        QMetaObject::invokeMethod(
            relay_.get(),
            [this, feedback = request.feedback, generation = request.generation, percent] {
                if (current(generation) && feedback->target) feedback->report(percent);
            },
            Qt::QueuedConnection);
    }

    // Waits while the clip is paused; false once the request is no longer the current one.
    bool holdWhilePaused(std::uint64_t generation) {
        std::unique_lock lock(mutex_);
        while (paused_ && current(generation)) {
            holding_ = true;
            held_.notify_all();
            wake_.wait(lock);
        }
        holding_ = false;
        return current(generation);
    }

    // Marks the request's sound as going to an output, unless it was already stopped.
    bool startSounding(std::uint64_t generation) {
        std::lock_guard lock(mutex_);
        if (!current(generation)) return false;
        soundingGeneration_ = generation;
        return true;
    }

    void endSounding() {
        {
            std::lock_guard lock(mutex_);
            soundingGeneration_ = 0;
        }
        held_.notify_all();
    }

    void playback(const Request& request) {
        Mp3Decoder decoder;
        if (!decoder.open(request.path)) return;
        decoder.seekPercent(request.startPercent);
        const int startReport = decoder.percentDone();

        std::unique_ptr<AudioOutput> output;
        long outputRate = 0;
        int outputChannels = 0;
        std::vector<unsigned char> piece;
        Outcome outcome = Outcome::kPlayed;
        bool played = false;
        int lastSent = -1;
        auto report = [&](int percent) {
            if (percent == lastSent) return;
            lastSent = percent;
            send(request, percent);
        };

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

        for (;;) {
            if (!holdWhilePaused(request.generation)) {
                outcome = Outcome::kStopped;
                break;
            }
            piece.resize(static_cast<std::size_t>(decoder.rate()) * kPieceMs / 1000 *
                         decoder.bytesPerFrame());
            const std::size_t bytes = decoder.read(piece.data(), piece.size());
            if (bytes == 0) break;  // the end of the clip
            if (!output || decoder.rate() != outputRate || decoder.channels() != outputChannels) {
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
            if (!played) {
                played = true;
                report(startReport);
            }
            outcome = writeAll(*output, piece.data(), bytes, request.generation);
            if (outcome != Outcome::kPlayed) break;
            report(decoder.percentDone());
        }
        finish(outcome != Outcome::kPlayed);
        if (outcome == Outcome::kPlayed && played) report(100);
    }

    // Writes the bytes in as many calls as the output needs, unless the clip is stopped meanwhile
    // or the output takes nothing (a device error).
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
    std::unique_ptr<QObject> relay_;  // lives on the home thread; runs the reports there
    mutable std::mutex mutex_;
    std::condition_variable wake_;  // a request, a resume, or the end of the player
    std::condition_variable held_;  // the sound was held or cut, or a request has ended
    std::optional<Request> pending_;
    std::atomic<std::uint64_t> generation_{0};
    std::uint64_t busyGeneration_ = 0;      // the request the thread is running; 0 for none
    std::uint64_t soundingGeneration_ = 0;  // the request now writing to an output; 0 for none
    bool loaded_ = false;
    bool paused_ = false;
    bool ended_ = false;
    bool holding_ = false;  // the thread waits in a pause
    bool quit_ = false;
    std::thread thread_;  // last, so that it starts with everything above in place
};

ClipPlayer::ClipPlayer(AudioOutputFactory output)
    : worker_(std::make_unique<Worker>(std::move(output))) {}

ClipPlayer::~ClipPlayer() = default;

void ClipPlayer::play(const std::string& path, int startPercent, QObject* target,
                      ProgressReport report) {
    worker_->play(path, startPercent, target, std::move(report));
}

void ClipPlayer::pause() {
    worker_->pause();
}

void ClipPlayer::resume() {
    worker_->resume();
}

void ClipPlayer::stop() {
    worker_->stop();
}

bool ClipPlayer::hasClip() const {
    return worker_->hasClip();
}

bool ClipPlayer::isPlaying() const {
    return worker_->isPlaying();
}

bool ClipPlayer::isPaused() const {
    return worker_->isPaused();
}

}  // namespace platform::audio
