#include "platform/audio/loudness.h"

#include "platform/audio/mp3_decoder.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace platform::audio {
namespace {

struct StateDeleter {
    void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};
using State = std::unique_ptr<ebur128_state, StateDeleter>;

State NewState(long rate, int channels) {
    if (rate <= 0 || channels <= 0) return nullptr;
    State state(ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(rate),
                             EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK));
    // One channel is played on both speakers, and is heard that much louder.
    if (state && channels == 1) ebur128_set_channel(state.get(), 0, EBUR128_DUAL_MONO);
    return state;
}

}  // namespace

std::optional<Loudness> MeasureLoudness(const std::string& path, const std::atomic<bool>* cancel) {
    Mp3Decoder decoder;
    if (!decoder.open(path)) return std::nullopt;
    // A stream may change its format part way; each stretch is measured on its own state and
    // the loudness taken over all of them.
    std::vector<State> states;
    long rate = 0;
    int channels = 0;
    std::vector<unsigned char> buffer(64 * 1024);
    for (;;) {
        if (cancel && cancel->load()) return std::nullopt;
        const std::size_t bytes = decoder.read(buffer.data(), buffer.size());
        if (bytes == 0) break;
        if (decoder.rate() != rate || decoder.channels() != channels) {
            rate = decoder.rate();
            channels = decoder.channels();
            State state = NewState(rate, channels);
            if (!state) return std::nullopt;
            states.push_back(std::move(state));
        }
        const std::size_t frames = bytes / decoder.bytesPerFrame();
        ebur128_add_frames_short(states.back().get(), reinterpret_cast<const short*>(buffer.data()),
                                 frames);
    }
    if (states.empty()) return std::nullopt;

    Loudness measured;
    std::vector<ebur128_state*> all;
    for (const State& state : states) {
        all.push_back(state.get());
        for (unsigned c = 0; c < state->channels; ++c) {
            double peak = 0;
            if (ebur128_true_peak(state.get(), c, &peak) == EBUR128_SUCCESS)
                measured.peak = std::max(measured.peak, peak);
        }
    }
    if (ebur128_loudness_global_multiple(all.data(), all.size(), &measured.lufs) != EBUR128_SUCCESS)
        return std::nullopt;
    return measured;
}

double LoudnessGain(double lufs, double peak) {
    if (!std::isfinite(lufs) || std::isnan(peak)) return 0;
    const double wanted = std::min(kTargetLufs - lufs, kMaxBoostDb);
    if (wanted <= 0 || peak <= 0) return wanted;
    // Raised no further than the highest peak can go without clipping; a file that already
    // reaches full scale is not raised at all.
    const double headroom = -20 * std::log10(peak);
    return std::min(wanted, std::max(headroom, 0.0));
}

}  // namespace platform::audio
