#include "plugins/seasoncross/season_cross_window.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>

namespace plugins::seasoncross {
namespace {

// The hint has three lines and the room above the group box holds them only in a slightly
// smaller font; the largest size whose lines all fit is taken, whatever font is installed.
void FitLines(QLabel* label) {
    QFont font = label->font();
    const QRect room = label->contentsRect();
    for (qreal size = QFontInfo(font).pointSizeF(); size > 5; size -= 0.25) {
        font.setPointSizeF(size);
        // Measured on the text itself: Chinese characters come from a fallback font whose
        // lines are taller than those of the label's own font.
        const QRect needed = QFontMetrics(font).boundingRect(
            room, static_cast<int>(label->alignment()), label->text());
        if (room.contains(needed)) break;
    }
    label->setFont(font);
}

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
    auto* copyHint =
        new QLabel(QStringLiteral("复制提示：\n复制时会删除目标时令的待定的星期的数据。\n"
                                  "复制到的目标时令，灰色的为当前源时令。"),
                   this);
    copyHint->setObjectName(QStringLiteral("标签1"));
    // From its place down to the group box below it.
    copyHint->setGeometry(10, 8, 240, 46);
    copyHint->setTextFormat(Qt::PlainText);
    copyHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FitLines(copyHint);
    buildSeasonButtons();
}

SeasonCrossWindow::~SeasonCrossWindow() = default;

void SeasonCrossWindow::chooseTarget(const std::string& season) {
    state_.target = season;
    seasondialog::ShowMessage(this, QStringLiteral("修改提示"),
                              QStringLiteral("目标时令选择完成！"));
    accept();
}

}  // namespace plugins::seasoncross
