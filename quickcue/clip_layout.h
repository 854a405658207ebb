#pragma once
// Where PlayerWindow puts its clip buttons and how large it becomes: ten buttons a row, copied
// from the hidden template button, and a window that just holds the rows that were filled.

namespace quickcue {

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// The window offers this many clip buttons; further rows of 表1 are not shown.
inline constexpr int kClipSlots = 100;
inline constexpr int kClipsPerRow = 10;
inline constexpr int kColumnStep = 75;
inline constexpr int kRowStep = 40;

// The template button 按钮1 and the window as designed (outer size, frame included).
inline constexpr Rect kTemplateButton{16, 62, 64, 32};
inline constexpr Size kDesignWindowSize{780, 224};

// The classic fixed frame the outer sizes count: 3 pixels each side and a 22-pixel caption.
inline constexpr int kFrameBorder = 3;
inline constexpr int kCaptionHeight = 22;

// Place of the clip button in slot k (1 to kClipSlots).
Rect ClipButtonPlace(int slot, const Rect& templateButton = kTemplateButton);

// Outer size of PlayerWindow after `clips` buttons were placed (at most kClipSlots count). The
// width reaches from the tenth button's left edge 1.4 button widths on (fraction dropped); with
// fewer than ten clips there is no tenth button, and the design width keeps the fixed controls
// in view. The height is two button heights below the last button's top; with no clips at all
// the template's row stands in for it, so the controls above stay visible.
Size PlayerWindowSize(int clips, const Rect& templateButton = kTemplateButton);

// The inside of a window of the given outer size.
Size ClientSize(Size outer);

}  // namespace quickcue
