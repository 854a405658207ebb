/*
 * Splits the stored season list into names at each "#" byte.
 */
#include "plugins/seasondialog/season_list.h"

namespace plugins::seasondialog {

std::vector<std::string> SplitSeasonList(std::string_view value) {
    std::vector<std::string> seasons;
    while (!value.empty()) {
        const std::size_t hash = value.find('#');
        seasons.emplace_back(value.substr(0, hash));
        // A trailing "#" leaves the value empty instead, ending the loop.
        if (hash == std::string_view::npos) break;
        value.remove_prefix(hash + 1);
    }
    return seasons;
}

}  // namespace plugins::seasondialog
