/*
 * GridModel presents a GridDataSource to Qt's item views. indexOf and cellOf convert between the
 * source's 1-based cells and the view's 0-based indexes. Each call that changes the rows is
 * wrapped in the reset or removal notifications the view needs. A map of marked cells supplies the
 * background and tooltip roles, and every reset clears it so old marks never land on new rows.
 */
#include "store/qt/grid_model.h"

namespace store {

// Marks are cleared between beginResetModel and endResetModel, so the view never reads them
// against the new rows; the view is reset whether or not the query succeeds.
bool GridModel::setQuery(const std::string& sql) {
    beginResetModel();
    marks_.clear();
    const bool ok = source_.setQuery(sql);
    endResetModel();
    return ok;
}

bool GridModel::refresh() {
    beginResetModel();
    marks_.clear();
    const bool ok = source_.refresh();
    endResetModel();
    return ok;
}

// indexOf turns 1-based row 1 into view row 0; a row of 0 or past rowCount() gives an invalid
// index, so the source is never asked to delete it.
bool GridModel::deleteRow(int row) {
    const QModelIndex removed = indexOf({row, 1});
    if (!removed.isValid()) return false;
    // The view hears of the removal only once the record is gone; a refused delete leaves the
    // rows as they were, and the view is told nothing.
    const bool ok =
        source_.deleteRow(row, [&] { beginRemoveRows({}, removed.row(), removed.row()); });
    if (ok) endRemoveRows();
    return ok;
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : source_.rowCount();
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : source_.columnCount();
}

// A single dataChanged covers the whole grid, limited to the background and tooltip roles; an
// empty grid gets no signal, since index(-1, -1) would be invalid.
void GridModel::setMarks(std::map<GridCell, QString> marks, const QVariant& background) {
    marks_ = std::move(marks);
    markBackground_ = background;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::BackgroundRole, Qt::ToolTipRole});
}

// Marks answer only the background and tooltip roles; display and edit both show the source's text
// for the 1-based cell.
QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const GridCell cell = cellOf(index);
    if (role == Qt::BackgroundRole || role == Qt::ToolTipRole) {
        const auto mark = marks_.find(cell);
        if (mark == marks_.end()) return {};
        return role == Qt::ToolTipRole ? QVariant(mark->second) : markBackground_;
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    return QString::fromStdString(source_.text(cell.row, cell.column));
}

// Text equal to the cell's current text returns true without calling the source, so it records no
// edit and emits no signal.
bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    const GridCell cell = cellOf(index);
    const std::string text = value.toString().toStdString();
    if (text == source_.text(cell.row, cell.column)) return true;
    if (!source_.setText(cell.row, cell.column, text)) return false;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

// Horizontal section 0 asks the source for column name 1; vertical headers number the rows from 1.
QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal)
        return QString::fromStdString(source_.columnName(section + 1));
    return section + 1;
}

}  // namespace store
