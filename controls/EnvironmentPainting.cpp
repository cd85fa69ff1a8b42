/*
 * Paints gradients, shaded bars, signal marks, triangles and signed change texts on a DC supplied
 * by the caller; a null DC draws nothing. The bar painter builds on the two gradient functions,
 * and the text painter on the signal marks and the environment's colour items. The last two
 * functions rebuild a font and a brush that live in the environment and return pointers to them,
 * so a later call replaces what an earlier caller still holds.
 */
#include "controls/EnvironmentPainting.h"

#include <algorithm>
#include <cstdlib>

#include "app/Environment.h"
#include "platform/CString.h"
#include "platform/GdiObjects.h"
#include "platform/ui/Dc.h"

namespace {

constexpr SHORT kRisingItem = 9;
constexpr SHORT kFallingItem = 10;
constexpr SHORT kLevelItem = 11;

// A float holds every 24-bit integer exactly, so a colour survives the trip. The value must not be
// negative, as that conversion to unsigned is undefined.
COLORREF FromFloat(float colour) { return static_cast<COLORREF>(colour) & 0xFFFFFF; }

COLORREF ItemColour(SHORT id) {
    const CLineAttr* item = GetEnvironment()->FindColorItem(id);
    return item ? item->GetColor() : RGB(0, 0, 0);
}

void Line(CDC* dc, int x1, int y1, int x2, int y2, COLORREF colour) {
    CPen pen(PS_SOLID, 1, colour);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
    dc->SelectObject(old);
}

// Fills a polygon of points in the colour (alternate filling).
void FillPoints(CDC* dc, const POINT* points, int count, COLORREF colour) {
    CRgn region;
    if (!region.CreatePolygonRgn(points, count, ALTERNATE)) return;
    CBrush brush(colour);
    dc->FillRgn(&region, &brush);
}

// Polyline uses the caller's selected pen and doesn't join the last point to the first.
void OutlineAndFill(CDC* dc, const POINT* points, int count, COLORREF colour) {
    dc->Polyline(points, count);
    FillPoints(dc, points, count, colour);
}

void Offset(POINT* points, int count, int x, int y) {
    for (int i = 0; i < count; ++i) points[i].x += x, points[i].y += y;
}

}  // namespace

void DrawGradient(CDC* dc, const RECT& rect, int direction, float first, COLORREF second, const RECT* band) {
    if (!dc || (direction != 0 && direction != 1)) return;
    const COLORREF a = FromFloat(first);
    const bool down = direction == 0;
    // At least 1, since the steps divide by it and an empty rectangle would give zero.
    const int extent = std::max(1, static_cast<int>(down ? rect.bottom - rect.top : rect.right - rect.left));
    const int origin = down ? rect.top : rect.left;
    int from = origin;
    int to = down ? rect.bottom : rect.right;
    if (band) {
        from = down ? band->top : band->left;
        to = down ? band->bottom : band->right;
    }
    const float steps[3] = {static_cast<float>(GetRValue(second) - GetRValue(a)) / extent,
                            static_cast<float>(GetGValue(second) - GetGValue(a)) / extent,
                            static_cast<float>(GetBValue(second) - GetBValue(a)) / extent};
    for (int pos = from; pos < to; ++pos) {
        const int k = pos - origin;
        // The clamp matters for a band reaching outside rect, where the line would run past 0 or
        // 255.
        auto channel = [&](int value, float step) { return std::clamp(static_cast<int>(value - k * step), 0, 255); };
        const COLORREF colour = RGB(channel(GetRValue(second), steps[0]), channel(GetGValue(second), steps[1]),
                                    channel(GetBValue(second), steps[2]));
        if (down) Line(dc, rect.left, pos, rect.right, pos, colour);
        else Line(dc, pos, rect.top, pos, rect.bottom, colour);
    }
}

// Runs from start towards end in one-pixel strips, and the last strip stops just short of end: 0
// to 200 over 100 pixels finishes at 198. A reversed rectangle is normalised first.
void FillGradientRect(CDC* dc, const RECT& rect, COLORREF start, COLORREF end, BOOL horizontal) {
    if (!dc) return;
    CRect r(rect);
    r.NormalizeRect();
    if (r.Width() < 1 || r.Height() < 1) return;
    const int extent = horizontal ? r.Width() : r.Height();
    for (int k = 0; k < extent; ++k) {
        auto channel = [&](int s, int e) { return s + k * (e - s) / extent; };
        const COLORREF colour = RGB(channel(GetRValue(start), GetRValue(end)), channel(GetGValue(start), GetGValue(end)),
                                    channel(GetBValue(start), GetBValue(end)));
        CBrush brush(colour);
        CPen pen(PS_SOLID, 1, colour);
        CPen* oldPen = dc->SelectObject(&pen);
        const CRect strip = horizontal ? CRect(r.left + k, r.top, r.left + k + 1, r.bottom)
                                       : CRect(r.left, r.top + k, r.right, r.top + k + 1);
        dc->FillRect(&strip, &brush);
        dc->SelectObject(oldPen);
    }
}

