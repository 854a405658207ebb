#pragma once
// The three connection texts of the schedule database, built exactly as the programs have always
// built them, and the database file each of them leads to. A path holding the separator ";" is
// quoted as the text's kind quotes values (ODBC in braces, OLE DB in double quotes); the texts of
// other paths are unchanged.

#include <string>
#include <string_view>

namespace store {

// R + "\db\事件列表.mdb" and R + "\db\dblj.dsn".
inline constexpr std::string_view kScheduleDatabase = "\\db\\事件列表.mdb";
inline constexpr std::string_view kDataSourceFile = "\\db\\dblj.dsn";

// Text 1, the main window's connection: "Provider=Microsoft.Jet.OLEDB.4.0; Data Source=" + path.
std::string ScheduleConnectionText(std::string_view databasePath);

// Text 2, the grids' connection, for the run directory R.
std::string GridConnectionText(std::string_view runDirectory);

// Text 3, single statements, for the database path P.
std::string StatementConnectionText(std::string_view databasePath);

// The native path of the database file a connection text names (its "Data Source=" or "DBQ="
// attribute); empty when it names none.
std::string DatabaseFileOf(std::string_view connectionText);

}  // namespace store
