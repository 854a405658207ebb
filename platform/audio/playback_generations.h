#pragma once
// How a player's thread learns that its playback was stopped or replaced, and how a stop waits
// for the sound to be cut. Every play() and stop() starts a new generation; the thread checks
// between pieces of audio whether its request's generation is still the current one, and drops
// the sound when it is not. The generation sending sound to an output is noted, so that a stop
// can wait until that sound is gone.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform::audio {

class PlaybackGenerations {
public:
    // Starts a new generation, which ends every older one; returns it.
    std::uint64_t next() { return ++generation_; }
    bool isCurrent(std::uint64_t generation) const { return generation_.load() == generation; }

    // Notes that `generation` starts sending sound to an output, unless it has already ended.
    bool startSounding(std::uint64_t generation) {
        std::lock_guard lock(mutex_);
        if (!isCurrent(generation)) return false;
        sounding_ = generation;
        return true;
    }

    // No sound is being sent any more: the output was drained, dropped or never opened.
    void endSounding() {
        {
            std::lock_guard lock(mutex_);
            sounding_ = 0;
        }
        cut_.notify_all();
    }

    // Waits until no generation older than `generation` sends sound, or `limit` has passed. The
    // caller must not hold a lock that the player's thread needs to get there.
    void waitForCut(std::uint64_t generation, std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        cut_.wait_for(lock, limit, [&] { return sounding_ == 0 || sounding_ >= generation; });
    }

private:
    std::atomic<std::uint64_t> generation_{0};
    std::mutex mutex_;
    std::condition_variable cut_;
    std::uint64_t sounding_ = 0;  // the generation now sending sound; 0 for none
};

}  // namespace platform::audio
