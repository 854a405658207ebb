#pragma once
// Writing one cell of a CSV file the way spreadsheets read it back: as it is when it can be, in
// double quotes (a quote inside doubled) when it holds a comma, a quote or a line break, or starts
// or ends with a blank, which readers would otherwise drop.

#include <string>
#include <string_view>

namespace store {

void AppendCsvCell(std::string& out, std::string_view cell);

}  // namespace store
