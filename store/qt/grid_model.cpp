#include "store/qt/grid_model.h"

namespace store {

bool GridModel::setQuery(const std::string& sql) {
    beginResetModel();
    const bool ok = source_.setQuery(sql);
    endResetModel();
    return ok;
}

bool GridModel::refresh() {
    beginResetModel();
    const bool ok = source_.refresh();
    endResetModel();
    return ok;
}

bool GridModel::deleteRow(int row) {
    if (row < 1 || row > source_.rowCount()) return false;
    // The view hears of the removal only once the record is gone; a refused delete leaves the
    // rows as they were, and the view is told nothing.
    const bool ok = source_.deleteRow(row, [&] { beginRemoveRows({}, row - 1, row - 1); });
    if (ok) endRemoveRows();
    return ok;
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : source_.rowCount();
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : source_.columnCount();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    return QString::fromStdString(source_.text(index.row() + 1, index.column() + 1));
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    const std::string text = value.toString().toStdString();
    if (text == source_.text(index.row() + 1, index.column() + 1)) return true;
    if (!source_.setText(index.row() + 1, index.column() + 1, text)) return false;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return QString::fromStdString(source_.columnName(section + 1));
    return section + 1;
}

}  // namespace store
