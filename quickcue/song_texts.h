#pragma once
// The rules for the texts of the song library windows: the file-name part of a path, which names
// may go into the music folder, when input is missing, the byte limit of the short name and the
// file type filter of the open-file dialog.

#include <cstddef>
#include <string>
#include <string_view>

namespace quickcue {

// What follows the last '\' or '/' of the text; a text without either is its own file-name part,
// one ending in a separator has an empty one. Texts are UTF-8, in which no byte of a multi-byte
// character equals a separator, so a search from the end never lands inside a character.
std::string FileNamePart(std::string_view path);

// True when the name can be a file of the music folder: not empty, not "." or "..", and without
// a separator or a NUL byte. Any other name would write or delete outside the folder.
bool IsStorableFileName(std::string_view name);

// The confirm buttons' test: the full name is empty, or the short name is empty once every
// half-width space and every full-width space (U+3000) is taken out.
bool InputMissing(std::string_view fullName, std::string_view shortName);

// The short name is at most this many bytes in GBK: four Chinese characters or eight letters.
inline constexpr std::size_t kShortNameBytes = 8;

// True when the text can be written in GBK and takes at most kShortNameBytes there.
bool ShortNameFits(std::string_view text);

// The short-name box's limit, applied to each edit as the box does it: `before` is the text
// before the edit and `after` the text the edit made. What the edit inserted is cut from its end
// until the text fits (so a character typed into a full box is refused and a long paste is
// shortened); an edit that only removes text is always kept, even when the text stays too long.
// `cursor` is the byte offset just after what was kept of the insertion.
struct ShortNameEdit {
    std::string text;
    std::size_t cursor = 0;
};
ShortNameEdit LimitShortNameEdit(std::string_view before, std::string_view after);

// A file type filter written as "description|pattern|description|pattern" (patterns separated
// by ';') in the form a Qt file dialog takes: "description (pattern);;…".
std::string QtNameFilter(std::string_view filter);

}  // namespace quickcue
