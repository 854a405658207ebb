/*
 * Builds the same-season window on SeasonDialog: a target button only records its season, and the
 * copy button inside the target group copies the current season's table into one named after that
 * target. The copy button is made before buildSeasonButtons, as the base requires. A failed copy
 * is reported as a permission problem when the database file or its folder is not writable, else
 * as a missing source season.
 */
#include "plugins/seasonpick/season_pick_window.h"

#include "platform/run_directory.h"
#include "plugins/refusal/write_refusal.h"
#include "plugins/seasonpick/season_copy.h"
#include "store/connection_texts.h"

#include <QGroupBox>
#include <QPushButton>

namespace plugins::seasonpick {
namespace {

const seasondialog::SeasonDialogLayout kLayout{
    "SeasonPickWindow",
    QStringLiteral("同时令选择"),
    QSize(160, 274),
    QRect(8, 8, 136, 232),
    QStringLiteral("同时令选择"),
    QRect(208, 40, 248, 232),
    QStringLiteral("复制到的目标时令，灰色的为当前源时令。"),
};

}  // namespace

SeasonPickWindow::SeasonPickWindow(seasondialog::ModuleState& state)
    : SeasonDialog(state, kLayout) {
    auto* copyButton = new QPushButton(QStringLiteral("确定复制"), targetGroup());
    copyButton->setObjectName(QStringLiteral("按钮"));
    copyButton->setGeometry(152, 184, 80, 32);
    connect(copyButton, &QPushButton::clicked, this, [this] { copySeason(); });
    buildSeasonButtons();
}

SeasonPickWindow::~SeasonPickWindow() = default;

void SeasonPickWindow::chooseTarget(const std::string& season) {
    state_.target = season;
}

void SeasonPickWindow::copySeason() {
    const QString title = QStringLiteral("复制时令提示");
    // Stays empty until a target button is clicked; the template button, shown when no season
    // exists, also sets it empty.
    if (state_.target.empty()) {
        seasondialog::ShowMessage(this, title, QStringLiteral("没有选择复制到的目标时令！"));
        return;
    }
    const std::string database = platform::RunDirectory() + std::string(store::kScheduleDatabase);
    if (CopySeasonTable(database, state_.target, state_.current)) {
        seasondialog::ShowMessage(this, title, QStringLiteral("复制完成！"));
        return;
    }
    // An account that may not write the database is told so and how to fix it; every other
    // failure keeps the one message of the copy.
    const std::string file = platform::RunPath(store::kScheduleDatabase);
    // With error 0 only the file-and-folder check decides, since the copy reports no errno.
    if (refusal::RefusedForPermission(file, 0))
        seasondialog::ShowMessage(
            this, title,
            QString::fromStdString(refusal::PermissionMessage("没有复制时令。", file)));
    else
        seasondialog::ShowMessage(
            this, title, QStringLiteral("源时令还不存在，可以先选择第一个时令作为复制的源。"));
}

}  // namespace plugins::seasonpick
