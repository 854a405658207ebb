// The rules behind the player's windows, driven without a window: the clip layout and window
// size, the file-name part, storable names, the missing-input test, the short name's byte limit
// and the dialog's filter.

#include "quickcue/song_texts.h"
#include "quickcue/clip_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace quickcue;

TEST(ClipLayout, TenButtonsARowFromTheTemplate) {
    struct Case {
        int slot;
        Rect place;
    };
    for (const Case& c : {Case{1, {16, 62, 64, 32}}, Case{2, {91, 62, 64, 32}},
                          Case{10, {691, 62, 64, 32}}, Case{11, {16, 102, 64, 32}},
                          Case{55, {316, 262, 64, 32}}, Case{100, {691, 422, 64, 32}}}) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(ClipButtonPlace(c.slot), c.place);
    }
    // Another template moves every button with it.
    EXPECT_EQ(ClipButtonPlace(12, {20, 70, 50, 30}), (Rect{95, 110, 50, 30}));
}

TEST(ClipLayout, WindowHoldsTheFilledRows) {
    struct Case {
        int clips;
        Size outer;
    };
    // Fewer than ten clips keep the design width; no clips keep one row's height, so the
    // fixed controls stay in view.
    for (const Case& c : {Case{0, {780, 126}}, Case{1, {780, 126}}, Case{9, {780, 126}},
                          Case{10, {780, 126}}, Case{11, {780, 166}}, Case{20, {780, 166}},
                          Case{21, {780, 206}}, Case{100, {780, 486}}, Case{150, {780, 486}}}) {
        SCOPED_TRACE(c.clips);
        EXPECT_EQ(PlayerWindowSize(c.clips), c.outer);
    }
    // The width rule itself: the tenth button's left plus 1.4 widths, the fraction dropped.
    EXPECT_EQ(PlayerWindowSize(10, {16, 62, 65, 32}).width, 691 + 91);
    EXPECT_EQ(ClientSize({780, 126}), (Size{774, 98}));
}

TEST(SongTexts, FileNamePartFollowsTheLastSeparator) {
    struct Case {
        const char* path;
        const char* part;
    };
    for (const Case& c :
         {Case{"C:\\音乐\\上课铃.mp3", "上课铃.mp3"}, Case{"D:/铃声/bell.mp3", "bell.mp3"},
          Case{"a/b\\c.mp3", "c.mp3"}, Case{"a\\b/c.mp3", "c.mp3"}, Case{"bell.mp3", "bell.mp3"},
          Case{"music\\", ""}, Case{"", ""}, Case{"/", ""}, Case{"x/..", ".."},
          // 運 (DF 5C) and 乗 (81 5C) end in the byte of '\' in GBK; in UTF-8
          // they are just characters.
          Case{"D:\\運動\\乗車.mp3", "乗車.mp3"}, Case{"運.mp3", "運.mp3"}, Case{"乗\\運", "運"}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileNamePart(c.path), c.part);
    }
}

TEST(SongTexts, OnlyBareFileNamesGoIntoTheMusicFolder) {
    struct Case {
        std::string name;
        bool storable;
    };
    for (const Case& c : {Case{"bell.mp3", true}, Case{"上课 铃.mp3", true}, Case{"...", true},
                          Case{".hidden.mp3", true}, Case{"", false}, Case{".", false},
                          Case{"..", false}, Case{"../mdb.mdb", false}, Case{"a\\b.mp3", false},
                          Case{"D:/铃声/bell.mp3", false}, Case{std::string("a\0b", 3), false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsStorableFileName(c.name), c.storable);
    }
}

TEST(SongTexts, InputIsMissingWithoutFileOrWithABlankShortName) {
    struct Case {
        const char* fullName;
        const char* shortName;
        bool missing;
    };
    for (const Case& c :
         {Case{"D:/a/bell.mp3", "上课", false}, Case{"D:/a/bell.mp3", " 上课 ", false},
          Case{"D:/a/bell.mp3", "　x　", false}, Case{"", "上课", true},
          Case{"D:/a/bell.mp3", "", true}, Case{"D:/a/bell.mp3", "   ", true},
          Case{"D:/a/bell.mp3", "　　", true}, Case{"D:/a/bell.mp3", " 　 ", true},
          Case{"", "", true}}) {
        SCOPED_TRACE(std::string(c.fullName) + "|" + c.shortName);
        EXPECT_EQ(InputMissing(c.fullName, c.shortName), c.missing);
    }
    // A tab is not a space to this test: the short name is shown as it is.
    EXPECT_FALSE(InputMissing("D:/a/bell.mp3", "\t"));
}

TEST(SongTexts, ShortNameTakesAtMostEightGbkBytes) {
    struct Case {
        const char* before;
        const char* after;
        const char* kept;
        std::size_t cursor;
    };
    const Case cases[] = {
        // Typing one character more.
        {"上课铃", "上课铃声", "上课铃声", 12},
        {"上课铃声", "上课铃声a", "上课铃声", 12},
        {"上课铃声", "上课铃声响", "上课铃声", 12},
        {"abcdefg", "abcdefgh", "abcdefgh", 8},
        {"abcdefgh", "abcdefghi", "abcdefgh", 8},
        {"上课铃a", "上课铃ab", "上课铃ab", 11},
        {"上课铃ab", "上课铃abc", "上课铃ab", 11},
        {"上课铃ab", "上课铃a声b", "上课铃ab", 10},
        {"abcdefg", "abcdefg声", "abcdefg", 7},
        // A paste is cut to what fits, in the middle as at the end.
        {"", "上课铃声响了", "上课铃声", 12},
        {"ab", "a上课铃声b", "a上课铃b", 10},
        // Characters GBK cannot hold never go in.
        {"ab", "ab\xF0\x9F\x94\x94", "ab", 2},
        // Taking text out is always possible, even from a stored name that is too long.
        {"abcdefghij", "abcdefghi", "abcdefghi", 9},
        {"上课铃声响了", "上课铃声响", "上课铃声响", 15},
        // Replacing a selection by something shorter.
        {"上课铃声", "上课x", "上课x", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
        const ShortNameEdit edit = LimitShortNameEdit(c.before, c.after);
        EXPECT_EQ(edit.text, c.kept);
        EXPECT_EQ(edit.cursor, c.cursor);
    }
    EXPECT_TRUE(ShortNameFits("上课铃声"));
    EXPECT_TRUE(ShortNameFits("上课铃ab"));
    EXPECT_FALSE(ShortNameFits("上课铃abc"));
}

TEST(SongTexts, FilterInTheFormOfQt) {
    EXPECT_EQ(QtNameFilter("mp3（*.mp3）|*.mp3"), "mp3（*.mp3） (*.mp3)");
    EXPECT_EQ(QtNameFilter("音频|*.mp3;*.wav|全部|*.*"), "音频 (*.mp3 *.wav);;全部 (*.*)");
    EXPECT_EQ(QtNameFilter(""), "");
}

}  // namespace
