// The fan and box tools divide the box of their two anchors A and B by the
// ratios of their table (n positive entries) and draw rays from A: the
// speed-resistance line (30082, "WumSpeedLine", 0.5 and 0.75) shows the rays
// through the levels on B's bar and the line A-B, continued beyond B; the
// upper/lower line (30083, "spline", 0.125, 0.25, 0.333 and 0.5) the whole
// figure: the box, the level lines across it both ways, the rays through
// both sets of level points and the diagonal A-B. Both number their lines
// alike, 1 to 4n + 5, so a line's number tells its kind:
//   1-4 the box's sides; 5 .. n+4 price levels; n+5 .. 2n+4 time levels;
//   2n+5 .. 3n+4 rays to the price levels on B's bar; 3n+5 .. 4n+4 rays to
//   the time levels on B's price; 4n+5 the diagonal.
// A level at ratio r lies r of the way from A's price (or date) to B's; a
// ratio above 1 lies outside the box and is drawn as well.
#pragma once

#include "chart/drawing/DrawRatioTool.h"

class CDrawFanLine : public CDrawRatioTool {
public:
    CDrawFanLine(const CRect& rect, CVqMinuteFigure* figure, const char* tag, BOOL box,
                 std::initializer_list<double> defaults);
    int GetHandleCount() const override { return 4 * m_ratios.ActiveCount() + 5; }
    CPoint GetHandlePoint(int handle) const override;
    HCURSOR GetHandleCursor(int handle) const override;
    CLineSegment GetLine(int index) override;
    void DrawLines(CDC* dc) override;
    // Handles 1 and 2 move their anchor, a line the whole tool; the box
    // tool follows the mouse only inside the axis rectangle.
    void TrackRect(int handle, CPoint point, CVqView* host, UINT flags) override;

private:
    // Where the level line of a ratio entry crosses the diagonal B-A.
    CPoint LevelGrip(int entry) const;
    BOOL m_bBox;
};

class CDrawSpeedLine : public CDrawFanLine {
public:
    CDrawSpeedLine(const CRect& rect, CVqMinuteFigure* figure);
};

class CDrawUpDownLine : public CDrawFanLine {
public:
    CDrawUpDownLine(const CRect& rect, CVqMinuteFigure* figure);
};
