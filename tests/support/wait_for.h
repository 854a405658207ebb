#pragma once
// Waiting on an outcome instead of a fixed time. WaitFor polls a condition that another thread
// brings about (a player's thread); events::WaitFor also runs the Qt event loop meanwhile, for
// what reaches the test through queued signals and timers (tests/support/qt_wait_for.h). The
// limit only keeps a broken part from hanging the suite.

#include <chrono>
#include <functional>
#include <thread>

namespace testing_support {

inline bool WaitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace testing_support
