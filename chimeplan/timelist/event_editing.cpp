/*
 * Text rules for the event editors' boxes: selecting and stepping the time box's two-digit groups
 * with wrap-around, the cell text, the play-length check and a path's folder.
 */
#include "chimeplan/timelist/event_editing.h"

#include "store/leading_number.h"

#include <cmath>

namespace chimeplan {

TimeBoxState SelectTimeGroup(TimeBoxState box) {
    const int s = box.selectionStart;
    // A caret at 4 lies in the minutes, so the selection becomes start 3, length 2.
    box.selectionStart = s < 3 ? 0 : (s < 6 ? 3 : 6);
    box.selectionLength = 2;
    return box;
}

TimeBoxState StepTimeGroup(TimeBoxState box, int delta) {
    if (box.text.empty()) box.text = "00:00:00";
    if (box.selectionLength == 0) {
        box.selectionStart = 0;
        box.selectionLength = 2;
    }
    const int b = box.selectionStart;
    const auto start =
        static_cast<std::size_t>(std::min<int>(b, static_cast<int>(box.text.size())));
    const std::size_t length =
        std::min(static_cast<std::size_t>(box.selectionLength), box.text.size() - start);
    const std::string selected = box.text.substr(start, length);

    const double v = store::LeadingNumber(selected) + delta;
    const std::string digits = "0" + std::to_string(static_cast<long long>(std::trunc(v)));
    // Only the last two characters are kept: minutes 59 plus 1 give "060", then "60", which wraps
    // to "00".
    std::string t = digits.substr(digits.size() - 2);
    const int n = store::LeadingInteger(t);
    // The unclamped start decides the group: above 2 means minutes or seconds.
    if (b > 2) {
        if (n < 0)
            t = "59";
        else if (n >= 60)
            t = "00";
    } else {
        if (n >= 24)
            t = "00";
        else if (n < 0)
            t = "23";
    }
    box.text.replace(start, length, t);
    box.selectionStart = b;
    box.selectionLength = 2;
    return box;
}

std::string TimeCellText(std::string_view boxText) {
    std::string out;
    for (char c : boxText)
        if (c != ':') out += c;
    return out;
}

PlayLengthCheck CheckPlayLength(std::string_view typed, int realSeconds) {
    PlayLengthCheck check;
    // An equal length is accepted: with a real length of 30, "30" gives "30秒", and "31" is refused
    // with "30" offered.
    if (store::LeadingInteger(typed) > realSeconds) {
        check.offeredText = std::to_string(realSeconds);
        return check;
    }
    check.accepted = true;
    check.cellText = std::string(typed) + "秒";
    return check;
}

std::string FolderPart(std::string_view path) {
    // For "C:\music\a.mp3" this keeps "C:\music\".
    const std::size_t last = path.find_last_of("\\/");
    return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

}  // namespace chimeplan
