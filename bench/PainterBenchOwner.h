// The least painter owner of the chart-painter benchmarks: a day K-line
// figure over bars the benchmark fills, always active, no indicator.
#pragma once

#include <vector>

#include "chart/painter/ChartPainterEx.h"
#include "data/BarRecord.h"

namespace painterbench {

class BenchOwner : public IPainterOwner {
public:
    // `painter` is declared before `bars` and so is constructed first: its constructor may keep
    // this pointer but must not ask for bars yet.
    BenchOwner() : painter(this) {}
    DWORD GetKey() const override { return kMainKLineKey; }
    DWORD GetStateBits() const override { return 0; }
    bool IsIntraday() const override { return false; }
    int GetActiveId() const override { return 1; }
    int GetTitleEnd() const override { return 0; }
    int GetTitleButtonWidth() const override { return 0; }
    int GetZoomLevel() const override { return 0; }
    bool IsActiveInHost() const override { return true; }
    CChartPainter* GetPainter() override { return &painter; }
    IPainterIndicator* GetIndicator() const override { return nullptr; }
    // The pointer holds only until `bars` is resized or refilled, and with no bars it may be null,
    // so GetBarCount() decides what can be read.
    const BarRecord* GetBars() const override { return bars.data(); }
    int GetBarCount() const override { return static_cast<int>(bars.size()); }
    bool GetBarTimeText(int bar, CString& out, int) const override {
        // `bar` must lie in 0 to GetBarCount() - 1. The date is printed as a plain number,
        // 20240105 as "20240105", whatever the last argument asks.
        out.Format("%u", bars[static_cast<size_t>(bar)].m_dwDate);
        return true;
    }
    DWORD GetRegionState() const override { return 0; }

    CChartPainterEx painter;
    std::vector<BarRecord> bars;
};

}  // namespace painterbench
