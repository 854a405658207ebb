#include "platform/audio/mp3_player.h"

#include "platform/audio/mp3_decoder.h"
#include "platform/audio/output_stream.h"
#include "platform/audio/playback_generations.h"
#include "platform/audio/shaped_output.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace platform::audio {

namespace {

// How long stop() waits for the sound to be cut before it returns anyway (a device that hangs
// must not hang the caller; the cut still happens when the device lets go).
constexpr auto kStopWait = std::chrono::milliseconds(200);

// How long the output of a ramped cut is left to play out its buffer (a device holds well under
// this) before it is let go; the next playback does not wait for it.
constexpr auto kTailPlaysOut = std::chrono::milliseconds(500);

// How long an output opened ahead for a file waits for its play() before it is let go.
constexpr auto kPreparedKept = std::chrono::seconds(3);

// Lets an output go at once, dropping what it holds.
void LetGo(std::unique_ptr<AudioOutput>& output) {
    if (!output) return;
    output->drop();
    output->close();
    output.reset();
}

// An output that, when it cannot be opened, lets the previous playback's tail go first and tries
// once more: a device that takes one stream at a time is still busy with it.
class OutputAfterTail : public AudioOutput {
public:
    OutputAfterTail(std::unique_ptr<AudioOutput> output, std::function<bool()> letTailGo)
        : output_(std::move(output)), letTailGo_(std::move(letTailGo)) {}

    bool open(long rate, int channels) override {
        return output_->open(rate, channels) || (letTailGo_() && output_->open(rate, channels));
    }
    std::size_t write(const unsigned char* data, std::size_t bytes) override {
        return output_->write(data, bytes);
    }
    void drop() override { output_->drop(); }
    void drain() override { output_->drain(); }
    void close() override { output_->close(); }

private:
    std::unique_ptr<AudioOutput> output_;
    std::function<bool()> letTailGo_;
};

}  // namespace

