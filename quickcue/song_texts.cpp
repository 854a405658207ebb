/*
 * Pure functions on UTF-8 bytes for the song library texts. LimitShortNameEdit works out what an
 * edit inserted by comparing the text before and after it, then trims that insertion one character
 * at a time until ShortNameFits accepts the result.
 */
#include "quickcue/song_texts.h"

#include "platform/gbk.h"

#include <algorithm>
#include <vector>

namespace quickcue {
namespace {

// A byte of the form 10xxxxxx only continues a UTF-8 character and never starts one.
bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Removes the last UTF-8 character of the text.
void DropLastCharacter(std::string& text) {
    // Steps back over continuation bytes, then drops the lead byte, so a multi-byte character goes
    // as a whole; empty text is left as it is.
    while (!text.empty() && IsContinuationByte(text.back()))
        text.pop_back();
    if (!text.empty()) text.pop_back();
}

// Always one part more than there are separators: "a||b" gives "a", "", "b".
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

}  // namespace

std::string FileNamePart(std::string_view path) {
    const std::size_t separator = path.find_last_of("\\/");
    if (separator == std::string_view::npos) return std::string(path);
    return std::string(path.substr(separator + 1));
}

bool IsStorableFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The length 3 keeps the NUL byte in the set; the literal alone would end before it.
    return name.find_first_of(std::string_view("\\/\0", 3)) == std::string_view::npos;
}

bool InputMissing(std::string_view fullName, std::string_view shortName) {
    if (fullName.empty()) return true;
    constexpr std::string_view kFullWidthSpace = "\u3000";
    while (!shortName.empty()) {
        if (shortName.front() == ' ') {
            shortName.remove_prefix(1);
        } else if (shortName.substr(0, kFullWidthSpace.size()) == kFullWidthSpace) {
            shortName.remove_prefix(kFullWidthSpace.size());
        } else {
            return false;
        }
    }
    return true;
}

bool ShortNameFits(std::string_view text) {
    const auto bytes = platform::GbkByteLength(text);
    return bytes && *bytes <= kShortNameBytes;
}

ShortNameEdit LimitShortNameEdit(std::string_view before, std::string_view after) {
    // The edit replaced the part between a common beginning and a common end, each cut back to
    // a character boundary.
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    // Backs the common beginning off any continuation byte in either text, so the head and the
    // insertion both start on a character boundary.
    while (prefix > 0 && ((prefix < after.size() && IsContinuationByte(after[prefix])) ||
                          (prefix < before.size() && IsContinuationByte(before[prefix]))))
        --prefix;
    std::size_t suffix = 0;
    // The prefix never exceeds the shorter text, so this cannot wrap, and the two matched ends
    // never overlap.
    const std::size_t room = std::min(before.size(), after.size()) - prefix;
    while (suffix < room && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    while (suffix > 0 && IsContinuationByte(after[after.size() - suffix]))
        --suffix;

    std::string inserted(after.substr(prefix, after.size() - prefix - suffix));
    const std::string_view head = after.substr(0, prefix);
    const std::string_view tail = after.substr(after.size() - suffix);
    // A pure deletion and an edit that fits are kept whole. For before "abcdefg" and after
    // "abcdefgXY", the insertion is "XY", 9 bytes do not fit, the loop drops "Y" and returns
    // "abcdefgX" with cursor 8.
    if (inserted.empty() || ShortNameFits(after)) {
        return {std::string(after), prefix + inserted.size()};
    }
    for (;;) {
        DropLastCharacter(inserted);
        std::string text = std::string(head) + inserted + std::string(tail);
        if (inserted.empty() || ShortNameFits(text))
            return {std::move(text), prefix + inserted.size()};
    }
}

std::string QtNameFilter(std::string_view filter) {
    const std::vector<std::string_view> parts = Split(filter, '|');
    std::string qt;
    // Takes the parts in description-pattern pairs and ignores an unpaired last part:
    // "Audio|*.mp3;*.wav" becomes "Audio (*.mp3 *.wav)".
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string patterns(parts[i + 1]);
        std::replace(patterns.begin(), patterns.end(), ';', ' ');
        if (!qt.empty()) qt += ";;";
        qt += std::string(parts[i]) + " (" + patterns + ")";
    }
    return qt;
}

}  // namespace quickcue
