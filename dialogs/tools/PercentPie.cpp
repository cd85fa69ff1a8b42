/*
 * Turns a running sum of the positive percentages into angles, the angles into points on the
 * circle, and each pair of points into one GDI pie slice with its label. The end point of a slice
 * is the start point of the next, so neighbours share an edge. Shares of zero or less are skipped
 * without moving the sum, but they still use up their place in the colour list.
 */
#include "dialogs/tools/PercentPie.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "platform/CString.h"
#include "platform/Random.h"
#include "platform/GdiObjects.h"
#include "platform/ui/Dc.h"

namespace {

struct Point {
    int x = 0, y = 0;
};

// Screen y grows downwards, so the sine is subtracted to turn counter-clockwise: r 100 at a
// quarter turn gives (cx, cy - 100).
Point OnCircle(int cx, int cy, int r, double angle) {
    return {cx + static_cast<int>(r * std::cos(angle)), cy - static_cast<int>(r * std::sin(angle))};
}

// "n%" at the slice's middle angle, half way out.
void DrawLabel(CDC* dc, int cx, int cy, int r, double angle, int percent, Point start, Point end) {
    CString text;
    text.Format("%d%%", percent);
    const CSize size = dc->GetTextExtent(text);
    const double chord = std::hypot(end.x - start.x, end.y - start.y);
    // A slice whose chord is shorter than two text widths stays unlabelled. From 50 percent on the
    // chord shrinks as the slice grows, down to 0 for a full circle, so it no longer tells how
    // much room there is.
    if (percent < 50 && chord < 2.0 * size.cx) return;
    const Point at = OnCircle(cx, cy, r / 2, angle);
    CRect box;
    // The box grows away from the centre along the longer axis and is centred on the other one.
    if (std::abs(at.x - cx) > std::abs(at.y - cy)) {
        const int left = at.x < cx ? at.x - size.cx : at.x;
        box = CRect(left, at.y - size.cy / 2, left + size.cx, at.y - size.cy / 2 + size.cy);
    } else {
        const int top = at.y < cy ? at.y - size.cy : at.y;
        box = CRect(at.x - size.cx / 2, top, at.x - size.cx / 2 + size.cx, top + size.cy);
    }
    dc->DrawText(text, &box, DT_SINGLELINE | DT_NOCLIP);
}

}  // namespace

void DrawPercentPie(CDC* dc, const RECT& rect, const std::vector<int>& percents,
                    const std::vector<COLORREF>& colours) {
    if (!dc) return;
    CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* oldPen = dc->SelectObject(&pen);
    const int r = (rect.right - rect.left) / 2;
    const int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    // Stays -1 when no share is positive, and the loop then draws nothing.
    int lastPositive = -1;
    for (size_t i = 0; i < percents.size(); ++i)
        if (percents[i] > 0) lastPositive = static_cast<int>(i);
    const Point first{rect.right, cy};
    Point start = first;
    int sum = 0;
    for (int i = 0; i <= lastPositive; ++i) {
        const int percent = percents[static_cast<size_t>(i)];
        if (percent <= 0) continue;
        // For {25, 50, 25} the second slice runs from a quarter turn to three quarters.
        const double startAngle = 2 * std::numbers::pi * sum / 100;
        sum += percent;
        const double endAngle = 2 * std::numbers::pi * sum / 100;
        // The last slice closes at the starting point whatever the sum is: with {33, 33, 33} it
        // takes in the missing 1. A single share has equal start and end points, for which GDI
        // draws the whole ellipse.
        const Point end = i == lastPositive ? first : OnCircle(cx, cy, r, endAngle);
        const COLORREF colour = colours.empty() ? RGB(NextRandom() % 256, NextRandom() % 256, NextRandom() % 256)
                                                : colours[static_cast<size_t>(i) % colours.size()];
        CBrush brush(colour);
        CBrush* oldBrush = dc->SelectObject(&brush);
        dc->Pie(cx - r, cy - r, cx + r, cy + r, start.x, start.y, end.x, end.y);
        // The brush must leave the device context before it is destroyed at the end of this pass.
        dc->SelectObject(oldBrush);
        DrawLabel(dc, cx, cy, r, (startAngle + endAngle) / 2, percent, start, end);
        start = end;
    }
    dc->SelectObject(oldPen);
}