// One thread, alive as long as the player, plays one request at a time; every play() and stop()
// starts a new generation (see PlaybackGenerations).
class Mp3Player::Worker {
public:
    explicit Worker(AudioOutputFactory output)
        : output_(std::move(output)),
          outputAfterTail_([this]() -> std::unique_ptr<AudioOutput> {
              std::unique_ptr<AudioOutput> made = output_ ? output_() : nullptr;
              if (!made) return nullptr;
              return std::make_unique<OutputAfterTail>(std::move(made),
                                                       [this] { return letTailGo(); });
          }),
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
    }

    void play(const std::string& path, int count, const PlayOptions& options) {
        {
            std::lock_guard lock(mutex_);
            const std::uint64_t generation = generations_.next();
            toPrepare_.reset();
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

    void prepare(const std::string& path) {
        {
            std::lock_guard lock(mutex_);
            toPrepare_ = path;
        }
        wake_.notify_all();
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
        const auto asked = [&] { return quit_ || pending_.has_value() || toPrepare_.has_value(); };
        for (;;) {
            // An output held for later (a cut's tail, one opened ahead) is let go when its time
            // is up, also while nothing is asked.
            if (const auto due = nextLetGo()) {
                if (!wake_.wait_until(lock, *due, asked)) {
                    lock.unlock();
                    letGoWhatIsDue();
                    lock.lock();
                    continue;
                }
            } else {
                wake_.wait(lock, asked);
            }
            if (quit_) break;
            if (!pending_) {
                const std::string path = std::move(*toPrepare_);
                toPrepare_.reset();
                lock.unlock();
                prepareOutput(path);
                lock.lock();
                continue;
            }
            Request request = std::move(*pending_);
            pending_.reset();
            lock.unlock();
            playback(request);
            lock.lock();
            if (generations_.isCurrent(request.generation)) playing_ = false;
        }
        lock.unlock();
        if (tail_) tail_->output->drop();
        letTailGo();
        letPreparedGo();
    }

    // The earliest time at which an output held for later is to be let go; none when none is held.
    std::optional<std::chrono::steady_clock::time_point> nextLetGo() const {
        std::optional<std::chrono::steady_clock::time_point> due;
        if (tail_) due = tail_->playedOut;
        if (prepared_ && (!due || prepared_->keptUntil < *due)) due = prepared_->keptUntil;
        return due;
    }

    void letGoWhatIsDue() {
        const auto now = std::chrono::steady_clock::now();
        if (tail_ && now >= tail_->playedOut) letTailGo();
        if (prepared_ && now >= prepared_->keptUntil) letPreparedGo();
    }

    // Opens an output for the file's format ahead of its play(), unless one is open for it.
    void prepareOutput(const std::string& path) {
        if (prepared_ && prepared_->path == path) return;
        letPreparedGo();
        Mp3Decoder decoder;
        if (!decoder.open(path)) return;
        std::unique_ptr<AudioOutput> output = outputAfterTail_();
        if (!output || !output->open(decoder.rate(), decoder.channels())) return;
        prepared_ = Prepared{path, decoder.rate(), decoder.channels(), std::move(output),
                             std::chrono::steady_clock::now() + kPreparedKept};
    }

    void letPreparedGo() {
        if (!prepared_) return;
        LetGo(prepared_->output);
        prepared_.reset();
    }

    // Drains and closes the output of the last ramped cut, if it is still held; false when none
    // was. Worker thread only.
    bool letTailGo() {
        if (!tail_) return false;
        tail_->output->drain();
        tail_->output->close();
        tail_.reset();
        return true;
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
        ShapedOutput output(decoder, outputAfterTail_, generations_, request.generation,
                            request.options);
        // An output opened ahead for this file serves it; one opened for another file is let go
        // first, so that a device that takes one stream at a time is free.
        if (prepared_ && prepared_->path != request.path) letPreparedGo();
        std::optional<Prepared> prepared = std::move(prepared_);
        prepared_.reset();
        Outcome outcome = Outcome::kPlayed;

        for (int round = 0; request.count < 0 || round < request.count; ++round) {
            if (!decoder.open(request.path)) {
                if (round == 0) outcome = Outcome::kUndecodable;
                break;
            }
            if (prepared && prepared->rate == decoder.rate() &&
                prepared->channels == decoder.channels())
                output.adopt(std::move(prepared->output), prepared->rate, prepared->channels);
            if (prepared) {
                LetGo(prepared->output);  // not taken: another format, or stopped meanwhile
                prepared.reset();
            }
            std::size_t roundBytes = 0;
            while (outcome == Outcome::kPlayed && !output.ended()) {
                if (!generations_.isCurrent(request.generation)) {
                    outcome = Outcome::kStopped;
                    break;
                }
                letGoWhatIsDue();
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
        // A ramped cut's output plays out its buffer while the next playback starts at once.
        letTailGo();
        if (auto tail = output.finishLeavingTail(resultOf(outcome)))
            tail_ = Tail{std::move(tail), std::chrono::steady_clock::now() + kTailPlaysOut};
        switch (outcome) {
            case Outcome::kPlayed:
                noteReport(request.generation, [&](PlaybackReport& r, long long ms) {
                    r.endedAfterMs = ms;
                    r.endedAtPlayLength = output.ended();
                });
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

    // An output opened ahead for a file, until its play() or until it is no longer kept.
    struct Prepared {
        std::string path;
        long rate = 0;
        int channels = 0;
        std::unique_ptr<AudioOutput> output;
        std::chrono::steady_clock::time_point keptUntil;
    };

    // The output of a ramped cut while it plays out what it holds, and when it will have.
    struct Tail {
        std::unique_ptr<AudioOutput> output;
        std::chrono::steady_clock::time_point playedOut;
    };

    AudioOutputFactory output_;
    AudioOutputFactory outputAfterTail_;    // output_'s outputs, which let the tail go if need be
    std::optional<Tail> tail_;              // worker thread only
    std::optional<Prepared> prepared_;      // worker thread only
    std::optional<std::string> toPrepare_;  // the file whose output is to be opened ahead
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

void Mp3Player::prepare(const std::string& path) {
    worker_->prepare(path);
}

bool Mp3Player::isPlaying() const {
    return worker_->isPlaying();
}

PlaybackReport Mp3Player::report() const {
    return worker_->report();
}

}  // namespace platform::audio
