#include "plugins/seasondialog/season_dialog.h"

#include "platform/widgets/message_box.h"
#include "platform/widgets/placed.h"
#include "plugins/refusal/write_refusal.h"
#include "store/settings.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>

#include <cerrno>

namespace plugins::seasondialog {
namespace {

QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A season name as a button shows it: "&" would otherwise mark a shortcut and vanish.
QString Caption(std::string_view season) {
    return Q(season).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

using platform::widgets::Place;

const char* const kCopyNote =
    "只复制表结构,不复制数据:\nselect 字段名1,字段名2 into 新表名 from 旧表名 where 1=0\n\n"
    "复制表结构,也复制数据:\nselect 字段名1,字段名2 into 新表名 from 旧表名 where 1=1";

// The top-level window with exactly this title; an open one before a hidden one.
QWidget* TopLevelTitled(const QString& title) {
    QWidget* hidden = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->windowTitle() != title) continue;
        if (window->isVisible()) return window;
        if (!hidden) hidden = window;
    }
    return hidden;
}

}  // namespace

bool AnnounceSeason(const QString& title, std::string_view season) {
    QWidget* window = TopLevelTitled(title);
    if (!window) return false;
    auto* edit = window->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    if (!edit) return false;
    edit->setText(Q(season));
    return true;
}

void ShowMessage(QWidget* parent, const QString& title, const QString& text) {
    platform::widgets::ShowPlainMessage(parent, title, text, QMessageBox::NoIcon);
}

SeasonDialog::SeasonDialog(ModuleState& state, const SeasonDialogLayout& layout)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      state_(state) {
    setObjectName(QString::fromUtf8(layout.objectName));
    setWindowTitle(layout.title);
    // Fixed: a group box placed beyond the width stays out of sight.
    setFixedSize(layout.size);

    auto* selectionGroup = Place(this, new QGroupBox(layout.group1Title), "分组框1", layout.group1);
    selectionTemplate_ = Place(selectionGroup, new QRadioButton, "单选框1", QRect(8, 17, 88, 21));
    targetGroup_ = Place(this, new QGroupBox(layout.group2Title), "分组框2", layout.group2);
    targetTemplate_ = Place(targetGroup_, new QRadioButton, "单选框2", QRect(16, 19, 88, 21));
    auto* copyNote =
        Place(this, new QLabel(QString::fromUtf8(kCopyNote)), "标签7", QRect(88, 136, 352, 64));
    copyNote->hide();

    // The templates act like their copies: with no season at all they stay in sight and stand
    // for the empty season.
    connect(selectionTemplate_, &QRadioButton::clicked, this, [this] { selectSeason({}); });
    connect(targetTemplate_, &QRadioButton::clicked, this, [this] { chooseTarget({}); });
}

SeasonDialog::~SeasonDialog() = default;

QRadioButton* SeasonDialog::copyTemplate(QRadioButton* source, std::size_t k) {
    const std::string name = source->objectName().toStdString() + "_" + std::to_string(k);
    const QRect place(source->x(), source->height() * static_cast<int>(k), source->width(),
                      source->height());
    auto* copy = Place(source->parentWidget(), new QRadioButton, name.c_str(), place);
    copy->setFont(source->font());
    copy->setPalette(source->palette());
    copy->show();
    source->hide();
    return copy;
}

void SeasonDialog::buildSeasonButtons() {
    ReadSeasonSettings(state_);
    for (std::size_t i = 0; i < state_.seasons.size(); ++i) {
        const std::string& season = state_.seasons[i];
        const bool isCurrent = season == state_.current;

        QRadioButton* select = copyTemplate(selectionTemplate_, i + 1);
        select->setText(Caption(season));
        select->setChecked(isCurrent);
        connect(select, &QRadioButton::clicked, this, [this, season] { selectSeason(season); });

        QRadioButton* target = copyTemplate(targetTemplate_, i + 1);
        target->setText(Caption(season));
        target->setEnabled(!isCurrent);  // greyed: the current season is the copy's source
        connect(target, &QRadioButton::clicked, this, [this, season] { chooseTarget(season); });
    }
}

void SeasonDialog::selectSeason(const std::string& season) {
    errno = 0;
    if (!store::WriteSetting(store::keys::kActiveSeason, season)) {
        const int error = errno;
        // The stored season stays current: nothing to announce, and the export returns it.
        ShowMessage(this, QStringLiteral("修改提示"),
                    Q(refusal::WriteRefusalMessage("设置文件不能写入，时令没有修改。",
                                                   store::SettingsFilePath(), error)));
        reject();
        return;
    }
    state_.current = season;
    ShowMessage(this, QStringLiteral("修改提示"),
                QStringLiteral("修改完成！关闭修改时刻列表窗口并重新加载。"));
    // Without an open editor there is nobody to tell; the choice is stored all the same.
    AnnounceSeason(QString::fromUtf8(kTimeListTitle), season);
    accept();
}

}  // namespace plugins::seasondialog
