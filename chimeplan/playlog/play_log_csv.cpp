/*
 * Renders play-log rows as CSV text: the header, then for each row the eight cells in header
 * order. The planned time is turned into HH:MM:SS, and AppendCsvCell decides the quoting of each
 * cell.
 */
#include "chimeplan/playlog/play_log_csv.h"

#include "chimeplan/scheduler/time_text.h"
#include "store/csv_cell.h"

#include <iterator>

namespace chimeplan {

std::string PlayLogCsv(const std::vector<store::PlayLogRow>& rows) {
    std::string out = kPlayLogCsvHeader;
    out += '\n';
    for (const store::PlayLogRow& row : rows) {
        const std::string planned = HhmmssToText(row.plannedTime);
        const std::string* cells[] = {&row.date,  &planned, &row.name,   &row.path,
                                      &row.start, &row.end, &row.result, &row.note};
        for (std::size_t i = 0; i < std::size(cells); ++i) {
            if (i > 0) out += ',';
            store::AppendCsvCell(out, *cells[i]);
        }
        out += '\n';
    }
    return out;
}

}  // namespace chimeplan
