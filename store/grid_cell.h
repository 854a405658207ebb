#pragma once
// A cell of an editable grid as GridDataSource and the editors count it: rows and columns from 1,
// 0 for no cell. Qt's views count from 0; GridModel converts between the two.

namespace store {

struct GridCell {
    int row = 0;
    int column = 0;

    // False for "no cell" (nothing chosen yet).
    bool isCell() const { return row >= 1 && column >= 1; }
    bool operator==(const GridCell&) const = default;
    // Row by row, for maps keyed by cell.
    bool operator<(const GridCell& other) const {
        return row != other.row ? row < other.row : column < other.column;
    }
};

}  // namespace store
