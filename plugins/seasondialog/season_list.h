#pragma once
// The seasons offered for choice, as the settings file keeps them: names joined by "#".

#include <string>
#include <string_view>
#include <vector>

namespace plugins::seasondialog {

// The names in list order. An empty piece between two "#" is an empty name, a trailing "#"
// adds nothing, and an empty value holds no season: "a##b" gives a, "", b; "a#" gives a;
// "#" gives one empty name. The text is UTF-8 (or GBK), whose multi-byte characters never
// hold the byte of "#", so splitting at that byte never cuts a character.
std::vector<std::string> SplitSeasonList(std::string_view value);

}  // namespace plugins::seasondialog
