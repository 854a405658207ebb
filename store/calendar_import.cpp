/*
 * Finds which imported entries are already in the calendar by comparing every field but the id.
 */
#include "store/calendar_import.h"

#include <set>
#include <tuple>

namespace store {
namespace {

using EntryKey =
    std::tuple<std::string, std::string, std::string, std::string, std::string, std::string>;

// An empty end counts as the start, so a one-day entry matches whether or not its end is filled.
EntryKey KeyOf(const CalendarEntry& entry) {
    return {entry.startDate, entry.endDate.empty() ? entry.startDate : entry.endDate,
            entry.plan,      entry.weekday,
            entry.season,    entry.note};
}

}  // namespace

SplitEntries SplitDuplicates(const std::vector<CalendarEntry>& existing,
                             const std::vector<CalendarEntry>& incoming) {
    std::set<EntryKey> seen;
    for (const CalendarEntry& entry : existing)
        seen.insert(KeyOf(entry));
    SplitEntries split;
    for (const CalendarEntry& entry : incoming) {
        // Adding each incoming key catches repeats within the import.
        if (seen.insert(KeyOf(entry)).second)
            split.fresh.push_back(entry);
        else
            split.duplicates.push_back(entry);
    }
    return split;
}

}  // namespace store
