/*
 * Wires the add window's confirm button to addClip, which checks the inputs, passes the chosen
 * file and the names to AddClip and turns each outcome into one message. Only a successful add
 * clears the texts; every failure keeps them for another try.
 */
#include "quickcue/add_song_window.h"

#include "platform/write_access.h"
#include "quickcue/message_box.h"
#include "quickcue/song_library.h"

#include <QPushButton>

namespace quickcue {

AddSongWindow::AddSongWindow(PlayerDatabase& db, const PlayerFiles& files, QWidget* parent)
    : SongWindow({"AddSongWindow", "添加歌曲", 448, 379, 361, "按钮_确定添加", "确定添加"}, db,
                 files, parent) {
    connect(confirmButton(), &QPushButton::clicked, this, [this] { addClip(); });
}

void AddSongWindow::run() {
    // chooseMusic runs before exec, so a cancelled first file choice never shows the window.
    if (chooseMusic()) exec();
}

void AddSongWindow::addClip() {
    if (refuseMissingInput()) return;
    const AddOutcome outcome = AddClip(db_, files_, fullName().toStdString(),
                                       callName().toStdString(), shortName().toStdString());
    switch (outcome.result) {
        case AddResult::kBadFileName:
            Inform(QString::fromUtf8(messages::kBadFileName));
            return;
        case AddResult::kFailed:
            Inform(QString::fromUtf8(messages::kAddFailed));
            return;
        case AddResult::kNotPermitted:
            // A refusal adds advice about the refused path below the failure text.
            Inform(QString::fromUtf8(messages::kAddFailed) + QLatin1Char('\n') +
                   QString::fromStdString(platform::PermissionAdvice(outcome.refusedPath)));
            return;
        case AddResult::kAdded:
            Inform(QString::fromUtf8(messages::kAdded));
            clearTexts();
            return;
    }
}

}  // namespace quickcue
