#pragma once
// AddSongWindow (添加歌曲): takes an MP3 file and a short name, adds the clip to 表1 and copies the
// file into the music folder. It opens straight into the file dialog and stays open for the next
// clip; PlayerWindow shows new clips from its next start or rebuild.

#include "quickcue/song_window.h"

namespace quickcue {

class AddSongWindow : public SongWindow {
    Q_OBJECT

public:
    AddSongWindow(PlayerDatabase& db, const PlayerFiles& files, QWidget* parent = nullptr);

    // Shows the window modally once a file has been chosen; returns at once when the first
    // choice is cancelled.
    void run();

private:
    void addClip();
};

}  // namespace quickcue
