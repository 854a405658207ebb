#include "plugins/seasoncross/season_cross_window.h"

#include <QLabel>

namespace seasoncross {
namespace {

const seasondialog::SeasonDialogLayout kLayout{
    "SeasonCrossWindow",
    QStringLiteral("seasoncross"),
    QSize(272, 321),
    QRect(304, 8, 128, 232),
    QStringLiteral("同时令选择及复制"),
    QRect(8, 56, 248, 232),
    QStringLiteral("不同时令列表复制"),
};

}  // namespace

SeasonCrossWindow::SeasonCrossWindow(seasondialog::ModuleState& state)
    : SeasonDialog(state, kLayout) {
    标签1 = new QLabel(QStringLiteral("复制提示：\n复制时会删除目标时令的待定的星期的数据。\n"
                                      "复制到的目标时令，灰色的为当前源时令。"),
                       this);
    标签1->setObjectName(QStringLiteral("标签1"));
    标签1->setGeometry(10, 8, 240, 40);
    buildSeasonButtons();
}

SeasonCrossWindow::~SeasonCrossWindow() = default;

void SeasonCrossWindow::chooseTarget(const std::string& season) {
    state_.target = season;
    seasondialog::ShowMessage(this, QStringLiteral("修改提示"),
                              QStringLiteral("目标时令选择完成！"));
    accept();
}

}  // namespace seasoncross
