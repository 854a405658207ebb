/*
 * Geometry for PlayerWindow: slot numbers become button rectangles in rows of kClipsPerRow, and
 * the filled rows set the outer size.
 */
#include "quickcue/clip_layout.h"

#include <algorithm>

namespace quickcue {

Rect ClipButtonPlace(int slot, const Rect& templateButton) {
    // Slots count from 1: slot 23 gives index 22, column 2 and row 2, so left 16+150=166 and top
    // 62+80=142.
    const int index = slot - 1;
    return {templateButton.left + (index % kClipsPerRow) * kColumnStep,
            templateButton.top + (index / kClipsPerRow) * kRowStep, templateButton.width,
            templateButton.height};
}

Size PlayerWindowSize(int clips, const Rect& templateButton) {
    clips = std::clamp(clips, 0, kClipSlots);
    // Ten or more clips give 16+9*75=691 plus 64*14/10=89, which is 780.
    const int width = clips >= kClipsPerRow ? ClipButtonPlace(kClipsPerRow, templateButton).left +
                                                  templateButton.width * 14 / 10
                                            : kDesignWindowSize.width;
    const int lastTop = clips > 0 ? ClipButtonPlace(clips, templateButton).top : templateButton.top;
    return {width, 2 * templateButton.height + lastTop};
}

Size ClientSize(Size outer) {
    return {outer.width - 2 * kFrameBorder, outer.height - 2 * kFrameBorder - kCaptionHeight};
}

}  // namespace quickcue
