/*
 * A spin box whose whole editing happens on the text of its line edit. Each action reads the text
 * and selection into a TimeBoxState, passes it through StepTimeGroup or SelectTimeGroup, and
 * writes the result back as text and selection. The event filter turns a left-button release into
 * a queued group selection. The owner reacts through the onStepped and onEnter callbacks.
 */
#include "chimeplan/timelist/time_spin_box.h"

#include "chimeplan/timelist/event_editing.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace chimeplan {
namespace {

TimeBoxState StateOf(const QLineEdit* edit) {
    TimeBoxState box;
    box.text = edit->text().toStdString();
    // With no selection, the start is the caret and the length is zero, so a bare caret still
    // names the group it stands in.
    box.selectionStart = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    box.selectionLength = static_cast<int>(edit->selectedText().size());
    return box;
}

void Apply(QLineEdit* edit, const TimeBoxState& box) {
    edit->setText(QString::fromStdString(box.text));
    edit->setSelection(box.selectionStart, box.selectionLength);
}

}  // namespace

TimeSpinBox::TimeSpinBox(QWidget* parent) : QAbstractSpinBox(parent) {
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setKeyboardTracking(true);
    lineEdit()->installEventFilter(this);
}

void TimeSpinBox::stepBy(int steps) {
    // The group moves one unit per step in the sign of steps; steps -3 gives three calls with
    // delta -1.
    const int delta = steps < 0 ? -1 : 1;
    TimeBoxState box = StateOf(lineEdit());
    for (int i = 0; i < std::abs(steps); ++i)
        box = StepTimeGroup(box, delta);
    Apply(lineEdit(), box);
    // onStepped is called once, with the text after all the steps.
    if (onStepped) onStepped(lineEdit()->text());
}

void TimeSpinBox::selectGroupAtCaret() {
    Apply(lineEdit(), SelectTimeGroup(StateOf(lineEdit())));
}

void TimeSpinBox::keyPressEvent(QKeyEvent* event) {
    // Enter is taken only when onEnter is set; without it the key goes on to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onEnter) {
        onEnter();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

bool TimeSpinBox::eventFilter(QObject* watched, QEvent* event) {
    // After the line edit has placed the caret for the click, widen it to the group.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        QMetaObject::invokeMethod(
            this, [this] { selectGroupAtCaret(); }, Qt::QueuedConnection);
    return QAbstractSpinBox::eventFilter(watched, event);
}

}  // namespace chimeplan
