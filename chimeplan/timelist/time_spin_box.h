#pragma once
// The time editor's box: HH:MM:SS with a spin button that steps the selected two-digit group.
// A click selects the group under the caret; Enter confirms.

#include <QAbstractSpinBox>

#include <functional>

namespace chimeplan {

class TimeSpinBox : public QAbstractSpinBox {
    Q_OBJECT

public:
    explicit TimeSpinBox(QWidget* parent = nullptr);

    // After every step, with the box's whole text.
    std::function<void(const QString&)> onStepped;
    // Enter pressed in the box.
    std::function<void()> onEnter;

    void stepBy(int steps) override;
    // The box's edit line: its text and selection.
    QLineEdit* edit() const { return lineEdit(); }
    // Selects the two-digit group under the caret, as a click does.
    void selectGroupAtCaret();

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
    QValidator::State validate(QString&, int&) const override { return QValidator::Acceptable; }
    void fixup(QString&) const override {}
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace chimeplan
