#include "platform/gbk.h"

#include <gtest/gtest.h>
#include <iconv.h>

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

// The user-defined areas, rare characters an operator made with the Windows character editor,
// map to the private use area both ways as code page 936 does.
TEST(Gbk, UserDefinedAreasMapToThePrivateUseArea) {
    struct Case {
        std::string gbk;
        std::string utf8;
    };
    const std::vector<Case> cases = {
        {"\xAA\xA1", "\uE000"},  // AAA1..AFFE
        {"\xAF\xFE", "\uE233"},
        {"\xF8\xA1", "\uE234"},  // F8A1..FEFE
        {"\xFE\xFE", "\uE4C5"},
        {"\xA1\x40", "\uE4C6"},  // A140..A7A0, the trail bytes skip 0x7F
        {"\xA1\x7E", "\uE504"},
        {"\xA1\x80", "\uE505"},
        {"\xA1\xA0", "\uE525"},
        {"\xA7\xA0", "\uE765"},
        {"a\xAA\xA1\xD6\xD0\xFE\xFE"
         "b",
         "a\uE000中\uE4C5b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8);
        EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk);
    }
    // Outside the areas the private use area has no GBK code.
    EXPECT_EQ(Utf8ToGbk("\uE766"), std::nullopt);
    EXPECT_EQ(Utf8ToGbk("\uF8FF"), std::nullopt);
}

// Every code of the three areas against glibc's GB18030 table, which maps them the same way.
TEST(Gbk, UserDefinedAreasAgreeWithGb18030) {
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    auto reference = [&](unsigned lead, unsigned trail) {
        char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        char out[8];
        char* inPtr = in;
        char* outPtr = out;
        std::size_t inLeft = 2;
        std::size_t outLeft = sizeof out;
        iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        return std::string(out, outPtr);
    };
    int checked = 0;
    for (unsigned lead = 0xA1; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            const bool area1 = lead >= 0xAA && lead <= 0xAF && trail >= 0xA1;
            const bool area2 = lead >= 0xF8 && trail >= 0xA1;
            const bool area3 = lead <= 0xA7 && trail <= 0xA0 && trail != 0x7F;
            if (!area1 && !area2 && !area3) continue;
            const std::string gbk{static_cast<char>(lead), static_cast<char>(trail)};
            const std::string utf8 = reference(lead, trail);
            ASSERT_EQ(GbkToUtf8(gbk), utf8) << std::hex << lead << trail;
            ASSERT_EQ(Utf8ToGbk(utf8), gbk) << std::hex << lead << trail;
            ++checked;
        }
    }
    iconv_close(cd);
    EXPECT_EQ(checked, 6 * 94 + 7 * 94 + 7 * 96);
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
