// Fakes of the painter's owner figure, indicator and figure column, and a
// painter over a recording DC with an off-screen image.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "app/OutputLine.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainterEx.h"
#include "formula/DataSourceRecords.h"
#include "platform/ui/Dc.h"

namespace charttest {

// Stands in for the three interfaces a chart painter talks to, so that drawing can be tested
// without a real figure. A test sets the public fields of the fakes and the getters hand them back
// to the painter; the pointers among them are borrowed, so what they point at must outlive the
// drawing. PainterTest ties this together: Layout sets margins, rectangle and data window, Begin
// creates the recording DC and starts drawing on it, and Image reads the picture back. Image
// dereferences the DC, so Begin has to come first.
class FakeIndicator : public IPainterIndicator {
public:
    DWORD GetKindWord() const override { return kind; }
    // Bits are only added here, to the same word that GetKindWord returns; assign kind directly to
    // clear one.
    void SetMarkBits(DWORD bits) override { kind |= bits; }
    bool IsSuppressed() const override { return suppressed; }
    int GetLineCount() const override { return static_cast<int>(lines.size()); }
    COutputLine* GetLine(int n) const override {
        // The sign is tested before the cast to size_t, so a negative index gives null instead of
        // wrapping to a huge one.
        return n >= 0 && n < GetLineCount() ? lines[static_cast<size_t>(n)] : nullptr;
    }
    // A negative bar index stands for no extreme and gives null; bar 0 is a valid position.
    const ExtremeRecord* GetLowestRecord() const override { return lowest.m_nBar >= 0 ? &lowest : nullptr; }
    const ExtremeRecord* GetHighestRecord() const override { return highest.m_nBar >= 0 ? &highest : nullptr; }

    DWORD kind = kIndicatorPlain;
    bool suppressed = false;
    std::vector<COutputLine*> lines;
    ExtremeRecord lowest, highest;
};

class FakeOwner : public IPainterOwner {
public:
    // The painter is the first member declared, so it is constructed while the fields below it
    // still lack their values.
    FakeOwner() : painter(this) {}
    DWORD GetKey() const override { return key; }
    DWORD GetStateBits() const override { return state; }
    bool IsIntraday() const override { return intraday; }
    int GetActiveId() const override { return activeId; }
    int GetTitleEnd() const override { return titleEnd; }
    int GetTitleButtonWidth() const override { return buttonWidth; }
    int GetZoomLevel() const override { return zoom; }
    bool IsActiveInHost() const override { return active; }
    CChartPainter* GetPainter() override { return &painter; }
    IPainterIndicator* GetIndicator() const override { return indicator; }
    // The pointer goes stale as soon as a test grows or reassigns bars.
    const BarRecord* GetBars() const override { return bars.empty() ? nullptr : bars.data(); }
    int GetBarCount() const override { return static_cast<int>(bars.size()); }
    bool GetBarTimeText(int bar, CString& out, int kind) const override {
        // On failure neither out nor lastTimeKind is touched. There is no upper limit, so bar 7
        // gives "T7" even when bars holds fewer.
        if (!hasRegion || bar < 0) return false;
        out.Format("T%d", bar);
        lastTimeKind = kind;
        return true;
    }
    DWORD GetRegionState() const override { return regionState; }

    CChartPainterEx painter;
    DWORD key = 0x30000;
    DWORD state = 0;
    bool intraday = false;
    int activeId = 1;
    int titleEnd = 0;
    int buttonWidth = 0;
    int zoom = 0;
    bool active = false;
    IPainterIndicator* indicator = nullptr;
    std::vector<BarRecord> bars;
    bool hasRegion = true;
    DWORD regionState = 0;
    mutable int lastTimeKind = -1;
};

class FakeGroup : public IFigureGroup {
public:
    int GetCount() const override { return static_cast<int>(figures.size()); }
    bool Contains(DWORD key) const override { return IndexOf(key) >= 0; }
    int IndexOf(DWORD key) const override {
        // A null entry is skipped but keeps its place, so in {null, figure} the figure is at
        // position 1. Of two equal keys the first wins.
        for (size_t i = 0; i < figures.size(); ++i)
            if (figures[i] && figures[i]->GetKey() == key) return static_cast<int>(i);
        return -1;
    }
    IPainterOwner* GetFigureAt(int position) const override {
        return position >= 0 && position < GetCount() ? figures[static_cast<size_t>(position)] : nullptr;
    }
    std::vector<IPainterOwner*> figures;
};

inline BarRecord Bar(int open, int high, int low, int close, uint32_t volume = 100, uint32_t date = 20240101) {
    BarRecord b{};
    b.m_dwDate = date;
    b.m_nOpen = open;
    b.m_nHigh = high;
    b.m_nLow = low;
    b.m_nClose = close;
    b.m_dwVolume = volume;
    return b;
}

inline COLORREF EnvColor(SHORT id) { return chartenv::ColorValue(id); }

// The environment's rising and falling bar pens and fills, as figures pass them.
inline void UseBarColours(KLineBlock& block) {
    block.risePen = chartenv::Color(chartenv::kRiseLine);
    block.fallPen = chartenv::Color(chartenv::kFallLine);
    block.riseFill = chartenv::Color(chartenv::kRiseFill);
    block.fallFill = chartenv::Color(chartenv::kFallFill);
}

// A painter owned by a fake figure, laid out over a w x h recording DC whose
// image starts black; the plot fills the rectangle unless margins are asked.
class PainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The options and the image list are global, so they are reset on both sides of a test.
        GetEnvironment()->ReplaceOptionMask(0);
        chartenv::RestoreImageListForTesting();
    }
    void TearDown() override {
        GetEnvironment()->ReplaceOptionMask(0);
        chartenv::RestoreImageListForTesting();
    }

    // The plot as (left, top, right, bottom) with no margins.
    void Layout(RECT rect, DWORD marginFlags = 0) {
        auto& p = owner.painter;
        // Dropped first, so that a second Layout does not inherit these bits from the one before.
        p.ClearFlags(0x10000 | 0x20000 | 0x40000 | 0x80000);
        p.SetFlags(marginFlags);
        p.SetMargins(p.GetMarginSpec(0)->size, p.GetMarginSpec(1)->size, p.GetMarginSpec(2)->size,
                     p.GetMarginSpec(3)->size);
        p.SetRect(rect);
        // Reads the painter's width and height, so it must follow SetRect.
        p.SetDataWindow(0, 0, p.GetWidth(), p.GetHeight());
    }
    void Begin(int w = 320, int h = 200) {
        dc = std::make_unique<CRecordingDC>(w, h);
        RECT all{0, 0, w, h};
        dc->FillSolidRect(&all, RGB(0, 0, 0));
        // The black fill is itself recorded; clearing the log leaves only the painter's calls to
        // count.
        dc->ClearRecords();
        owner.painter.BeginDraw(dc.get());
    }
    ImageData Image() { return dc->GetImageData(); }

    FakeOwner owner;
    // Owned here while the painter gets a raw pointer; another Begin destroys the previous DC and
    // its records.
    std::unique_ptr<CRecordingDC> dc;
};

}  // namespace charttest
