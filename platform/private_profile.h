#pragma once
// Private-profile (INI) files with the rules the Windows functions follow, the file kept in GBK.
// A file stored as UTF-16 with a byte-order mark is read and written in UTF-16, and a UTF-8 file
// (marked, or valid UTF-8 with non-ASCII text) is read as UTF-8 and stored as GBK at the next
// write (platform/profile_text.h).
//
// Reading: section and key names match case-insensitively and without the blanks around them;
// the value loses the space, tab and vertical tab at both ends and one outer pair of matching
// double or single quotes; a line is a comment only when ';' is its first non-blank character;
// lines before the first section are ignored, as is text after ']' on a section line; the first
// of repeated keys wins, and only the first of repeated sections is searched; "key=" is an empty
// value; a line without '=' is not a key. A line ends at CR LF, LF or a CR alone. Leading
// characters with codes 1 to 32 are skipped in the file path, section and key; if one of them is
// then empty, the file is not touched. A missing file, section or key reads as the empty text. At
// most kProfileValueLimit bytes of the value (in GBK) are returned, never half a character.
//
// Writing creates the file (not its folder), the section at the end and the key after the last
// key of its section, as needed; an existing key keeps its place and spelling and only its value
// changes; all other lines are kept byte for byte. Lines end in CRLF. The file is replaced
// atomically, so a crash never leaves half a file.
//
// Texts are UTF-8 in memory. A write whose section, key or value has a character GBK cannot
// hold or a line break (or a NUL byte) is refused: it returns false and the file is left as it
// was. So are names reading could not find again: a section with ']', a key with '=' or one
// starting with '[' or ';'. The value is written as given; the blanks and quotes go only when it
// is read back.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::size_t kProfileValueLimit = 10239;

std::string ReadProfileString(std::string_view file, std::string_view section,
                              std::string_view key);

bool WriteProfileString(std::string_view file, std::string_view section, std::string_view key,
                        std::string_view value);

}  // namespace platform
