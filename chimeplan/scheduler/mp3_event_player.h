/*
 * Adapts the MP3 player to the EventPlayer interface that the schedule's passes call; each call is
 * forwarded to the one Mp3Player this object owns.
 */
#pragma once
// The schedule's player: the MP3 player behind the pass's play and stop.

#include "chimeplan/scheduler/event_player.h"
#include "platform/audio/mp3_player.h"

namespace chimeplan {

class Mp3EventPlayer final : public EventPlayer {
public:
    explicit Mp3EventPlayer(platform::audio::AudioOutputFactory output)
        : player_(std::move(output)) {}

    // The count goes through unchanged; the pass ends a playback itself by calling stop once its
    // play length has run out.
    void play(const std::string& path, int count,
              const platform::audio::PlayOptions& options) override {
        player_.play(path, count, options);
    }
    void prepare(const std::string& path) override { player_.prepare(path); }
    void stop() override { player_.stop(); }
    platform::audio::PlaybackReport report() const override { return player_.report(); }
    bool isPlaying() const { return player_.isPlaying(); }

private:
    platform::audio::Mp3Player player_;
};

}  // namespace chimeplan