// Style 2 shades from the edges to a bright middle, style 1 draws a block with depth, and other
// values give a plain vertical gradient. Only that last case uses second.
void DrawShadedBar(CDC* dc, const RECT& rect, int style, float colour, COLORREF second) {
    if (!dc) return;
    const COLORREF c = FromFloat(colour);
    if (style == 2) {
        const LONG middle = rect.left + (rect.right - rect.left) / 2;
        FillGradientRect(dc, RECT{rect.left, rect.top, middle, rect.bottom}, c / 2, c, TRUE);
        FillGradientRect(dc, RECT{middle, rect.top, rect.right, rect.bottom}, c, c / 2, TRUE);
        return;
    }
    if (style != 1) {
        DrawGradient(dc, rect, 0, colour, second, nullptr);
        return;
    }
    // The depth is a quarter of the width, so a bar 20 wide gets 5. The top and side faces extend
    // that far above and to the right of rect, and callers must leave room for them.
    const int m = std::abs(static_cast<int>(rect.right - rect.left) / 4);
    FillGradientRect(dc, rect, c, 0, TRUE);
    const COLORREF face = c & 0xF0F0F0;
    const LONG l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    const POINT top[] = {{r, t}, {r + m, t - m}, {l + m, t - m}, {l, t}};
    const POINT side[] = {{r, t}, {r + m, t - m}, {r + m, b - m}, {r, b}};
    FillPoints(dc, top, 4, face);
    FillPoints(dc, side, 4, face);
}

// The low word of kind gives the direction (nonzero is buy) and the high word the shape:
// 0x00010001 is shape 1 for buy, 0x00010000 the same for sell. Shapes 0 to 4 have fixed sizes
// measured from the top left corner, while the letter of shape 5 is placed within rect. Shape 2
// looks the same both ways, shape 4 appears only for buy, and unknown shapes draw nothing.
void DrawSignalMark(CDC* dc, const RECT& rect, COLORREF colour, DWORD kind) {
    if (!dc) return;
    const bool buy = (kind & 0xFFFF) != 0;
    const int shape = static_cast<int>(kind >> 16);
    const int L = rect.left, T = rect.top;
    CPen pen(PS_SOLID, 1, colour);
    CPen* oldPen = dc->SelectObject(&pen);
    switch (shape) {
    case 0: {
        POINT up[] = {{L, T + 8}, {L + 8, T + 8}, {L + 4, T}};
        POINT down[] = {{L, T + 2}, {L + 8, T + 2}, {L + 4, T + 10}};
        OutlineAndFill(dc, buy ? up : down, 3, colour);
        break;
    }
    case 1: {
        // These points are relative to zero and are moved into place by Offset, so the arrays
        // can't be const.
        POINT up[] = {{4, 10}, {4, 6}, {0, 6}, {6, 0}, {12, 6}, {8, 6}, {8, 10}};
        POINT down[] = {{8, 0}, {8, 4}, {11, 4}, {6, 9}, {1, 4}, {4, 4}, {4, 0}};
        POINT* points = buy ? up : down;
        Offset(points, 7, L, T);
        FillPoints(dc, points, 7, colour);
        break;
    }
    case 2: {
        const POINT right[] = {{L, T}, {L + 4, T + 4}, {L, T + 8}};
        OutlineAndFill(dc, right, 3, colour);
        break;
    }
    case 3: {
        const POINT up[] = {{L, T + 6}, {L + 3, T + 6}, {L + 3, T + 12}, {L + 9, T + 12},
                            {L + 9, T + 6}, {L + 12, T + 6}, {L + 6, T}};
        const POINT down[] = {{L, T + 6}, {L + 6, T + 12}, {L + 12, T + 6}, {L + 9, T + 6},
                              {L + 9, T}, {L + 3, T}, {L + 3, T + 6}};
        FillPoints(dc, buy ? up : down, 7, colour);
        break;
    }
    case 4:
        if (buy) {
            const POINT box[] = {{L + 2, T + 2}, {L + 2, T + 8}, {L + 8, T + 8}, {L + 8, T + 1}};
            OutlineAndFill(dc, box, 4, colour);
        }
        break;
    case 5: {
        const COLORREF old = dc->SetTextColor(colour);
        CRect box(rect);
        box.OffsetRect(0, -1);
        dc->DrawText(buy ? "B" : "S", &box, DT_SINGLELINE | DT_VCENTER);
        dc->SetTextColor(old);
        break;
    }
    default:
        break;
    }
    dc->SelectObject(oldPen);
}

