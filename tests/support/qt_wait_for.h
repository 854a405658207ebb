#pragma once
// Waiting on an outcome while the Qt event loop runs: for what reaches the test through queued
// signals and timers. The plain wait, without the event loop, is in tests/support/wait_for.h.

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <functional>
#include <thread>

namespace testing_support::events {

// Runs the event loop until the condition holds; false after `limit`, which only keeps a broken
// part from hanging the suite.
inline bool WaitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testing_support::events
