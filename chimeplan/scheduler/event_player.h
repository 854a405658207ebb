#pragma once
// What the schedule pass needs of a player: play a file a number of times, stop, and tell what
// became of the playback.

#include "platform/audio/mp3_player.h"

#include <string>

namespace chimeplan {

class EventPlayer {
public:
    virtual ~EventPlayer() = default;
    // Stops what plays, then plays the file count times (0 nothing, negative until stopped),
    // shaped by the options (volume, the fade at the end of the play length).
    virtual void play(const std::string& path, int count,
                      const platform::audio::PlayOptions& options) = 0;
    // Gets ready to play the file within a second or two (its output opened ahead), so that its
    // sound starts on the second; a player that cannot does nothing.
    virtual void prepare(const std::string& /*path*/) {}
    // Stops what plays; nothing when nothing plays.
    virtual void stop() = 0;
    // What became of the latest play() so far; a player that cannot tell reports nothing.
    virtual platform::audio::PlaybackReport report() const { return {}; }
};

}  // namespace chimeplan
