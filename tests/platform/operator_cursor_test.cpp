// The operator's cursor rule shared by the grids whose cursor cell drives actions.

#include "platform/widgets/operator_cursor.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <vector>

namespace {

class OperatorCursorTest : public ::testing::Test {
protected:
    OperatorCursorTest() : model(3, 2) {
        view.setModel(&model);
        view.setSelectionMode(QAbstractItemView::SingleSelection);
        view.resize(300, 200);
        cursor = new platform::widgets::OperatorCursor(
            &view, [this](const QModelIndex& cell) { moves.push_back(cell); });
        view.show();
    }

    QPoint centreOf(int row) const { return view.visualRect(model.index(row - 1, 0)).center(); }

    QStandardItemModel model;
    QTableView view;
    platform::widgets::OperatorCursor* cursor = nullptr;
    std::vector<QModelIndex> moves;  // the operator's moves, as reported
};

// A right or middle button, clicked or double-clicked, never reaches the grid: the view's current
// cell and its selection do not change even for a moment, and no move is reported.
TEST_F(OperatorCursorTest, OtherMouseButtonsNeverReachTheGrid) {
    cursor->place(model.index(0, 0));
    QSignalSpy currentChanges(view.selectionModel(), &QItemSelectionModel::currentChanged);
    QSignalSpy selectionChanges(view.selectionModel(), &QItemSelectionModel::selectionChanged);
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseClick(view.viewport(), button, {}, centreOf(3));
        QTest::mouseDClick(view.viewport(), button, {}, centreOf(2));
        EXPECT_EQ(currentChanges.count(), 0) << button;
        EXPECT_EQ(selectionChanges.count(), 0) << button;
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(view.currentIndex(), model.index(0, 0));
    EXPECT_TRUE(moves.empty());
}

// The left button moves the cursor, counted when it is released; a key in the grid at once.
TEST_F(OperatorCursorTest, LeftClicksAndKeysMoveTheCursor) {
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, centreOf(2));
    QCoreApplication::processEvents();
    EXPECT_TRUE(moves.empty());
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, centreOf(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return moves.size() == 1; }));
    EXPECT_EQ(moves.back(), model.index(1, 0));
    EXPECT_EQ(cursor->cell(), model.index(1, 0));

    QTest::keyClick(&view, Qt::Key_Down);
    ASSERT_TRUE(QTest::qWaitFor([&] { return moves.size() == 2; }));
    EXPECT_EQ(moves.back(), model.index(2, 0));
    EXPECT_EQ(view.currentIndex(), model.index(2, 0));
}

// The view makes a cell current by itself (taking the focus, say) and that is put back soon
// after; a click on that very cell before then is still the operator's move onto it.
TEST_F(OperatorCursorTest, AClickOnTheCellTheViewMadeCurrentByItselfCounts) {
    view.setCurrentIndex(model.index(0, 0));  // the view's own doing, not yet put back
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centreOf(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return moves.size() == 1; }));
    EXPECT_EQ(moves.back(), model.index(0, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(cursor->cell(), model.index(0, 0));
    EXPECT_EQ(view.currentIndex(), model.index(0, 0));

    // Without a click the view's own cell is put back to none.
    cursor->place(QModelIndex());
    view.setCurrentIndex(model.index(2, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.currentIndex().isValid(); }));
    EXPECT_EQ(moves.size(), 1u);
}

}  // namespace
