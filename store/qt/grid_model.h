#pragma once
// A grid's view of a GridDataSource: rows and columns as Qt's item views want them (0-based),
// typed values kept as the source's pending edits, the header from the query's column names.

#include "store/grid_cell.h"
#include "store/grid_data_source.h"

#include <QAbstractTableModel>

#include <map>
#include <utility>

namespace store {

class GridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit GridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    GridDataSource& source() { return source_; }
    const GridDataSource& source() const { return source_; }

    // The one place where the source's 1-based cells and the view's 0-based indexes meet.
    QModelIndex indexOf(GridCell cell) const { return index(cell.row - 1, cell.column - 1); }
    static GridCell cellOf(const QModelIndex& index) {
        return index.isValid() ? GridCell{index.row() + 1, index.column() + 1} : GridCell{};
    }

    // The source's operations that change the rows, with the view told.
    bool setQuery(const std::string& sql);
    bool refresh();
    bool deleteRow(int row);  // 1-based

    // Cells marked with a reason: they show the background given and the reason as their
    // tooltip. A new query or a refresh clears them, since its rows may be others.
    void setMarks(std::map<GridCell, QString> marks, const QVariant& background);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    GridDataSource source_;
    std::map<GridCell, QString> marks_;
    QVariant markBackground_;
};

}  // namespace store
