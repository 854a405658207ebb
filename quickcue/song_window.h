#pragma once
// What AddSongWindow and EditSongWindow share: the short name and full name boxes, the call name,
// the buttons to choose music again, confirm and close, the open-file dialog, the short name's
// byte limit and the missing-input test.

#include "quickcue/player_database.h"
#include "quickcue/player_files.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace quickcue {

// The open-file dialog of a song window (通用对话框1): MP3 files, opening in the documents
// folder. It keeps the file chosen last: a cancelled dialog leaves it as it was. It never
// changes the working directory.
class Mp3FileDialog {
public:
    Mp3FileDialog();

    // Shows the dialog modally; returns the file name afterwards.
    QString show(QWidget* parent);

    const QString& fileName() const { return fileName_; }
    const QString& nameFilter() const { return nameFilter_; }
    const QString& initialFolder() const { return initialFolder_; }

private:
    QString nameFilter_;
    QString initialFolder_;
    QString fileName_;
};

class SongWindow : public QDialog {
    Q_OBJECT

public:
    // Runs "choose music": the dialog, then its file name into 编辑框_全称. Closes the window when
    // there is still no file name (the first choice was cancelled) and returns false; otherwise
    // the short name box gets the focus.
    bool chooseMusic();

    QString callName() const;

protected:
    struct Shape {
        const char* objectName;
        const char* title;
        int outerWidth;
        int fullNameWidth;
        int callNameWidth;
        const char* confirmName;
        const char* confirmCaption;
    };
    SongWindow(const Shape& shape, PlayerDatabase& db, const PlayerFiles& files, QWidget* parent);

    // 按钮_确定添加 or 按钮_确定修改: what it does is the derived window's.
    QPushButton* confirmButton() const { return confirmButton_; }

    // The texts of the full name box (the music file) and the short name box.
    QString fullName() const;
    QString shortName() const;
    // Shows a clip's full name, short name and call name in their boxes.
    void showTexts(const QString& fullName, const QString& shortName, const QString& callName);

    // The missing-input test of the confirm buttons: when input is missing, empties the short
    // name, tells the operator, puts the focus there and returns true.
    bool refuseMissingInput();

    // Empties the full name, the short name and the call name.
    void clearTexts();

    PlayerDatabase& db_;
    const PlayerFiles& files_;

private:
    Mp3FileDialog musicDialog_;  // 通用对话框1

    // Every control keeps its objectName (编辑框_简称, 按钮_销毁, ...), by which the tests find it.
    QLineEdit* shortNameEdit_ = nullptr;  // 编辑框_简称
    QLineEdit* fullNameEdit_ = nullptr;   // 编辑框_全称
    QLabel* callNameLabel_ = nullptr;     // 标签_调用时的名称
    QPushButton* confirmButton_ = nullptr;
};

}  // namespace quickcue
