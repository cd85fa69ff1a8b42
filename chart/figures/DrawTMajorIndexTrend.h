// CDrawTMajorIndexTrend: the upper figure of the market-index pages: the
// index's minute line around its previous close (the base value), an
// optional second line (the leading index) and optional bars above and
// below the middle line (rising minus falling stocks). Its scale widens to
// the next whole percent of the base and only ever widens during a day; an
// update with count 0 resets it. It draws no title and takes no user
// drawings.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "chart/figures/DrawTechKLine.h"
#include "chart/figures/TrendPage.h"
#include "chart/figures/TrendUpdate.h"
#include "chart/painter/PainterBlocks.h"

class CDrawTMajorIndexTrend : public CDrawTechKLine {
public:
    CDrawTMajorIndexTrend();
    CDrawTMajorIndexTrend(const CRect& rect, const CRect& margins, DWORD style);
    ~CDrawTMajorIndexTrend() override;

    void Serialize(CArchive& ar) override;
    // Series [0] index slots, [1] second line, [2] bars (as many as given).
    virtual void OnUpdate(const TrendUpdate* update, CVqView* host);
    void SetBaseValue(int base) { m_nBaseValue = base; }
    void RecalAxisScalePos(int keep) override;
    void DrawContent(CDC* dc, int clip) override;
    // The same drawing over the slot range of a plain (export) drawing.
    void DrawPlain(CDC* dc, int start, int count);
    void SetDrawingFileKey(const char*) override {}
    BOOL CanDraw() const override { return FALSE; }
    bool IsIntraday() const override { return true; }
    bool GetBarTimeText(int bar, CString& out, int kind) const override;
    ITrendPage* TrendOwner() const { return dynamic_cast<ITrendPage*>(GetOwner()); }
    // Top and bottom of the scale (raw units), as the drawing uses them.
    void ScaleBounds(int& top, int& bottom) const;
    // The pixel row of a value on the figure; -1 without a scale.
    int ValueToY(int32_t value);

    int m_nMaxDeviation = 0;
    double m_dScaledDeviation = 0.0;
    int m_nBaseValue = 0;
    int m_nCount = 0;
    const PriceSlot* m_pSlots = nullptr;
    const int32_t* m_pSecondLine = nullptr;
    const int32_t* m_pBars = nullptr;
    std::vector<std::unique_ptr<CVqDrawObj>> m_objects;
    // What the last update asked to repaint.
    CRect m_rcUpdate;

private:
    void Update(const TrendUpdate* update, CVqView* host);
    void DrawRange(CDC* dc, int first, int n);
};

// The value range the long/short bars are drawn against.
inline constexpr double kIndexBarRange = 200.0;
