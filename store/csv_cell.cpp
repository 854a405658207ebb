/*
 * Appends one cell to out, as it is when plain, otherwise in double quotes with each inner quote
 * doubled: a,b becomes "a,b" and 2" becomes "2""".
 */
#include "store/csv_cell.h"

namespace store {

void AppendCsvCell(std::string& out, std::string_view cell) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const bool quote = cell.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!cell.empty() && (blank(cell.front()) || blank(cell.back())));
    if (!quote) {
        out += cell;
        return;
    }
    out += '"';
    for (const char c : cell) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace store
