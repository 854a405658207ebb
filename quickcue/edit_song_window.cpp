/*
 * Builds the edit window: a list of every clip in 表1 beside the inherited text fields. Choosing a
 * row copies its ID, file name and short name into the fields. Confirming sends those fields and
 * the row's old file name to ChangeClip and reports the outcome. Any successful change clears the
 * texts, sets changed_ and closes the window with accept, so PlayerWindow's editSongs can rebuild.
 * A failure leaves the window open and keeps the texts.
 */
#include "quickcue/edit_song_window.h"

#include "platform/write_access.h"
#include "quickcue/message_box.h"
#include "quickcue/song_library.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace quickcue {

EditSongWindow::EditSongWindow(PlayerDatabase& db, const PlayerFiles& files, QWidget* parent)
    : SongWindow({"EditSongWindow", "修改歌曲", 732, 313, 295, "按钮_确定修改", "确定修改"}, db,
                 files, parent) {
    clipList_ = new QTreeWidget(this);
    clipList_->setObjectName(QStringLiteral("超级列表框1"));
    clipList_->setGeometry(376, 8, 344, 208);
    clipList_->setFrameShadow(QFrame::Sunken);
    clipList_->setRootIsDecorated(false);
    clipList_->setUniformRowHeights(true);
    clipList_->setSelectionMode(QAbstractItemView::SingleSelection);
    clipList_->setHeaderLabels(
        {QStringLiteral("ID"), QStringLiteral("歌曲文件名"), QStringLiteral("简称")});
    clipList_->header()->setStretchLastSection(false);
    clipList_->setColumnWidth(0, 30);
    clipList_->setColumnWidth(1, 210);
    clipList_->setColumnWidth(2, 60);

    connect(clipList_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        // A null current item, such as the one fillList sets, is ignored rather than taken over.
        if (current) takeOver(current);
    });
    connect(confirmButton(), &QPushButton::clicked, this, [this] { changeClip(); });

    fillList();
}

void EditSongWindow::fillList() {
    clipList_->clear();
    selectedRecord_ = 0;
    for (const ClipRow& row : db_.clips()) {
        auto* item = new QTreeWidgetItem(clipList_);
        item->setText(0, QString::number(row.id));
        item->setText(1, QString::fromStdString(row.fileName));
        item->setText(2, QString::fromStdString(row.shortName));
    }
    // No current row: focusing the list must not choose its first clip by itself.
    clipList_->setCurrentItem(nullptr);
    clipList_->clearSelection();
}

void EditSongWindow::takeOver(const QTreeWidgetItem* item) {
    // A text that is not a number parses as 0, which changeClip treats as no choice.
    selectedRecord_ = item->text(0).toLongLong();
    showTexts(item->text(1), item->text(2), item->text(1));
}

void EditSongWindow::changeClip() {
    // 0 means no choice; fillList sets it, and so does a file change.
    if (selectedRecord_ == 0) {
        Inform(QString::fromUtf8(messages::kNoRecordChosen));
        return;
    }
    if (refuseMissingInput()) return;

    const QTreeWidgetItem* current = clipList_->currentItem();
    ClipChange change;
    change.id = selectedRecord_;
    // The old file name comes from the list row, not from the texts, which the operator may have
    // edited.
    change.oldFileName = current ? current->text(1).toStdString() : std::string();
    change.fullName = fullName().toStdString();
    change.callName = callName().toStdString();
    change.shortName = shortName().toStdString();
    const ChangeOutcome outcome = ChangeClip(db_, files_, change);
    switch (outcome.result) {
        case ChangeResult::kBadFileName:
            Inform(QString::fromUtf8(messages::kBadFileName));
            return;
        case ChangeResult::kFailed:
            Inform(QString::fromUtf8(messages::kChangeFailed));
            return;
        case ChangeResult::kNotPermitted:
            Inform(QString::fromUtf8(messages::kChangeFailed) + QLatin1Char('\n') +
                   QString::fromStdString(platform::PermissionAdvice(outcome.refusedPath)));
            return;
        case ChangeResult::kNameOnly:
            Inform(QString::fromUtf8(messages::kNameOnlyChanged));
            break;
        case ChangeResult::kFileChanged:
            // The list is not refilled, so its rows still show the old file name; the choice is
            // dropped before the window closes.
            selectedRecord_ = 0;
            clipList_->clearSelection();
            Inform(QString::fromUtf8(messages::kChanged));
            break;
    }
    clearTexts();
    changed_ = true;
    accept();
}

}  // namespace quickcue
