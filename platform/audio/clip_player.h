#pragma once
// The temporary player's MP3 player: holds at most one clip, plays it once from a position given
// in percent, reports its progress, pauses, resumes and stops. Decoding (libmpg123) and output run
// on a thread of the player; no call waits for the sound, except that pause and stop return once
// the sound has been held or cut (at most a 20 ms piece of audio and the cut ramp, and never
// longer than 0.2 s).
//
// Progress reports go to a feedback target, a QObject living on the thread that made the player
// (the GUI thread): they run there, through its event loop, and are dropped once the target is
// gone or another play() or stop() came after the clip they belong to.

#include "platform/audio/audio_output.h"
#include "platform/audio/playback_envelope.h"

#include <functional>
#include <memory>
#include <string>

class QObject;

namespace platform::audio {

class ClipPlayer {
public:
    // Receives a percentage: 0 to 99 while the clip plays, 100 when it has played to its end.
    using ProgressReport = std::function<void(int percent)>;

    // Make the player on the thread whose event loop is to run the reports.
    explicit ClipPlayer(AudioOutputFactory output);
    ~ClipPlayer();  // stops
    ClipPlayer(const ClipPlayer&) = delete;
    ClipPlayer& operator=(const ClipPlayer&) = delete;

    // Removes the loaded clip, then loads the file and plays it once from startPercent (clamped to
    // 0..100) of its frames: from the very frame that the table of contents of a file with a
    // Xing/Info header points to by approximation. Returns at once.
    //
    // `report` is called (on the player's home thread, see above) with the whole percentage of the
    // frames played whenever it differs from the last one sent (fraction dropped, at most 99), and
    // with 100 once the clip has played to its end. A file that cannot be opened or decoded plays
    // and reports nothing, and so does an output that cannot be opened. A null target or an empty
    // report means no reports.
    //
    // The options shape the sound as the schedule player's do, counted from the start position (a
    // clip played out to its play length counts as played to its end). Their cut ramp also ends
    // this clip softly when stop() or the next play() cuts it, and softens a pause: the sound falls
    // to silence over the ramp and, on resume, rises again from the first sample it faded.
    void play(const std::string& path, int startPercent, QObject* target, ProgressReport report,
              const PlayOptions& options = {});

    // Hold and go on with the loaded clip; nothing happens when no clip is loaded.
    void pause();
    void resume();

    // Stops and removes the loaded clip; nothing happens when no clip is loaded.
    void stop();

    // A clip is loaded from play() until stop() or the next play(), also after it has ended.
    bool hasClip() const;
    // The loaded clip is sending sound: not paused, not ended, not failed.
    bool isPlaying() const;
    bool isPaused() const;

private:
    class Worker;
    std::unique_ptr<Worker> worker_;
};

}  // namespace platform::audio
