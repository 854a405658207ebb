#pragma once
// The copy of one season's table into a new table named after another season.

#include <string_view>

namespace plugins::seasonpick {

// Creates the table `target` with the nine event columns and every row of the table `source`,
// in the database file at databasePath (the programs' notation). Both names are taken as table
// names, whatever they hold. False, with nothing changed, when the database cannot be opened,
// `source` does not exist or `target` exists already.
bool CopySeasonTable(std::string_view databasePath, std::string_view target,
                     std::string_view source);

}  // namespace plugins::seasonpick
