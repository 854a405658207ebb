#pragma once
// The rules of the event editors, apart from their widgets: stepping the two-digit groups of the
// time box, checking a play length against the file's real length, and the folder of a path.

#include <string>
#include <string_view>

namespace chimeplan {

// A text with its selection, as an edit box holds it (0-based start, length).
struct TimeBoxState {
    std::string text;
    int selectionStart = 0;
    int selectionLength = 0;
};

// The group a click at the caret selects: hours before the first colon, minutes up to the
// second, seconds after it; always two characters.
TimeBoxState SelectTimeGroup(TimeBoxState box);

// One press of the spin button (+1 or -1) on the selected group: hours wrap 23/00, minutes and
// seconds 59/00, never carrying into the next group. An empty box starts as 00:00:00, and
// without a selection the hours are stepped. The group stays selected.
TimeBoxState StepTimeGroup(TimeBoxState box, int delta);

// The 时刻 cell's text for the box's text: every ":" removed.
std::string TimeCellText(std::string_view boxText);

// What OK in the play-length box does: accept the typed text, or refuse it and offer the real
// length (in whole seconds) when the typed number is larger.
struct PlayLengthCheck {
    bool accepted = false;
    std::string cellText;     // when accepted: the typed text followed by "秒"
    std::string offeredText;  // when refused: the real length
};
PlayLengthCheck CheckPlayLength(std::string_view typed, int realSeconds);

// The folder part of a file path, up to and including its last separator ("\" or "/"); empty
// when it has none.
std::string FolderPart(std::string_view path);

}  // namespace chimeplan
