#pragma once
// EditSongWindow (修改歌曲): lists every clip and changes the one chosen in the list: its short
// name, its audio file, or both. After a change it closes, and PlayerWindow is rebuilt.

#include "quickcue/song_window.h"

#include <cstdint>

class QTreeWidget;
class QTreeWidgetItem;

namespace quickcue {

class EditSongWindow : public SongWindow {
    Q_OBJECT

public:
    EditSongWindow(PlayerDatabase& db, const PlayerFiles& files, QWidget* parent = nullptr);

    // The ID of the clip taken over from the list; 0 for none.
    std::int64_t selectedRecord() const { return selectedRecord_; }
    // A clip was changed (the window then closed itself).
    bool changed() const { return changed_; }

private:
    void fillList();
    void takeOver(const QTreeWidgetItem* item);
    void changeClip();

    std::int64_t selectedRecord_ = 0;
    bool changed_ = false;
    QTreeWidget* clipList_ = nullptr;  // 超级列表框1: every clip of 表1
};

}  // namespace quickcue
