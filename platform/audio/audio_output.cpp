#include "platform/audio/audio_output.h"

#include <out123.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>

namespace platform::audio {

namespace {

// How much sound the device may hold ahead of what is heard: small, so that a start is heard when
// it is written, and still several of the player's 20 ms writes so that the sound flows without
// gaps. Drivers may keep their own size instead (libout123 1.31's pulse module holds about
// 140 ms whatever is asked); a stop is prompt either way, since out123_drop empties the device.
constexpr double kDeviceBufferSeconds = 0.1;

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

class Out123Output : public AudioOutput {
public:
    explicit Out123Output(OutputChoice choice) : choice_(std::move(choice)) {}
    ~Out123Output() override { close(); }

    bool open(long rate, int channels) override {
        close();
        handle_ = out123_new();
        if (!handle_) return false;
        out123_param_int(handle_, OUT123_ADD_FLAGS, OUT123_QUIET);
        out123_param_float(handle_, OUT123_DEVICEBUFFER, kDeviceBufferSeconds);
        out123_param_string(handle_, OUT123_NAME, "chimeplan");
        const char* device = choice_.device.empty() ? nullptr : choice_.device.c_str();
        if (out123_open(handle_, choice_.driver.c_str(), device) != OUT123_OK ||
            out123_start(handle_, rate, channels, MPG123_ENC_SIGNED_16) != OUT123_OK) {
            out123_del(handle_);
            handle_ = nullptr;
            return false;
        }
        return true;
    }

    std::size_t write(const unsigned char* data, std::size_t bytes) override {
        if (!handle_) return 0;
        // out123_play may change the samples in place (byte order, software mute), so it gets a
        // copy; the player writes a few kilobytes at a time.
        scratch_.assign(data, data + bytes);
        return out123_play(handle_, scratch_.data(), scratch_.size());
    }

    void drop() override {
        if (handle_) out123_drop(handle_);
    }

    void drain() override {
        if (handle_) out123_drain(handle_);
    }

    void close() override {
        if (!handle_) return;
        // Whatever is still buffered was either drained or dropped by the player; out123_close
        // would otherwise wait for it to play.
        out123_drop(handle_);
        out123_stop(handle_);
        out123_close(handle_);
        out123_del(handle_);
        handle_ = nullptr;
    }

private:
    OutputChoice choice_;
    out123_handle* handle_ = nullptr;
    std::vector<unsigned char> scratch_;
};

}  // namespace

// Keeps one stream of the shared Capture per open(); with realTime, paces write() at the rate of
// the samples, as a device does once its buffer is full.
class CapturingDevice : public AudioOutput {
public:
    CapturingDevice(std::shared_ptr<Capture> capture, bool realTime, double speed)
        : capture_(std::move(capture)), realTime_(realTime), speed_(speed > 0 ? speed : 1.0) {}

    bool open(long rate, int channels) override {
        std::lock_guard lock(capture_->mutex_);
        CapturedStream stream;
        stream.rate = rate;
        stream.channels = channels;
        capture_->streams_.push_back(std::move(stream));
        index_ = capture_->streams_.size() - 1;
        bytesPerSecond_ = static_cast<double>(rate) * channels * 2;
        due_ = std::chrono::steady_clock::now();
        return true;
    }

    std::size_t write(const unsigned char* data, std::size_t bytes) override {
        update([&](CapturedStream& s) { s.bytes.insert(s.bytes.end(), data, data + bytes); });
        if (realTime_ && bytesPerSecond_ > 0) {
            // Sleeping until a running due time, not for each write's own length, keeps many
            // short writes from drifting late.
            due_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(bytes / bytesPerSecond_ / speed_));
            std::this_thread::sleep_until(due_);
        }
        return bytes;
    }

    void drop() override {
        update([](CapturedStream& s) { s.dropped = true; });
    }

    void drain() override {
        update([](CapturedStream& s) { s.drained = true; });
    }

    void close() override {}

private:
    // Changes this output's stream, unless the capture was cleared since it was opened.
    template <typename Change>
    void update(Change change) {
        std::lock_guard lock(capture_->mutex_);
        if (index_ < capture_->streams_.size()) change(capture_->streams_[index_]);
    }

    std::shared_ptr<Capture> capture_;
    bool realTime_;
    double speed_;
    std::size_t index_ = static_cast<std::size_t>(-1);
    double bytesPerSecond_ = 0;
    std::chrono::steady_clock::time_point due_;
};

std::vector<CapturedStream> Capture::streams() const {
    std::lock_guard lock(mutex_);
    return streams_;
}

void Capture::clear() {
    std::lock_guard lock(mutex_);
    streams_.clear();
}

OutputChoice ResolveOutputChoice(OutputChoice fromSettings) {
    if (std::string driver = EnvironmentValue("CHIMEPLAN_AUDIO_DRIVER"); !driver.empty()) {
        fromSettings.driver = std::move(driver);
    }
    if (std::string device = EnvironmentValue("CHIMEPLAN_AUDIO_DEVICE"); !device.empty()) {
        fromSettings.device = std::move(device);
    }
    return fromSettings;
}

AudioOutputFactory SoundSystemOutput(OutputChoice choice) {
    return [choice = std::move(choice)]() -> std::unique_ptr<AudioOutput> {
        return std::make_unique<Out123Output>(choice);
    };
}

AudioOutputFactory CapturingOutput(std::shared_ptr<Capture> capture, bool realTime, double speed) {
    return [capture = std::move(capture), realTime, speed]() -> std::unique_ptr<AudioOutput> {
        return std::make_unique<CapturingDevice>(capture, realTime, speed);
    };
}

}  // namespace platform::audio
