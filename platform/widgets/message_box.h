#pragma once
// A message to the operator: a box with one OK button, waited for. Its text is plain text, never
// markup, because messages quote names, paths and values exactly as the operator typed them.

#include <QMessageBox>
#include <QString>

class QWidget;

namespace platform::widgets {

void ShowPlainMessage(QWidget* parent, const QString& title, const QString& text,
                      QMessageBox::Icon icon = QMessageBox::Information);

}  // namespace platform::widgets
