#pragma once
// PlayerWindow: one button per clip of 表1 (up to 100, ten a row), the slider that shows the
// progress of the clip playing and moves within it, pause, continue and stop, and the buttons that
// open the song library windows.

#include "quickcue/player_database.h"

#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;
class QSlider;

namespace quickcue {

class PlayerProgram;

class PlayerWindow : public QWidget {
    Q_OBJECT

public:
    explicit PlayerWindow(PlayerProgram& program, QWidget* parent = nullptr);
    ~PlayerWindow() override;

    // The clip buttons in slot order (ascending ID); the tag of each is clipTag(button).
    const std::vector<QPushButton*>& clipButtons() const { return clipButtons_; }
    static QString clipTag(const QPushButton* button);
    // The button clicked last; null until the first click.
    QPushButton* currentClip() const { return currentClip_; }
    // Rows of 表1 beyond the last slot, which have no button.
    int rowsNotShown() const { return rowsNotShown_; }

private:
    void createControls();
    void loadClips();
    void startClip(QPushButton* button);
    void playFromSlider(int position);
    void showProgress(int percent);
    void stop();
    void addSongs();
    void editSongs();

    PlayerProgram& program_;
    // The player database, open while the window lives; the song library windows use it too.
    PlayerDatabase database_;

    // Every control keeps its objectName (滑块条1, 按钮1, ...), by which the tests find it.
    QLabel* progressLabel_ = nullptr;    // 标签_进度百分数: the percentage played
    QSlider* progressSlider_ = nullptr;  // 滑块条1
    QLabel* playingName_ = nullptr;      // 标签_播放曲目提示: the file of the clip playing
    QPushButton* clipTemplate_ = nullptr;  // 按钮1: the hidden template of the clip buttons
    std::vector<QPushButton*> clipButtons_;
    QPushButton* currentClip_ = nullptr;
    int rowsNotShown_ = 0;
};

}  // namespace quickcue
