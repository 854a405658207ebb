// The editors' rules: stepping the time groups, the play-length check, the folder of a path.

#include "chimeplan/timelist/event_editing.h"

#include <gtest/gtest.h>

namespace {

using chimeplan::TimeBoxState;

// Carets 0 to 2 select the hours at 0, 3 to 5 the minutes at 3, and 6 to 8 the seconds at 6. The
// selection is always two characters long.
TEST(TimeBox, ClickSelectsTheGroupUnderTheCaret) {
    const struct {
        int caret;
        int start;
    } cases[] = {{0, 0}, {2, 0}, {3, 3}, {5, 3}, {6, 6}, {7, 6}, {8, 6}};
    for (const auto& c : cases) {
        const TimeBoxState box = chimeplan::SelectTimeGroup({"07:30:00", c.caret, 0});
        EXPECT_EQ(box.selectionStart, c.start) << "caret " << c.caret;
        EXPECT_EQ(box.selectionLength, 2);
    }
}

// Only the selected group changes, wrapping inside its own range: 07:59 plus one minute gives
// 07:00, not 08:00. Empty text steps as if it were 00:00:00, and "*" becomes a bare two-digit
// hour.
TEST(TimeBox, StepsTheSelectedGroupAndWrapsWithoutCarrying) {
    const struct {
        const char* text;
        int start, length, delta;
        const char* expected;
    } cases[] = {
        {"23:00:00", 0, 2, +1, "00:00:00"},
        {"00:00:00", 0, 2, -1, "23:00:00"},
        {"07:59:00", 3, 2, +1, "07:00:00"},
        {"07:00:00", 3, 2, -1, "07:59:00"},
        {"07:30:59", 6, 2, +1, "07:30:00"},
        {"07:30:00", 6, 2, -1, "07:30:59"},
        {"07:30:00", 0, 2, +1, "08:30:00"},
        {"09:30:00", 3, 2, +1, "09:31:00"},
        {"", 0, 0, +1, "01:00:00"},
        {"", 0, 0, -1, "23:00:00"},
        {"*", 0, 0, +1, "01"},
        {"*", 0, 0, -1, "23"},
        {"07:30:00", 4, 0, +1, "08:30:00"},  // nothing selected: the hours
    };
    for (const auto& c : cases) {
        const TimeBoxState box = chimeplan::StepTimeGroup({c.text, c.start, c.length}, c.delta);
        EXPECT_EQ(box.text, c.expected) << c.text << " start " << c.start << " delta " << c.delta;
        EXPECT_EQ(box.selectionLength, 2);
        // With no selection the hours are stepped, and the selection moves back to start 0.
        EXPECT_EQ(box.selectionStart, c.length == 0 ? 0 : c.start);
    }
}

TEST(TimeBox, CellTextDropsTheColons) {
    EXPECT_EQ(chimeplan::TimeCellText("07:30:05"), "073005");
    EXPECT_EQ(chimeplan::TimeCellText("*"), "*");
}

// A leading number no greater than the file's real length is accepted, and 秒 is appended to the
// typed text. A larger number is refused and the real length is offered instead. Text without a
// number passes unchecked, for example "abc" with length 0.
TEST(PlayLength, RefusesMoreThanTheFileAndOffersItsLength) {
    const struct {
        const char* typed;
        int real;
        bool accepted;
        const char* result;
    } cases[] = {
        {"30", 30, true, "30秒"},         {"31", 30, false, "30"},   {"5", 0, false, "0"},
        {"30 abc", 40, true, "30 abc秒"}, {"abc", 0, true, "abc秒"}, {"", 0, true, "秒"},
    };
    for (const auto& c : cases) {
        const auto check = chimeplan::CheckPlayLength(c.typed, c.real);
        EXPECT_EQ(check.accepted, c.accepted) << c.typed;
        // Accepted input is checked through cellText, refused input through offeredText.
        EXPECT_EQ(c.accepted ? check.cellText : check.offeredText, c.result) << c.typed;
    }
}

TEST(FolderPart, KeepsTheLastSeparator) {
    EXPECT_EQ(chimeplan::FolderPart("D:\\a\\b.mp3"), "D:\\a\\");
    EXPECT_EQ(chimeplan::FolderPart("/srv/音乐/上课.mp3"), "/srv/音乐/");
    EXPECT_EQ(chimeplan::FolderPart("上课.mp3"), "");
}

}  // namespace
