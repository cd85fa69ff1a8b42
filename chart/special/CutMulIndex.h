// CCutMulIndex: six indices of one market side by side (three columns, two
// rows), each an index trend figure with a one-line title (name, last value,
// change). The region picks its indices from the market of the stock it is
// given (the fourth and later entries of the stock's kind that have a name
// and are not "2D01"), asks for each index's minute trend (0x0703, keyed by
// the figure that shows it) and keeps the six series current from the
// quote pushes. Three splitter bars separate the figures; one cursor and
// one zoom level serve all six.
//
// Its page file holds the region's part, then the six index records; the
// layout, zoom and series are rebuilt. A region without indices stores
// presence 0 and six zeroed records; a loaded region has indices only when
// one of the records holds a code.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "chart/painter/LabelValueItem.h"
#include "chart/painter/PainterBlocks.h"
#include "chart/regions/CutBase.h"

class CDrawHSplitBar;
class CDrawSplitBar;
class CDrawTMajorIndexTrend;
class CDrawVSplitBar;
struct IntradayPacket;

class CCutMulIndex : public CCutBase {
    DECLARE_SERIAL(CCutMulIndex)
public:
    static constexpr int kIndexCount = 6;

    // One index's minutes.
    struct IndexSeries {
        int32_t resetMark = 0;
        int32_t reference = 0;  // the previous close, in thousandths
        int count = 0;
        std::vector<PriceSlot> points;  // capacity entries
        int capacity = 0;
    };

    CCutMulIndex();
    CCutMulIndex(const CRect& rect, const StockInfo* stock, CVqView* host);
    ~CCutMulIndex() override;

    BOOL IsKindOfOwnClass() const override;
    void Serialize(CArchive& ar) override;
    int OnInitialUpdate(CVqView* host, int addSelf) override;
    // A new rectangle lays the grid out in equal thirds and halves.
    int SetRectOnHost(const CRect& rect, CVqView* host) override;
    int Resize(const CRect& rect, CVqView* host, int keepRatio) override;
    void Layout(int flag, const CRect& rect) override;
    int ChangeStock(const StockInfo*) override { return 0; }
    void Refresh() override;
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    void OnData(const CommNotify* answer, CVqView* view) override;
    // Up and Down zoom all six figures; never consumed.
    int OnPageKey(UINT key, UINT parameter, UINT reserved) override;
    // Escape, End, Home, Left and Right move the common cursor.
    int OnKey(UINT key, UINT repeat, UINT flags, CVqView* view) override;
    // The splitter bars first, then the region's own handling.
    int OnLButtonDown(UINT flags, int x, int y, int extra) override;
    int OnMouseMove(UINT flags, int x, int y) override;
    void SetViewMode(int) override {}
    void DrawContent(CDC* dc, int clip) override;
    int GetCursorBar() const override { return m_nCursorBar; }
    int GetBarCount() const override { return m_series[0].count; }
    CVqMinuteFigure* GetMainFigure() const override;

    // Lays the six figures and the three bars out in rect; 1.
    int LayoutFigures(const CRect& rect, CVqView* host, bool keepRatio);
    // Rebuilds the six empty series with their capacities; 0.
    int ResetSeries();
    // The common cursor on bar m of all six figures (a negative m is kept).
    void MoveCursor(int bar, CVqView* host);
    // Name, last value and change of figure k's title line.
    std::vector<LabelValueItem> TitleItems(int k) const;
    // The index whose figure is the answer's key and whose code is the
    // answer's code; -1 for none.
    int IndexOfAnswer(const CommNotify* answer) const;

    std::array<CDrawTMajorIndexTrend*, kIndexCount> m_trends{};
    std::array<IndexSeries, kIndexCount> m_series;
    std::array<StockInfo, kIndexCount> m_indices{};
    int m_bIndicesReady = 0;
    CDrawTMajorIndexTrend* m_pActive = nullptr;
    int m_nZoomLevel = -1;
    CDrawHSplitBar* m_pRowBar = nullptr;
    CDrawVSplitBar* m_pColumnBars[2] = {nullptr, nullptr};

private:
    void Init();
    void CreateFigures(CVqView* host);
    void ChooseIndices(const StockInfo* stock);
    void FeedFigure(int k, int first);
    void OnPush(const CommNotify* answer);
    void OnTrendAnswer(int k, const IntradayPacket& p);
    void RelayoutInClient();
    CDrawSplitBar* BarAt(int x, int y) const;
    bool m_bInLayout = false;
};

// Registers the region with the host's page factory for both multi-index
// pages.
void InstallMultiIndexPage();
