#pragma once
// Text in the settings file is GBK (code page 936); everything in memory is UTF-8. The
// user-defined areas (AAA1-AFFE, F8A1-FEFE, A140-A7A0; rare characters an operator made)
// map to U+E000-U+E765 both ways, as code page 936 maps them.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// UTF-8 to GBK; nullopt when the text holds a character GBK has no code for (an emoji, say)
// or is not valid UTF-8.
std::optional<std::string> Utf8ToGbk(std::string_view utf8);

// GBK to UTF-8. Bytes that are not GBK become U+FFFD, so a damaged file still reads.
std::string GbkToUtf8(std::string_view gbk);

// Bytes the text takes in GBK (a Chinese character 2, ASCII 1); nullopt when it cannot be
// written in GBK.
std::optional<std::size_t> GbkByteLength(std::string_view utf8);

// Full-width ASCII forms (U+FF01 to U+FF5E) and the ideographic space (U+3000) made
// single-byte; every other character is left as it is.
std::string FoldFullWidth(std::string_view utf8);

}  // namespace platform
