// CDrawTStockTrend: the price figure of the intraday page: the day's price
// line and average line on a scale symmetric around the previous close.
// The page hands it a TrendUpdate after every answer or push; the figure
// computes its largest deviation from the previous close and its step per
// grid row, and shares the step (or a percentage) with the page's other
// price figures through the page's scale value and mode.
//
// Scale rules: the deviation never falls below one displayed price step per
// row (at 0 decimals: 0); the top is prevClose + rows/2 * step, the bottom
// prevClose - rows/2 * step; in the page's modes 1 and 2 the step is the
// shared percentage of the previous close spread over the rows.
#pragma once

#include <cstdint>

#include "chart/figures/DrawTechKLine.h"
#include "chart/figures/TrendPage.h"
#include "chart/figures/TrendUpdate.h"
#include "chart/painter/PainterBlocks.h"

class TrendLineSet;

// Painter style bits the intraday figures set.
inline constexpr DWORD kTrendPainterStyle = 0x4700;
inline constexpr DWORD kVolumePainterStyle = 0x24000;
// Pixels by which the price figure's lowest axis label reaches below it.
inline constexpr int kAxisLabelOverhang = 8;

// The scale state the page copies between its figures.
struct TrendScaleState {
    double step = 0.0;
    int32_t maxDeviation = 0;
    int32_t prevClose = 0;
};

class CDrawTStockTrend : public CDrawTechKLine {
public:
    CDrawTStockTrend();
    CDrawTStockTrend(const CRect& rect, const CRect& margins, DWORD style);
    ~CDrawTStockTrend() override;

    // Takes new data (count 0 clears the figure); shared is the page's scale value.
    virtual void OnUpdate(const TrendUpdate* update, double* shared, CVqView* host);
    void SetPrevClose(int prevClose) { m_nPrevClose = prevClose; }
    void RecalAxisScalePos(int keep) override;
    void DrawContent(CDC* dc, int clip) override;
    // write 0 reads the state; otherwise fields other than 0x7FFFFFFF are taken.
    int ScaleState(TrendScaleState* state, int write);
    void SetStockRecord(const StockInfo* record) override;
    CString GetName() const override;
    bool IsIntraday() const override { return true; }
    bool GetBarTimeText(int bar, CString& out, int kind) const override;

    // The page's scale mode switch: requested 2 toggles the limit range and
    // returns to the percentage axis when that was on before.
    static void ToggleScaleMode(double* value, BYTE* mode, int requested);
    // Tests start from a clean saved state.
    static void ResetSavedScaleMode();

    // The top and bottom the figure draws with (integers, raw price units).
    void ScaleBounds(int& top, int& bottom) const;
    // The pixel row where the price line draws a price (as the painter last
    // laid the figure out); -1 without a scale.
    int PriceToY(int32_t price);
    double CurrentStep() const;
    ITrendPage* TrendOwner() const;

    int m_bEnabled = 1;
    int m_nMaxDeviation = 0;
    int m_nPrevClose = 0;
    int m_nPointCount = 0;
    const PriceSlot* m_pPriceSlots = nullptr;
    const int32_t* m_pAverage = nullptr;
    TrendLineSet* m_pLineSet = nullptr;
    // Set by OnUpdate: the part of the figure the update changed.
    CRect m_rcUpdate;

protected:
    int MinimumDeviation() const;
    void ApplySharedValue(double* shared);
    // The column grid by the page's time grid step.
    void LayoutTimeColumns();
    virtual void DrawSeries(CChartPainterEx* painter, const std::vector<BarPosition>& positions, int n, int top,
                            int bottom);
    void DrawTitle(CChartPainterEx* painter);
};

// The overlay figure of a further stock drawn over the page's price figure:
// its own minute series on the page's percentage axis, in its own colour.
class CDrawTOverlayTrend : public CDrawTStockTrend {
public:
    CDrawTOverlayTrend(const CRect& rect, const CRect& margins, DWORD style);
    ~CDrawTOverlayTrend() override;

    int OnLButtonDown(UINT, int, int, int) override { return 0; }
    void DrawContent(CDC* dc, int clip) override;
    // The name label band: x from the span's low 16 bits for its high 16
    // bits, y from the title rectangle's top down 20 pixels.
    int HitTestTitle(DWORD span, int x, int y);
    BOOL IsSelected() const;
    static void SetSelected(int16_t id);
    static int16_t SelectedId();
    static void ClearSelection() { SetSelected(-1); }

    // The overlay's own minute series, of the page's capacity.
    void ResetSeries(int capacity);
    int m_nFilled = 0;
    std::vector<PriceSlot> m_slots;
    std::vector<int32_t> m_volume;
    std::vector<int32_t> m_average;
    uint32_t m_nLastTotal = 0;
    double m_dAmount = 0.0;
    const CLineAttr* m_pColor = nullptr;
    int m_nOverlayId = 0;
};
