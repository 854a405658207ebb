#include "platform/gbk.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using platform::FoldFullWidth;
using platform::GbkByteLength;
using platform::GbkToUtf8;
using platform::Utf8ToGbk;

TEST(Gbk, ByteLength) {
    struct Case {
        std::string text;
        std::optional<std::size_t> length;
    };
    const std::vector<Case> cases = {
        {"", 0},
        {"abc 123", 7},
        {"上课铃声", 8},
        {"第1节", 5},
        {"\xF0\x9F\x94\x94", std::nullopt},   // U+1F514, an emoji
        {"a\xC2\xA0", std::nullopt},          // U+00A0 has no GBK code
        {"bad \xFF utf-8", std::nullopt},     // not UTF-8 at all
        {"\xE2\x82\xAC", 1},                  // U+20AC is the single byte 0x80
        {"a\xF3\xA0\x80\x81", std::nullopt},  // U+E0001, a tag character
        {"b\xF3\xA0\x81\xBF", std::nullopt},  // U+E007F, the last one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GbkByteLength(c.text), c.length);
    }
}

TEST(Gbk, RoundTrip) {
    const std::string text = "上课铃声 ABC：第１节，音乐.mp3";
    const auto gbk = Utf8ToGbk(text);
    ASSERT_TRUE(gbk);
    EXPECT_EQ(Utf8ToGbk("中文"), std::string("\xD6\xD0\xCE\xC4"));
    EXPECT_EQ(GbkToUtf8(*gbk), text);
    // Long enough to need more than one round of the converter's buffer.
    std::string longText;
    for (int i = 0; i < 5000; ++i)
        longText += "铃";
    EXPECT_EQ(GbkToUtf8(Utf8ToGbk(longText).value_or("")), longText);
}

TEST(Gbk, BytesThatAreNotGbkBecomeReplacementCharacters) {
    const std::string kReplacement = "\xEF\xBF\xBD";
    struct Case {
        std::string gbk;
        std::string utf8;
    };
    const std::vector<Case> cases = {
        {std::string("a\xFF") + "b", "a" + kReplacement + "b"},
        {"\xFF\xFF", kReplacement + kReplacement},
        {"\xD6\xD0\xCE", "中" + kReplacement},  // cut in the middle of a character
        {"\xD6\xD0\xFF\xCE\xC4", "中" + kReplacement + "文"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8);
}

TEST(Gbk, FoldFullWidth) {
    struct Case {
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"０１２３４５６７８９", "0123456789"},
        {"＋５－３", "+5-3"},
        {"！～", "!~"},            // both ends of the full-width range
        {"第　１节", "第 1节"},    // U+3000 is the full-width space
        {"、。｟￠", "、。｟￠"},  // neighbours of the range stay
        {"abc 上课", "abc 上课"},
        {"\xEF\xBC", "\xEF\xBC"},  // a cut character is left alone
    };
    for (const auto& c : cases)
        EXPECT_EQ(FoldFullWidth(c.in), c.out) << c.in;
}

}  // namespace
