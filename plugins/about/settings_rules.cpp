/*
 * Checks and stores the about box's settings page: the season list, the current season when it is
 * renamed, and the credit line. SeasonListSettings keeps the list in memory as last read or
 * written. Each step builds a new list, checks it with SeasonNameProblem and FitsTheFile, writes
 * it joined by "#" through ProfileValueFor and WriteSettingValue, and only then replaces the list
 * in memory. The credit line is checked by CreditLineProblem and written the same way, but no copy
 * of it is kept in memory. A refused check returns its message before anything is written.
 */
#include "plugins/about/settings_rules.h"

#include "platform/gbk.h"
#include "platform/private_profile.h"
#include "plugins/refusal/write_refusal.h"
#include "store/settings.h"

#include <algorithm>
#include <cerrno>

namespace plugins::about {
namespace {

constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";  // U+3000

// The blanks that are trimmed from names and that make a stored value need quotes; newlines are
// not among them, because control characters are refused on their own.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v';
}

// Tests byte by byte for C0 controls and DEL; every byte of a multi-byte UTF-8 character is 0x80
// or above, so Chinese text never matches.
bool HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

// Equal, or equal but for the case of Latin letters.
bool SameName(std::string_view a, std::string_view b) {
    // Folds only ASCII A to Z; every other byte, including each byte of a Chinese character, must
    // match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // Sizes are compared first, since this std::equal reads as many bytes of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// Whether a read returns the whole value: it returns at most kProfileValueLimit bytes of it.
bool FitsTheFile(std::string_view value) {
    // An empty optional, for a text GBK cannot hold, counts as not fitting.
    const auto bytes = platform::GbkByteLength(value);
    return bytes && *bytes <= platform::kProfileValueLimit;
}

}  // namespace

Refusal WriteSettingValue(store::SettingKey key, std::string_view value) {
    // Cleared first so that the errno read after a failed write comes from that write and not from
    // an earlier call.
    errno = 0;
    if (store::WriteSetting(key, value)) return std::nullopt;
    const int error = errno;
    return refusal::WriteRefusalMessage("设置文件不能写入，修改没有保存。",
                                        store::SettingsFilePath(), error);
}

std::vector<std::string> SplitSeasonList(std::string_view joined) {
    std::vector<std::string> names;
    while (!joined.empty()) {
        // find gives npos on the last piece, and min turns that into the piece's end; "a##b#"
        // yields "a", skips the empty piece between the two "#", then yields "b".
        const std::size_t end = std::min(joined.find('#'), joined.size());
        if (end > 0) names.emplace_back(joined.substr(0, end));
        // Steps over the "#" as well, but never past the end when the piece was the last one.
        joined.remove_prefix(std::min(end + 1, joined.size()));
    }
    return names;
}

std::string JoinSeasonList(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) {
        // Names in the list are never empty and never hold "#" (splitting drops empty pieces, the
        // checks refuse "#"), so the joined text splits back to the same list.
        if (!joined.empty()) joined += '#';
        joined += name;
    }
    return joined;
}

std::string TrimSeasonName(std::string_view typed) {
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        if (!typed.empty() && IsBlank(typed.front())) {
            typed.remove_prefix(1);
            trimmed = true;
        } else if (typed.starts_with(kIdeographicSpace)) {
            typed.remove_prefix(kIdeographicSpace.size());
            trimmed = true;
        }
        if (!typed.empty() && IsBlank(typed.back())) {
            typed.remove_suffix(1);
            trimmed = true;
        } else if (typed.ends_with(kIdeographicSpace)) {
            typed.remove_suffix(kIdeographicSpace.size());
            trimmed = true;
        }
    }
    return std::string(typed);
}

Refusal SeasonNameProblem(std::string_view name, const std::vector<std::string>& others) {
    // The checks run in this order, so a name with several faults gets only the first message;
    // this trim makes an untrimmed "  " count as empty.
    if (TrimSeasonName(name).empty()) return "时令名不能为空，也不能只有空格。";
    if (HasControlCharacter(name)) return "时令名不能含有换行、制表符等控制字符。";
    if (name.find('\'') != std::string_view::npos) return "时令名不能含有单引号（'）。";
    if (name.find('#') != std::string_view::npos)
        return "时令名不能含有“#”：时令列表用“#”分隔各个时令。";
    // An empty optional from the conversion means some character has no GBK form.
    if (!platform::Utf8ToGbk(name))
        return "时令名含有设置文件保存不了的字符（例如表情符号）。\n设置文件使用 GBK 编码，请换用"
               "其他文字。";
    for (const std::string& other : others)
        if (SameName(name, other)) return "时令“" + other + "”已经在列表中。";
    return std::nullopt;
}

