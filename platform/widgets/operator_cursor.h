#pragma once
// The operator's cursor in a grid whose cursor cell drives actions (open an editor for the cell,
// delete the cursor row).
//
// Qt's item views also move their current cell on their own: taking the focus makes the first
// cell current, a reload clears it, removing a row hands it to a neighbour, a right click moves
// it. None of these is a choice of the operator's, and a grid that took them for one would act on
// a row nobody chose. The rule shared by every such grid: only a left-button click (counted when
// the button is released) and the keys pressed in the grid move the operator's cursor. Any other
// change of the view's current cell is put back, so the view always shows the operator's cell, or
// none while none is chosen. The other mouse buttons do nothing in the grid: their presses never
// reach the view, so they do not even select.

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QObject>
#include <QPersistentModelIndex>

#include <functional>

namespace platform::widgets {

class OperatorCursor : public QObject {
public:
    // `moved` gets the cell the operator moved to, after the view has finished with the move.
    OperatorCursor(QAbstractItemView* view, std::function<void(const QModelIndex&)> moved)
        : QObject(view), view_(view), viewport_(view->viewport()), moved_(std::move(moved)) {
        viewport_->installEventFilter(this);
        // Keys reach the view, or first a cell editor inside it (Tab there moves the cursor).
        qApp->installEventFilter(this);
        QObject::connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
                         [this](const QModelIndex& current) { currentChanged(current); });
    }

    // The operator's cell; invalid while none is chosen.
    QModelIndex cell() const { return chosen_; }

    // Puts the cursor on `cell` (invalid: none) without that counting as the operator's move, as
    // after a reload.
    void place(const QModelIndex& cell) {
        chosen_ = cell;
        quietly([&] {
            if (cell.isValid())
                view_->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
            else
                view_->selectionModel()->clear();
        });
    }

    // Hands the text of an open cell editor to the model, as a cursor move would, and leaves
    // the cursor where it is.
    void commitOpenEditor() {
        const QModelIndex current = view_->currentIndex();
        if (!current.isValid()) return;
        quietly([&] {
            view_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
            view_->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        });
    }

protected:
    // The application's events pass here too, also while the view is being destroyed: only
    // pointers are compared until the event is known to be one of the view's.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == viewport_) {
            if (isOtherButton(event)) return true;
            if (event->type() == QEvent::MouseButtonPress ||
                event->type() == QEvent::MouseButtonDblClick) {
                leftDown_ = true;
                pressed_ = cellAt(event);
            } else if (event->type() == QEvent::MouseButtonRelease) {
                leftDown_ = false;
                // A click on the cell the view made current by itself (on taking the focus,
                // before that was put back) moves no current cell, yet the operator chose it.
                if (!pending_.isValid() && pressed_.isValid() && pressed_ == cellAt(event) &&
                    pressed_ != chosen_)
                    pending_ = pressed_;
                pressed_ = QPersistentModelIndex();
                if (pending_.isValid()) reportLater();
            }
        } else if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
                   (watched == view_ ||
                    static_cast<QWidget*>(view_)->isAncestorOf(static_cast<QWidget*>(watched)))) {
            // The key's own move happens while the view handles it, before this call runs.
            ++keysHandling_;
            QMetaObject::invokeMethod(
                this, [this] { --keysHandling_; }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QModelIndex cellAt(const QEvent* event) const {
        return view_->indexAt(static_cast<const QMouseEvent*>(event)->position().toPoint());
    }

    // A press, release or double click of a button other than the left one, or a move with only
    // such buttons held.
    static bool isOtherButton(const QEvent* event) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
                return static_cast<const QMouseEvent*>(event)->button() != Qt::LeftButton;
            case QEvent::MouseMove: {
                const Qt::MouseButtons held = static_cast<const QMouseEvent*>(event)->buttons();
                return held != Qt::NoButton && !(held & Qt::LeftButton);
            }
            default:
                return false;
        }
    }

    template <typename F>
    void quietly(F&& change) {
        ++quiet_;
        change();
        --quiet_;
    }

    void currentChanged(const QModelIndex& current) {
        if (quiet_ > 0) return;
        if (current.isValid() && (leftDown_ || keysHandling_ > 0)) {
            pending_ = current;
            if (!leftDown_) reportLater();
            return;
        }
        // The view's own doing: back to the operator's cell once the view is done.
        QMetaObject::invokeMethod(
            this,
            [this, current = QPersistentModelIndex(current)] {
                if (QModelIndex(current) == view_->currentIndex() &&
                    view_->currentIndex() != QModelIndex(chosen_))
                    place(chosen_);
            },
            Qt::QueuedConnection);
    }

    void reportLater() {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!pending_.isValid()) return;
                const QModelIndex cell = pending_;
                pending_ = QPersistentModelIndex();
                if (view_->currentIndex() != cell) place(cell);
                chosen_ = cell;
                moved_(cell);
            },
            Qt::QueuedConnection);
    }

    QAbstractItemView* view_;
    QObject* viewport_;  // in the filter only compared, never called through
    std::function<void(const QModelIndex&)> moved_;
    QPersistentModelIndex chosen_;   // the operator's cell
    QPersistentModelIndex pending_;  // a move waiting for its mouse button to be released
    QPersistentModelIndex pressed_;  // the cell under the left button's press
    bool leftDown_ = false;
    int keysHandling_ = 0;
    int quiet_ = 0;
};

}  // namespace platform::widgets
