#include "platform/widgets/message_box.h"

namespace platform::widgets {

void ShowPlainMessage(QWidget* parent, const QString& title, const QString& text,
                      QMessageBox::Icon icon) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    // Without an owner it is modal to the whole program, as with one.
    if (parent == nullptr) box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace platform::widgets
