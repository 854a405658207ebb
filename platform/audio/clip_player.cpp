#include "platform/audio/clip_player.h"

#include "platform/audio/mp3_decoder.h"
#include "platform/audio/output_stream.h"
#include "platform/audio/playback_generations.h"
#include "platform/audio/shaped_output.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace platform::audio {

namespace {

// How long pause() and stop() wait for the sound to be held or cut before they return anyway (a
// device that hangs must not hang the window).
constexpr auto kHoldWait = std::chrono::milliseconds(200);

}  // namespace

// One thread, alive as long as the player, plays one request at a time; every play() and stop()
// starts a new generation (see PlaybackGenerations). Pause is noticed between two pieces of audio,
// like a stop. The generation also decides on the home thread whether a report still belongs to
// the loaded clip.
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
            generations_.next();
            pending_.reset();
        }
        wake_.notify_all();
        thread_.join();
        // Reports still queued for the relay go with it.
        relay_.reset();
    }

    void play(const std::string& path, int startPercent, QObject* target, ProgressReport report,
              const PlayOptions& options) {
        std::shared_ptr<const Feedback> feedback;
        if (target && report) feedback = std::make_shared<Feedback>(Feedback{target, report});
        {
            std::lock_guard lock(mutex_);
            const std::uint64_t generation = generations_.next();
            pending_ = Request{path, std::clamp(startPercent, 0, 100), options, std::move(feedback),
                               generation};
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
        held_.wait_for(lock, kHoldWait,
                       [&] { return holding_ || !generations_.isCurrent(busyGeneration_); });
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
        std::uint64_t generation = 0;
        {
            std::lock_guard lock(mutex_);
            if (!loaded_) return;
            generation = generations_.next();
            pending_.reset();
            loaded_ = false;
            paused_ = false;
            ended_ = true;
        }
        wake_.notify_all();
        generations_.waitForCut(generation, kHoldWait);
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
        PlayOptions options;
        std::shared_ptr<const Feedback> feedback;
        std::uint64_t generation = 0;
    };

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
            if (generations_.isCurrent(request.generation)) ended_ = true;
            held_.notify_all();
        }
    }

    // Hands a report to the home thread, where it is dropped unless its clip is still loaded and
    // its target still there.
    void send(const Request& request, int percent) {
        if (!request.feedback) return;
        QMetaObject::invokeMethod(
            relay_.get(),
            [this, feedback = request.feedback, generation = request.generation, percent] {
                if (generations_.isCurrent(generation) && feedback->target)
                    feedback->report(percent);
            },
            Qt::QueuedConnection);
    }

    // Waits while the clip is paused; false once the request is no longer the current one.
    bool holdWhilePaused(std::uint64_t generation) {
        std::unique_lock lock(mutex_);
        while (paused_ && generations_.isCurrent(generation)) {
            holding_ = true;
            held_.notify_all();
            wake_.wait(lock);
        }
        holding_ = false;
        return generations_.isCurrent(generation);
    }

    void playback(const Request& request) {
        Mp3Decoder decoder;
        if (!decoder.open(request.path)) return;
        decoder.seekPercent(request.startPercent);
        const int startReport = decoder.percentDone();

        ShapedOutput output(decoder, output_, generations_, request.generation, request.options);
        OutputStream::Result result = OutputStream::Result::kWritten;
        bool played = false;
        int lastSent = -1;
        auto report = [&](int percent) {
            if (percent == lastSent) return;
            lastSent = percent;
            send(request, percent);
        };

        while (!output.ended()) {
            if (isPaused()) output.fadeOutForHold();
            if (!holdWhilePaused(request.generation)) {
                result = OutputStream::Result::kStopped;
                break;
            }
            if (output.decode() == 0) break;  // the end of the clip
            result = output.prepare();
            if (result != OutputStream::Result::kWritten) break;
            if (!played) {
                played = true;
                report(startReport);
            }
            result = output.write();
            if (result != OutputStream::Result::kWritten) break;
            report(decoder.percentDone());
        }
        output.finish(result);
        if (result == OutputStream::Result::kWritten && played) report(100);
    }

    AudioOutputFactory output_;
    std::unique_ptr<QObject> relay_;  // lives on the home thread; runs the reports there
    mutable std::mutex mutex_;
    std::condition_variable wake_;  // a request, a resume, or the end of the player
    std::condition_variable held_;  // the sound was held, or a request has ended
    std::optional<Request> pending_;
    PlaybackGenerations generations_;
    std::uint64_t busyGeneration_ = 0;  // the request the thread is running; 0 for none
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
                      ProgressReport report, const PlayOptions& options) {
    worker_->play(path, startPercent, target, std::move(report), options);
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
