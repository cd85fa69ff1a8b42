// CDrawTVolume: the volume figure of the intraday page: one bar per slot
// from 0 up to the day's largest volume, coloured rising or falling by the
// price slots when the page hands them over. Volumes of 0x7FFFFFFF mark
// slots without a value and never raise the maximum.
#pragma once

#include <cstdint>

#include "chart/figures/DrawTechKLine.h"
#include "chart/figures/TrendPage.h"
#include "chart/figures/TrendUpdate.h"
#include "chart/painter/PainterBlocks.h"

struct TrendScaleState;

class CDrawTVolume : public CDrawTechKLine {
public:
    CDrawTVolume();
    CDrawTVolume(const CRect& rect, const CRect& margins, DWORD style);
    ~CDrawTVolume() override;

    virtual void OnUpdate(const TrendUpdate* update, CVqView* host);
    void RecalAxisScalePos(int keep) override;
    void DrawContent(CDC* dc, int clip) override;
    // Only the maximum (the record's last field) is read or written.
    int ScaleState(TrendScaleState* state, int write);
    bool IsIntraday() const override { return true; }
    bool GetBarTimeText(int bar, CString& out, int kind) const override;
    ITrendPage* TrendOwner() const { return dynamic_cast<ITrendPage*>(GetOwner()); }
    int Maximum() const { return static_cast<int>(m_max.m_dValue); }

    int m_bEnabled = 1;
    int m_nCount = 0;
    const int32_t* m_pVolume = nullptr;
    const PriceSlot* m_pPriceSlots = nullptr;
    // What the last update asked to repaint: the plot only, or the figure.
    CRect m_rcUpdate;

private:
    void LayoutTimeColumns();
};
