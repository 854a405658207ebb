#pragma once
// The temporary player as a whole: its files, its one ClipPlayer, and the PlayerWindow, which
// the song library's changes rebuild (close and open again) while the player plays on.

#include "platform/audio/clip_player.h"
#include "quickcue/player_files.h"

#include <QPointer>

#include <string>

namespace quickcue {

class PlayerWindow;

class PlayerProgram {
public:
    // Make it on the GUI thread: the clip player's progress reports run there.
    PlayerProgram(std::string programFolder, platform::audio::AudioOutputFactory output);
    ~PlayerProgram();
    PlayerProgram(const PlayerProgram&) = delete;
    PlayerProgram& operator=(const PlayerProgram&) = delete;

    // Opens PlayerWindow. When 表1 holds more rows than the window has buttons, the operator is
    // told so once in the program's run, after the window shows.
    void start();

    // Opens a new PlayerWindow and closes the current one, which is deleted once control is back
    // in the event loop (a handler of it may be what asked for the rebuild). A clip that plays
    // goes on; its progress no longer reaches any window.
    void rebuild();

    PlayerWindow* window() const;
    platform::audio::ClipPlayer& player() { return player_; }
    const PlayerFiles& files() const { return files_; }

private:
    void openWindow();

    PlayerFiles files_;
    platform::audio::ClipPlayer player_;
    QPointer<PlayerWindow> window_;
    bool toldRowsNotShown_ = false;
};

// The program: makes its own folder the working directory, opens PlayerWindow with the sound
// output of this machine (CHIMEPLAN_AUDIO_DRIVER and CHIMEPLAN_AUDIO_DEVICE choose another) and
// runs until the window is closed.
int RunQuickcue(int argc, char** argv);

}  // namespace quickcue
