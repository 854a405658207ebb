/*
 * Builds a fixed-size dialog of two date boxes with OK and Cancel. The caller runs exec and, on
 * acceptance, reads the range through from and to.
 */
#include "chimeplan/playlog/play_log_export_dialog.h"

#include "platform/widgets/placed.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

namespace chimeplan {
namespace {

using platform::widgets::Place;

// Both boxes share x 96 and width 140 and differ only by y. Days after `today` cannot be picked.
QDateEdit* DateBox(QWidget* parent, const char* name, const QDate& date, const QDate& today,
                   int y) {
    auto* box = Place(parent, new QDateEdit, name, 96, y, 140, 26);
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    box->setMaximumDate(today);
    box->setDate(date);
    return box;
}

}  // namespace

PlayLogExportDialog::PlayLogExportDialog(const QDate& shown, const QDate& today, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("PlayLogExportDialog"));
    setWindowTitle(QStringLiteral("导出播放记录"));
    setFixedSize(260, 132);

    Place(this, new QLabel(QStringLiteral("从")), "标签_导出起", 16, 16, 72, 26);
    fromBox_ = DateBox(this, "日期_导出起", shown, today, 16);
    Place(this, new QLabel(QStringLiteral("到")), "标签_导出止", 16, 50, 72, 26);
    toBox_ = DateBox(this, "日期_导出止", shown, today, 50);
    // The range never runs backwards: the end follows a start moved past it.
    toBox_->setMinimumDate(shown);
    connect(fromBox_, &QDateEdit::dateChanged, toBox_, &QDateEdit::setMinimumDate);

    auto* okButton =
        Place(this, new QPushButton(QStringLiteral("确定")), "按钮_确定", 82, 92, 78, 30);
    auto* cancelButton =
        Place(this, new QPushButton(QStringLiteral("取消")), "按钮_取消", 168, 92, 78, 30);
    // Enter accepts the dates; Cancel rejects and leaves them unread.
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QDate PlayLogExportDialog::from() const {
    return fromBox_->date();
}

QDate PlayLogExportDialog::to() const {
    return toBox_->date();
}

}  // namespace chimeplan
