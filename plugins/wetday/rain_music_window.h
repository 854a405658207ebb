#pragma once
// The rainy-day music list, 表_雨天音乐, one MP3 path per row. Moving the grid cursor onto a cell
// asks for a file for it (on a list this account may only read, it says so instead); every cursor
// move then saves the pending changes and shows the table afresh in id order. 添加一行 adds an
// empty record at once and asks for its file; 删除一行 removes the cursor row at once. Only the
// left mouse button and the keys move the cursor. Closing the window saves whatever is still
// pending, a cell being typed in included, so nothing typed is lost with the window.

#include "store/qt/grid_model.h"

#include <QDialog>
#include <QModelIndex>

#include <string>
#include <string_view>

class QFileDialog;
class QPushButton;
class QTableView;

namespace platform::widgets {
class OperatorCursor;
}

namespace plugins::wetday {

class RainMusicWindow : public QDialog {
    Q_OBJECT

public:
    explicit RainMusicWindow(QWidget* parent = nullptr);
    ~RainMusicWindow() override;

    // Every way of closing the window ends here: the pending edits are saved first.
    void done(int result) override;

private:
    void createControls();
    void connectGrid();
    void cursorMoved(const QModelIndex& cell);
    void addRow();
    void deleteRow();
    void saveAndReport();
    std::string databaseFile() const;
    // The account may only read the list (or the database could not be opened for writing).
    bool listLocked() const;
    // Runs the query and puts the cursor back on `at`, its row clamped to the rows, without
    // that counting as a cursor move.
    void reload(std::string_view query, store::GridCell at);
    // Puts the cursor on `at`, its row clamped to the rows, without that counting as a cursor
    // move; none while the list is empty.
    void placeCursor(store::GridCell at);

    std::string initialDirectory_;  // where the file dialog opens; this window only
    platform::widgets::OperatorCursor* cursor_ = nullptr;

    // Controls (their object names in brackets).
    QTableView* grid_ = nullptr;              // 表格1
    store::GridModel* model_ = nullptr;       // 数据源1: connect text and query
    QPushButton* addRowButton_ = nullptr;     // 按钮_添加一行
    QPushButton* deleteRowButton_ = nullptr;  // 按钮_删除一行
    QFileDialog* fileChooser_ = nullptr;      // 通用对话框1
};

}  // namespace plugins::wetday