Refusal CreditLineProblem(std::string_view text) {
    // Same order as for season names, followed by the length check, which also needs the GBK form.
    if (HasControlCharacter(text))
        return "版权名称只能是一行文字，不能含有换行、制表符等控制字符。";
    if (!platform::Utf8ToGbk(text))
        return "版权名称含有设置文件保存不了的字符（例如表情符号）。\n设置文件使用 GBK 编码，请换"
               "用其他文字。";
    if (!FitsTheFile(text)) return "版权名称太长，设置文件保存不了。";
    return std::nullopt;
}

std::string ProfileValueFor(std::string_view value) {
    // " x" is written as "\" x\"" and "'x'" as "\"'x'\""; a lone quote character (size 1) is
    // written as it is.
    const bool blankEnd = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front();
    if (blankEnd || quoted) return "\"" + std::string(value) + "\"";
    return std::string(value);
}

void SeasonListSettings::load() {
    // Whatever the file holds is taken as stored, without the name checks.
    names_ = SplitSeasonList(store::ReadSetting(store::keys::kSeasonList));
}

Refusal SeasonListSettings::write(std::vector<std::string> names) {
    const std::string joined = JoinSeasonList(names);
    // The length is checked on the joined text before writing, so a list that would be cut off on
    // reading is refused whole.
    if (!FitsTheFile(joined)) return "时令列表太长，设置文件保存不了。请删去不用的时令。";
    if (Refusal refused = WriteSettingValue(store::keys::kSeasonList, ProfileValueFor(joined)))
        return refused;
    // The list in memory changes only after a successful write, so after a refusal names() still
    // shows what is stored.
    names_ = std::move(names);
    return std::nullopt;
}

Refusal SeasonListSettings::add(std::string_view typed) {
    // The trimmed name is checked against every name, so a name that is a duplicate once trimmed
    // is refused.
    const std::string name = TrimSeasonName(typed);
    if (Refusal problem = SeasonNameProblem(name, names_)) return problem;
    std::vector<std::string> names = names_;
    names.push_back(name);
    return write(std::move(names));
}

Refusal SeasonListSettings::rename(std::size_t index, std::string_view typed) {
    if (index >= names_.size()) return "请先在列表中选中要改名的时令。";
    const std::string name = TrimSeasonName(typed);
    // An unchanged name writes nothing; a change of case alone, "abc" to "ABC", goes on, because
    // the checks below leave out the name's own entry.
    if (name == names_[index]) return std::nullopt;
    std::vector<std::string> others = names_;
    others.erase(others.begin() + static_cast<std::ptrdiff_t>(index));
    if (Refusal problem = SeasonNameProblem(name, others)) return problem;
    std::vector<std::string> names = names_;
    names[index] = name;
    // The season that plays keeps playing under its new name; the list and the current season
    // change together or not at all.
    const std::vector<std::string> before = names_;
    // Decided before the write, because write replaces names_[index] with the new name.
    const bool current = names_[index] == store::ReadSetting(store::keys::kActiveSeason);
    if (Refusal refused = write(std::move(names))) return refused;
    if (!current) return std::nullopt;
    if (Refusal refused = WriteSettingValue(store::keys::kActiveSeason, ProfileValueFor(name))) {
        // Writes back the list stored before this step; the refusal for the current season is what
        // the operator sees.
        write(before);
        return refused;
    }
    return std::nullopt;
}

Refusal SeasonListSettings::remove(std::size_t index) {
    if (index >= names_.size()) return "请先在列表中选中要删除的时令。";
    // The season that plays must stay one the season dialogs offer.
    if (names_[index] == store::ReadSetting(store::keys::kActiveSeason))
        return "“" + names_[index] +
               "”是当前时令，不能删除。\n请先在时令选择中选用其他时令，再删除它。";
    std::vector<std::string> names = names_;
    names.erase(names.begin() + static_cast<std::ptrdiff_t>(index));
    return write(std::move(names));
}

Refusal SeasonListSettings::move(std::size_t index, int offset) {
    if (index >= names_.size()) return "请先在列表中选中要移动的时令。";
    // Signed arithmetic, so index 0 with offset -1 gives -1 instead of wrapping; a target outside
    // the list returns no refusal and writes nothing.
    const auto target = static_cast<std::ptrdiff_t>(index) + offset;
    if (target < 0 || target >= static_cast<std::ptrdiff_t>(names_.size())) return std::nullopt;
    std::vector<std::string> names = names_;
    std::swap(names[index], names[static_cast<std::size_t>(target)]);
    return write(std::move(names));
}

std::string ReadCreditLine() {
    return store::ReadSetting(store::keys::kCredit);
}

Refusal WriteCreditLine(std::string_view text) {
    // Checked first so that a refused line leaves the stored one in place; ProfileValueFor keeps
    // its blanks and quotes when it is read back.
    if (Refusal problem = CreditLineProblem(text)) return problem;
    return WriteSettingValue(store::keys::kCredit, ProfileValueFor(text));
}

}  // namespace plugins::about
