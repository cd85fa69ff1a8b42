// CDrawExchangeLine: the line-drawn order (30102, "ExchangeLine", "画线交易"):
// a horizontal price line with its price label, as the horizontal line,
// that keeps an order panel beside itself on the screen. A line the trader
// draws can be moved as a whole; a line made for an existing order is
// fixed (tag bit 0x0001: no drags, no keys). The panel follows the line
// without taking the keyboard, hides while the line is outside the figure
// and, for a fixed line, while another drawing is the current one. Only the
// common part is archived; the panel is not.
#pragma once

#include "chart/drawing/DrawStraightLines.h"

class IDrawOrderPanel;

class CDrawExchangeLine : public CDrawLevelLine {
public:
    // The panel's right edge stays this far left of the axis rectangle's.
    static constexpr int kPanelRightGap = 200;

    CDrawExchangeLine(const CRect& rect, CVqMinuteFigure* figure);
    ~CDrawExchangeLine() override;

    const char* GetTag() const override { return "ExchangeLine"; }
    void DrawLines(CDC* dc) override;
    // A fixed line ignores drags; a movable one moves as a whole only.
    void TrackRect(int handle, CPoint point, CVqView* host, UINT flags) override;
    void BeginPlacement(CVqView* host) override;
    // Fixes the line and hands the order record to its panel.
    int PrepareTrade(const BYTE* record) override;

    // The panel, made through the host on first use; null without host or
    // figure, or when the host makes none.
    IDrawOrderPanel* GetOrderPanel();
    BOOL IsFixed() const { return (m_wTag & kTagNoKeys) != 0; }
    // Moves the panel's window beside the line (screen coordinates) and
    // shows it without activating it.
    void PlacePanel(CVqView* host);

private:
    void HidePanel();

    IDrawOrderPanel* m_pPanel = nullptr;
};
