#pragma once
// The scheduler's MP3 player: plays a file a number of times in a row in the background, and
// stops. Decoding (libmpg123) and output run on a thread of the player; no call waits for the
// sound. A file that cannot be opened or decoded, or an output that cannot be opened, gives
// silence.

#include "platform/audio/audio_output.h"
#include "platform/audio/playback_envelope.h"

#include <memory>
#include <optional>
#include <string>

namespace platform::audio {

// What became of the latest play(), as far as it has gone: filled in by the player's thread.
struct PlaybackReport {
    enum class Failure {
        kNone,
        kUndecodable,  // the file is missing or gives no sound as MP3
        kNoOutput,     // no output could be opened, or it stopped taking sound
    };
    // From play() to the moment the first samples went to the output; none while nothing did.
    std::optional<long long> soundAfterMs;
    // From play() to the end of the sound when it played out by itself (not stopped).
    std::optional<long long> endedAfterMs;
    // The sound ended at the play length the options gave, before the end of the file.
    bool endedAtPlayLength = false;
    Failure failure = Failure::kNone;
};

class Mp3Player {
public:
    explicit Mp3Player(AudioOutputFactory output);
    ~Mp3Player();  // stops
    Mp3Player(const Mp3Player&) = delete;
    Mp3Player& operator=(const Mp3Player&) = delete;

    // Stops what plays, then plays the file count times back to back in one output stream: 0
    // plays nothing, a negative count plays it until stopped. Returns at once. The options give
    // the gain, the end of the sound with its fade, and how a stop or the next play cuts it;
    // played out to its length, a playback counts as played to its end.
    void play(const std::string& path, int count, const PlayOptions& options = {});

    // Gets ready to play the file soon: opens the output for its format ahead, so that a play() of
    // the same file within a few seconds sends its sound without waiting for the output to open.
    // Returns at once; done only while nothing plays, and nothing comes of it for a file that
    // cannot be read or an output that cannot be opened. An output not used within a few seconds
    // is let go.
    void prepare(const std::string& path);

    // Ends the playback at once: returns when the sound has been cut, which takes one 20 ms piece
    // of audio at most (it waits no longer than 0.2 s for a device that is slow to let go). Does
    // nothing when nothing plays.
    void stop();

    // True from play() until the last repetition has been played, stop() was called, or the file
    // or the output turned out unusable.
    bool isPlaying() const;

    // The latest play()'s report; an empty one before the first play().
    PlaybackReport report() const;

private:
    class Worker;
    std::unique_ptr<Worker> worker_;
};

// The file's length in whole seconds (milliseconds / 1000, truncated), measured exactly by
// scanning every frame of the file read into memory; 0 when the file cannot be read as MP3.
int AudioLengthSeconds(const std::string& path);

// The same in milliseconds; 0 when the file cannot be read.
long long AudioLengthMs(const std::string& path);

}  // namespace platform::audio
