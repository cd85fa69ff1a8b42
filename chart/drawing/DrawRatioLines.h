// The ratio lines. Price levels between two anchors: the percentage line
// (30089, "PercentLine"), the band line (30088, "bdline") and the golden
// section (30087, "GoldenLine"), one horizontal line through each anchor's
// price and one per ratio at that fraction of the way from the first price
// to the second, labelled "%.2f%%" (the golden section "%.3f"). Time lines:
// the cycle line (30093, "dengbi") repeats the bar distance of its anchors,
// the Fibonacci line (30094, "FeiBoNaQi") stands at Fibonacci bar offsets
// after its first anchor, its second anchor always one bar after the first.
#pragma once

#include "chart/drawing/DrawRatioTool.h"

class CDrawPriceRatioLine : public CDrawRatioTool {
public:
    // Host style bit that hides the labels (not the lines).
    static constexpr DWORD kHostNoLabels = 0x200000;
    CDrawPriceRatioLine(const CRect& rect, CVqMinuteFigure* figure, const char* tag, BOOL golden,
                        std::initializer_list<double> defaults);
    int GetHandleCount() const override { return (m_bGolden ? 2 : 3) + m_ratios.ActiveCount(); }
    CPoint GetHandlePoint(int handle) const override;
    HCURSOR GetHandleCursor(int handle) const override;
    CLineSegment GetLine(int index) override;
    void DrawLines(CDC* dc) override;
    void TrackRect(int handle, CPoint point, CVqView* host, UINT flags) override;
    // The label of line i (3 and up).
    CString LabelText(int index) const;

private:
    CPoint LevelGrip(int entry) const;
    BOOL m_bGolden;
};

class CDrawPercentLine : public CDrawPriceRatioLine {
public:
    CDrawPercentLine(const CRect& rect, CVqMinuteFigure* figure);
};
class CDrawBandLine : public CDrawPriceRatioLine {
public:
    CDrawBandLine(const CRect& rect, CVqMinuteFigure* figure);
};
class CDrawGoldenLine : public CDrawPriceRatioLine {
public:
    CDrawGoldenLine(const CRect& rect, CVqMinuteFigure* figure);
};

class CDrawTimeRatioLine : public CDrawRatioTool {
public:
    CDrawTimeRatioLine(const CRect& rect, CVqMinuteFigure* figure, const char* tag, BOOL fibonacci,
                       std::initializer_list<double> defaults);
    int GetHandleCount() const override { return m_ratios.ActiveCount(); }
    int GetGripCount() const override { return 2; }
    CPoint GetHandlePoint(int handle) const override;
    HCURSOR GetHandleCursor(int handle) const override;
    CLineSegment GetLine(int index) override;
    void DrawLines(CDC* dc) override;
    void TrackRect(int handle, CPoint point, CVqView* host, UINT flags) override;
    // The bars of the anchors' dates; FALSE when either has none.
    BOOL AnchorBars(const CValuePointPair& anchors, int& b1, int& b2) const;

protected:
    // A Fibonacci tool's second anchor first snaps to the bar after the first.
    BOOL PlaceFromAnchors(CRect& out) override;

private:
    // The Fibonacci rule: the second anchor one bar after the first.
    BOOL SnapSecondAnchor(CValuePointPair& anchors, BOOL onlyWhenEqual) const;
    BOOL m_bFibonacci;
};

class CDrawCycleLine : public CDrawTimeRatioLine {
public:
    CDrawCycleLine(const CRect& rect, CVqMinuteFigure* figure);
};
class CDrawFibonacciLine : public CDrawTimeRatioLine {
public:
    CDrawFibonacciLine(const CRect& rect, CVqMinuteFigure* figure);
};
