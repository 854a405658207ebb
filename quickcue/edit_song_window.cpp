#include "quickcue/edit_song_window.h"

#include "platform/write_access.h"
#include "quickcue/message_box.h"
#include "quickcue/song_library.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace quickcue {

EditSongWindow::EditSongWindow(PlayerDatabase& db, const PlayerFiles& files, QWidget* parent)
    : SongWindow({"EditSongWindow", "修改歌曲", 732, 313, 295, "按钮_确定修改", "确定修改"}, db,
                 files, parent) {
    按钮_确定修改 = confirmButton_;

    超级列表框1 = new QTreeWidget(this);
    超级列表框1->setObjectName(QStringLiteral("超级列表框1"));
    超级列表框1->setGeometry(376, 8, 344, 208);
    超级列表框1->setFrameShadow(QFrame::Sunken);
    超级列表框1->setRootIsDecorated(false);
    超级列表框1->setUniformRowHeights(true);
    超级列表框1->setSelectionMode(QAbstractItemView::SingleSelection);
    超级列表框1->setHeaderLabels(
        {QStringLiteral("ID"), QStringLiteral("歌曲文件名"), QStringLiteral("简称")});
    超级列表框1->header()->setStretchLastSection(false);
    超级列表框1->setColumnWidth(0, 30);
    超级列表框1->setColumnWidth(1, 210);
    超级列表框1->setColumnWidth(2, 60);

    connect(超级列表框1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (current) takeOver(current);
    });
    connect(按钮_确定修改, &QPushButton::clicked, this, [this] { changeClip(); });

    fillList();
}

void EditSongWindow::fillList() {
    超级列表框1->clear();
    selectedRecord_ = 0;
    for (const ClipRow& row : db_.clips()) {
        auto* item = new QTreeWidgetItem(超级列表框1);
        item->setText(0, QString::number(row.id));
        item->setText(1, QString::fromStdString(row.fileName));
        item->setText(2, QString::fromStdString(row.shortName));
    }
    // No current row: focusing the list must not choose its first clip by itself.
    超级列表框1->setCurrentItem(nullptr);
    超级列表框1->clearSelection();
}

void EditSongWindow::takeOver(const QTreeWidgetItem* item) {
    selectedRecord_ = item->text(0).toLongLong();
    编辑框_全称->setText(item->text(1));
    编辑框_简称->setText(item->text(2));
    标签_调用时的名称->setText(item->text(1));
}

void EditSongWindow::changeClip() {
    if (selectedRecord_ == 0) {
        Inform(QString::fromUtf8(messages::kNoRecordChosen));
        return;
    }
    if (refuseMissingInput()) return;

    const QTreeWidgetItem* current = 超级列表框1->currentItem();
    ClipChange change;
    change.id = selectedRecord_;
    change.oldFileName = current ? current->text(1).toStdString() : std::string();
    change.fullName = 编辑框_全称->text().toStdString();
    change.callName = callName().toStdString();
    change.shortName = 编辑框_简称->text().toStdString();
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
            selectedRecord_ = 0;
            超级列表框1->clearSelection();
            Inform(QString::fromUtf8(messages::kChanged));
            break;
    }
    clearTexts();
    changed_ = true;
    accept();
}

}  // namespace quickcue
