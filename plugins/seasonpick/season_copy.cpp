#include "plugins/seasonpick/season_copy.h"

#include "store/sql_statement.h"
#include "store/sql_texts.h"

namespace plugins::seasonpick {

bool CopySeasonTable(std::string_view databasePath, std::string_view target,
                     std::string_view source) {
    store::SqlStatement database;
    // A failed open makes the statement fail; that is the one failure reported.
    database.open(databasePath);
    const bool copied = database.execute(store::SeasonCopyStatement(target, source));
    database.close();
    return copied;
}

}  // namespace plugins::seasonpick
