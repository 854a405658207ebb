#pragma once
// The settings page of the about box without a window: the season list kept under
// 时令选择/时令列表 (the names joined by "#"), offered by the season dialogs, and the credit line
// under 版权/名称, shown across the top of the main window, and the current season under
// 当前时令/时令名 when it is renamed. (The sound page's keys are written by sound_rules.h.)
//
// A refused change comes back as the message the operator sees, and then nothing is written.

#include "store/settings.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plugins::about {

// The message that explains why a change was refused; none when it was made.
using Refusal = std::optional<std::string>;

// The names of a stored list, in order; empty pieces ("夏令##冬令", a "#" at the end) are dropped.
std::vector<std::string> SplitSeasonList(std::string_view joined);
std::string JoinSeasonList(const std::vector<std::string>& names);

// A name as the operator typed it, without the blanks around it (the full-width one included):
// a season name is matched exactly against the lists' 时令, so invisible ends would be a trap.
std::string TrimSeasonName(std::string_view typed);

// Why a trimmed name cannot stand in the list beside `others`: nothing but blanks, an
// apostrophe, a "#" (it would split into two names), a control character, a character GBK
// cannot hold, or a name already there (also when it differs only in the case of its Latin
// letters, as table names do).
Refusal SeasonNameProblem(std::string_view name, const std::vector<std::string>& others);

// Why a credit line cannot be stored: more than one line, a control character, a character GBK
// cannot hold, or more than the settings file keeps.
Refusal CreditLineProblem(std::string_view text);

// The text to write so that the settings file reads back exactly `value`: its reader drops the
// blanks around a value and one pair of outer quotes, so such a value gets one more pair.
std::string ProfileValueFor(std::string_view value);

// The season list, changed one step at a time; each step is written at once.
class SeasonListSettings {
public:
    // Reads the list from the run directory's settings file.
    void load();
    const std::vector<std::string>& names() const { return names_; }

    Refusal add(std::string_view typed);
    // Renaming the current season (当前时令/时令名) renames it there too.
    Refusal rename(std::size_t index, std::string_view typed);
    // The current season is not removed: the season dialogs would no longer offer it.
    Refusal remove(std::size_t index);
    // One place up (-1) or down (+1); at either end nothing changes.
    Refusal move(std::size_t index, int offset);

private:
    Refusal write(std::vector<std::string> names);

    std::vector<std::string> names_;
};

// Writes one key of the settings file; when the file takes no write, the reason, with the advice
// for an account that may not write it.
Refusal WriteSettingValue(store::SettingKey key, std::string_view value);

// The credit line as the settings file holds it, and writing it (checked first).
std::string ReadCreditLine();
Refusal WriteCreditLine(std::string_view text);

}  // namespace plugins::about
