// The straight-line tools: the segment between two anchors (30084,
// "trendline"), the straight line through them to the plot's edges (30085,
// "LongLine") and the horizontal line with its price label (30101,
// "LevelLine"). They differ by their default open ends; the horizontal line
// is moved as a whole only and stays left of the price axis.
#pragma once

#include "chart/drawing/DrawLineBase.h"

class CDrawTrendLine : public CDrawLineBase {
public:
    CDrawTrendLine(const CRect& rect, CVqMinuteFigure* figure);
    const char* GetTag() const override { return "trendline"; }
    int GetHandleCount() const override { return 2; }
    CPoint GetHandlePoint(int handle) const override;
    HCURSOR GetHandleCursor(int handle) const override { return TwoHandleCursor(handle); }
    CLineSegment GetLine(int index) override;
    void DrawLines(CDC* dc) override;
    // Handle 1 moves the first anchor, 2 the second, a line the whole tool.
    void TrackRect(int handle, CPoint point, CVqView* host, UINT flags) override;
    void EditProperties(int handle, CVqView* host) override;

protected:
    CDrawTrendLine(const CRect& rect, CVqMinuteFigure* figure, DWORD openEnds, const char* tag);
};

class CDrawLongLine : public CDrawTrendLine {
public:
    CDrawLongLine(const CRect& rect, CVqMinuteFigure* figure);
    const char* GetTag() const override { return "LongLine"; }
};

class CDrawLevelLine : public CDrawTrendLine {
public:
    // The label box beside the line's right end (over the price axis) is
    // sized from its text each time it is drawn; this size until then.
    static constexpr int kLabelWidth = 56;
    static constexpr int kLabelHeight = 16;
    // Room around the label's text: on each side, and above and below.
    static constexpr int kLabelPadX = 3;
    static constexpr int kLabelPadY = 1;
    CDrawLevelLine(const CRect& rect, CVqMinuteFigure* figure);
    const char* GetTag() const override { return "LevelLine"; }
    void DrawLines(CDC* dc) override;
    // Keeps the line's right end left of the label: at the axis rectangle's
    // right edge less the label width less 10, 100 pixels long.
    int AdjustRect(CRect& rect) override;
    void TrackRect(int handle, CPoint point, CVqView* host, UINT flags) override;
    int SetRectOnHost(const CRect& rect, CVqView* host) override;
    // The label's text: the first anchor's price in the painter's units.
    CString LabelText();
    // The label box's size and place as last drawn.
    CSize GetLabelSize() const { return m_labelSize; }
    CRect GetLabelRect() const { return m_rcLabel; }

protected:
    CDrawLevelLine(const CRect& rect, CVqMinuteFigure* figure, const char* tag);

private:
    CSize m_labelSize{kLabelWidth, kLabelHeight};
    CRect m_rcLabel;
};
