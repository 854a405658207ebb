#pragma once
// "导出播放记录": the dates whose rows go into the file, from and to, both included. The window
// chooses the file once the operator has agreed to the dates.

#include <QDate>
#include <QDialog>

class QDateEdit;

namespace chimeplan {

class PlayLogExportDialog : public QDialog {
    Q_OBJECT

public:
    // Both dates start at `shown`, the day the window shows; neither goes past `today`.
    PlayLogExportDialog(const QDate& shown, const QDate& today, QWidget* parent = nullptr);

    QDate from() const;
    QDate to() const;

private:
    QDateEdit* fromBox_ = nullptr;  // 日期_导出起
    QDateEdit* toBox_ = nullptr;    // 日期_导出止
};

}  // namespace chimeplan
