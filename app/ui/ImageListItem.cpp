/*
 * Draws an optional dotted frame with a pen made for the call, then the icon over it.
 */
#include "app/ui/ImageListItem.h"

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "platform/GdiObjects.h"
#include "platform/ui/ImageList.h"

namespace {

constexpr UINT kFocusFrameBit = 0x2;
constexpr SHORT kBackgroundColorId = 4;  // the colour item "背景"

COLORREF InverseOf(COLORREF c) { return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c)); }

}  // namespace

void DrawImageListItem(CImageList* imageList, CDC* dc, int image, int x, int y, UINT style, RECT frame) {
    if (!dc) return;
    if (style & kFocusFrameBit) {
        // Cleared so that the image list does not get the bit as a drawing style.
        style &= ~kFocusFrameBit;
        // The substitute frame is 11 wide and 13 high: x 20 gives 19 to 30.
        if (frame.right - frame.left <= 0 || frame.bottom - frame.top <= 0) frame = RECT{x - 1, y, x + 10, y + 13};
        const CLineAttr* background = GetEnvironment()->FindColorItem(kBackgroundColorId);
        // Without a background colour item black is assumed, which makes the pen white (255 - 0).
        CPen dotted(PS_DOT, 1, InverseOf(background ? background->color : RGB(0, 0, 0)));
        CPen* previous = dc->SelectObject(&dotted);
        dc->MoveTo(frame.left, frame.top);
        dc->LineTo(frame.left, frame.bottom);
        dc->LineTo(frame.right, frame.bottom);
        dc->LineTo(frame.right, frame.top);
        dc->LineTo(frame.left, frame.top);
        // The old pen goes back before dotted is destroyed at the end of this block.
        dc->SelectObject(previous);
    }
    if (imageList) imageList->Draw(dc, image, POINT{x, y}, style);
}
