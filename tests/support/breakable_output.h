#pragma once
// An output that fails as a broken or missing device would, or works, as the test sets it
// between plays: it counts its openings and what each stream took, and whether it was drained.

#include "platform/audio/audio_output.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

namespace testing_support {

// What the output does now.
struct OutputBehaviour {
    enum Mode { kWorks, kNoDevice, kOpenFails, kWriteFailsAfter, kWriteTakesTooMuch };
    std::atomic<int> mode{kWorks};
    std::size_t failAfterBytes = 0;

    std::mutex mutex;
    int opens = 0;
    std::vector<std::size_t> streamBytes;  // bytes taken per opened stream
    std::vector<bool> drained;
};

class BreakableOutput final : public platform::audio::AudioOutput {
public:
    explicit BreakableOutput(OutputBehaviour& b) : b_(b) {}
    bool open(long, int) override {
        std::lock_guard lock(b_.mutex);
        ++b_.opens;
        if (b_.mode == OutputBehaviour::kOpenFails) return false;
        b_.streamBytes.push_back(0);
        b_.drained.push_back(false);
        return true;
    }
    std::size_t write(const unsigned char*, std::size_t bytes) override {
        std::lock_guard lock(b_.mutex);
        std::size_t& taken = b_.streamBytes.back();
        const bool limited = b_.mode == OutputBehaviour::kWriteFailsAfter ||
                             b_.mode == OutputBehaviour::kWriteTakesTooMuch;
        // A failing write takes nothing; a broken driver's count is more than it was given.
        if (limited && taken >= b_.failAfterBytes)
            return b_.mode == OutputBehaviour::kWriteFailsAfter ? 0 : bytes + 1;
        if (limited) bytes = std::min(bytes, b_.failAfterBytes - taken);
        taken += bytes;
        return bytes;
    }
    void drop() override {}
    void drain() override {
        std::lock_guard lock(b_.mutex);
        b_.drained.back() = true;
    }
    void close() override {}

private:
    OutputBehaviour& b_;
};

}  // namespace testing_support