// Centred on (x, y) with the tip at distance size; 0.866 is about half the square root of 3, which
// makes the sides nearly equal. Size 10 gives a half width of 8 and a base 5 from the centre. The
// caller's pen and brush are used.
BOOL DrawTriangle(CDC* dc, int x, int y, int size, BOOL upward) {
    if (!dc) return FALSE;
    const int half = static_cast<int>(size * 0.866);
    const int base = (size + 1) / 2;
    const POINT up[] = {{x, y - size}, {x - half, y + base}, {x + half, y + base}};
    const POINT down[] = {{x, y + size}, {x - half, y - base}, {x + half, y - base}};
    return dc->Polygon(upward ? up : down, 3);
}

// Returns the text width even when draw is FALSE, so it can also measure; the mark doesn't depend
// on draw. A colour of -1 picks the item colour by the leading sign.
int DrawChangeText(CDC* dc, const char* text, int x, int y, COLORREF colour, BOOL mark, BOOL draw, BOOL keepSign,
                   BOOL rightAlign, int rightLimit, int bottom, UINT format, COLORREF background) {
    if (!dc || !text || !*text) return 0;
    const char sign = text[0];
    const bool up = sign == '+';
    const bool down = sign == '-';
    if (colour == static_cast<COLORREF>(-1)) colour = ItemColour(up ? kRisingItem : down ? kFallingItem : kLevelItem);
    CString shown(text);
    // Removes the first character whatever it is, so the text must start with a sign or filler:
    // "12" would show as "2".
    if (!keepSign) shown = shown.Mid(1);
    const CSize size = dc->GetTextExtent(shown);
    if (rightAlign) x -= size.cx;
    if (mark && (up || down)) {
        // Centres the 10-pixel mark in the row if bottom is given, otherwise on the text height: y
        // = 0 and bottom = 30 give a top of 10.
        const int top = bottom > 0 ? y + (bottom - y - 10) / 2 : y + (size.cy - 10) / 2;
        const RECT box{x - 10, top, x, top + 10};
        DrawSignalMark(dc, box, colour, up ? 1 : 0);
    }
    const COLORREF old = dc->SetTextColor(colour);
    if (draw) {
        // Only this branch uses bottom, rightLimit and background. A format of 0 writes the text
        // at (x, y) and leaves the background alone.
        if (format) {
            CRect box(x, y, x + size.cx, bottom);
            if (background != static_cast<COLORREF>(-1) && !box.IsRectEmpty())
                dc->FillSolidRect(CRect(box.left, box.top + 2, std::min<int>(box.right, rightLimit), box.bottom - 2),
                                  background);
            dc->DrawText(shown, &box, format);
        } else {
            dc->TextOut(x, y, shown);
        }
    }
    dc->SetTextColor(old);
    return size.cx;
}

CFont* CreateLinkFont(CFont* base) {
    LOGFONT lf{};
    // The base is read before the old link font is deleted, so base may be the link font itself.
    if (!base || !base->GetLogFont(&lf)) return nullptr;
    CEnvironment* env = GetEnvironment();
    env->m_linkFont.DeleteObject();
    if (lf.lfHeight == 0) lf.lfHeight = 16;  // the system font's height
    if (lf.lfFaceName[0] == '\0' || CString(lf.lfFaceName).CompareNoCase("System") == 0) {
        gbk::CopyToField(lf.lfFaceName, LF_FACESIZE, "宋体");
        lf.lfHeight = -lf.lfHeight;
        lf.lfWidth = 0;
        lf.lfCharSet = 1;
    }
    // Makes the font 2 units smaller for either sign of lfHeight: -16 becomes -14 and 16 becomes
    // 14.
    lf.lfHeight += lf.lfHeight < 0 ? 2 : -2;
    lf.lfUnderline = TRUE;
    if (!env->m_linkFont.CreateFontIndirect(&lf)) return nullptr;
    return &env->m_linkFont;
}

// There is one brush for all callers, so each call changes the colour for everyone holding the
// pointer. It must not be selected in a DC at that time, because it is deleted first.
CBrush* SetSharedBrushColor(COLORREF colour) {
    CBrush& brush = GetEnvironment()->m_sharedBrush;
    brush.DeleteObject();
    if (!brush.CreateSolidBrush(colour)) return nullptr;
    return &brush;
}
