/*
 * SaveReport turns one save's errors into messages for the operator. Permission refusals become a
 * single message built with platform::PermissionAdvice. Every other refusal becomes one line of a
 * list, made by Filled from the window's template.
 */
#include "store/save_report.h"

#include "platform/write_access.h"

#include <algorithm>
#include <utility>

namespace store {
namespace {

// The scan stops at each '{'. An unknown brace moves on by one character, and a match resumes
// after the inserted text. For example, "{row}: {value}" with row 3 and value "{row}" gives "3:
// {row}".
std::string Filled(std::string line, const GridDataSource::SaveError& e) {
    const std::pair<std::string_view, const std::string> fields[] = {
        {"{row}", std::to_string(e.row)},
        {"{column}", e.columnName},
        {"{value}", e.value},
        {"{reason}", e.reason},
    };
    // Left to right, so that a filled-in value is never read as a placeholder itself.
    for (std::size_t at = line.find('{'); at != std::string::npos; at = line.find('{', at)) {
        const auto field = std::find_if(std::begin(fields), std::end(fields), [&](const auto& f) {
            return line.compare(at, f.first.size(), f.first) == 0;
        });
        if (field == std::end(fields)) {
            ++at;
            continue;
        }
        line.replace(at, field->first.size(), field->second);
        at += field->second.size();
    }
    return line;
}

}  // namespace

std::vector<std::string> SaveReport(const std::vector<GridDataSource::SaveError>& errors,
                                    const SaveReportWording& wording,
                                    const std::string& databaseFile, bool wholeSaveRefused) {
    std::vector<std::string> messages;
    if (errors.empty()) return messages;
    const bool permission =
        wholeSaveRefused ||
        std::any_of(errors.begin(), errors.end(), [](const auto& e) { return e.permission; });
    if (permission)
        messages.push_back(wording.notSaved + "\n" + platform::PermissionAdvice(databaseFile));
    // When the whole save was refused, only the permission message is returned, even if some value
    // errors exist.
    if (wholeSaveRefused) return messages;

    std::string list = wording.refusedLead + "\n";
    bool hint = false;
    bool any = false;
    // Permission errors were already told above. `any` keeps a save that has only permission
    // errors from adding an empty list.
    for (const auto& e : errors) {
        if (e.permission) continue;
        any = true;
        list += "\n" + Filled(wording.refusedLine, e);
        // hintColumn 0 turns the hint off, since columns are 1-based.
        hint = hint || (wording.hintColumn != 0 && e.column == wording.hintColumn);
    }
    if (hint) list += "\n\n" + wording.hint;
    if (any) messages.push_back(std::move(list));
    return messages;
}

}  // namespace store
