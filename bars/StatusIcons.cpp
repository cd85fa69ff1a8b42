/*
 * Paints small icons from filled rectangles, single pixels and one ellipse, with no bitmap to
 * load. DrawStatusIcon picks shape and colours by image number, and the helpers add fixed offsets
 * to x and y. None of them clears the square first, so the background shows through the gaps of a
 * shape.
 */
#include "bars/StatusIcons.h"

#include "platform/GdiObjects.h"
#include "platform/ui/Dc.h"

namespace {

// Two small screens joined by a cable: the connection pictures differ in
// the colour of the screens and the cable.
void DrawConnection(CDC* dc, int x, int y, COLORREF screen, COLORREF cable, bool cut) {
    const COLORREF frame = RGB(64, 64, 64);
    // The frame goes first and the screen over it, one pixel further in, which leaves a border one
    // pixel wide.
    dc->FillSolidRect(x, y + 1, 7, 6, frame);
    dc->FillSolidRect(x + 1, y + 2, 5, 4, screen);
    dc->FillSolidRect(x + 9, y + 8, 7, 6, frame);
    dc->FillSolidRect(x + 10, y + 9, 5, 4, screen);
    // The cable runs down from the first frame, then across to x + 8; the second frame begins at x
    // + 9.
    dc->FillSolidRect(x + 3, y + 7, 1, 4, cable);
    dc->FillSolidRect(x + 3, y + 10, 6, 1, cable);
    if (!cut) return;
    // Two diagonals that cross at (x + 6, y + 8). They come last because they pass over the cable
    // and the first frame's lower edge.
    for (int i = 0; i < 5; ++i) {
        dc->SetPixel(x + 4 + i, y + 8 + i - 2, RGB(220, 0, 0));
        dc->SetPixel(x + 8 - i, y + 8 + i - 2, RGB(220, 0, 0));
    }
}

void DrawBell(CDC* dc, int x, int y, COLORREF body) {
    const COLORREF edge = RGB(96, 64, 0);
    dc->FillSolidRect(x + 7, y + 1, 2, 2, edge);
    dc->FillSolidRect(x + 5, y + 3, 6, 2, body);
    dc->FillSolidRect(x + 4, y + 5, 8, 5, body);
    dc->FillSolidRect(x + 2, y + 10, 12, 2, body);
    dc->FillSolidRect(x + 2, y + 12, 12, 1, edge);
    dc->FillSolidRect(x + 7, y + 13, 2, 2, edge);
}

void DrawInformation(CDC* dc, int x, int y) {
    CBrush fill(RGB(40, 96, 200));
    CPen pen(PS_SOLID, 1, RGB(20, 60, 140));
    CBrush* oldBrush = dc->SelectObject(&fill);
    CPen* oldPen = dc->SelectObject(&pen);
    dc->Ellipse(x + 1, y + 1, x + 15, y + 15);
    // The brush and pen are destroyed when the function returns and must not be selected in the
    // device context by then.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
    dc->FillSolidRect(x + 7, y + 4, 2, 2, RGB(255, 255, 255));
    dc->FillSolidRect(x + 7, y + 7, 2, 5, RGB(255, 255, 255));
}

void DrawLogo(CDC* dc, int x, int y) {
    dc->FillSolidRect(x + 1, y + 1, 14, 14, RGB(176, 32, 32));
    // The bars are 4, 7 and 10 pixels high and start at y + 9, y + 6 and y + 3, so they stand on
    // one line.
    dc->FillSolidRect(x + 3, y + 9, 2, 4, RGB(255, 224, 96));
    dc->FillSolidRect(x + 7, y + 6, 2, 7, RGB(255, 224, 96));
    dc->FillSolidRect(x + 11, y + 3, 2, 10, RGB(255, 224, 96));
}

}  // namespace

void DrawStatusIcon(CDC* dc, int image, int x, int y) {
    if (!dc) return;
    switch (image) {
    case kImageConnected: DrawConnection(dc, x, y, RGB(0, 200, 0), RGB(0, 128, 0), false); break;
    case kImageTransfer: DrawConnection(dc, x, y, RGB(160, 255, 160), RGB(255, 160, 0), false); break;
    case kImagePartlyConnected: DrawConnection(dc, x, y, RGB(240, 200, 0), RGB(128, 128, 0), false); break;
    case kImageOffline: DrawConnection(dc, x, y, RGB(160, 160, 160), RGB(96, 96, 96), true); break;
    case kImageAlarm: DrawBell(dc, x, y, RGB(200, 176, 96)); break;
    case kImageAlarmFlash: DrawBell(dc, x, y, RGB(255, 32, 32)); break;
    case kImageInformation: DrawInformation(dc, x, y); break;
    case kImageLogo: DrawLogo(dc, x, y); break;
    default: break;
    }
}
