// CCutSHSZIndex: the Shanghai composite and the Shenzhen component index
// one above the other on one page (page kind 34): for each market an index
// figure with a title row (name, last price, change) and a volume figure.
// The page picks its two indexes itself, asks for both minute trends
// (0x0703, each keyed by its market's index figure) and keeps both current
// from the index quotes' pushes. Its page file holds the region's data,
// then the two index records.
#pragma once

#include <cstdint>
#include <vector>

#include "chart/figures/DrawTMajorIndexTrend.h"
#include "chart/figures/DrawTVolume.h"
#include "chart/painter/LabelValueItem.h"
#include "chart/painter/PainterBlocks.h"
#include "chart/regions/CutBase.h"

class CDrawHSplitBar;
struct IntradayPacket;

class CCutSHSZIndex : public CCutBase {
    DECLARE_SERIAL(CCutSHSZIndex)
public:
    static constexpr int kShanghai = 0, kShenzhen = 1;

    // One market's minutes.
    struct MarketTrend {
        double lastTotal = 0.0;
        int32_t base = 0;
        int count = 0;
        int capacity = 0;
        std::vector<PriceSlot> points;
        std::vector<int32_t> volumes;
    };

    CCutSHSZIndex();
    CCutSHSZIndex(const CRect& rect, const StockInfo* stock, CVqView* host);
    ~CCutSHSZIndex() override;

    BOOL IsKindOfOwnClass() const override;
    void Serialize(CArchive& ar) override;
    int OnInitialUpdate(CVqView* host, int addSelf) override;
    int SetRectOnHost(const CRect& rect, CVqView* host) override;
    int Resize(const CRect& rect, CVqView* host, int keepRatio) override;
    void Layout(int flag, const CRect& rect) override;
    int ChangeStock(const StockInfo*) override { return 0; }
    void Refresh() override;
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    void OnData(const CommNotify* answer, CVqView* view) override;
    int OnPageKey(UINT key, UINT parameter, UINT reserved) override;
    int OnKey(UINT key, UINT repeat, UINT flags, CVqView* view) override;
    void SetViewMode(int) override {}
    void DrawContent(CDC* dc, int clip) override;
    int GetCursorBar() const override { return m_nCursorBar; }
    int GetBarCount() const override { return m_markets[kShanghai].count; }
    CVqMinuteFigure* GetMainFigure() const override { return m_pPrice[kShanghai]; }

    // Lays the four figures and the three dividers out in rect; 1.
    int LayoutFigures(const CRect& rect, CVqView* host, bool keepRatio);
    // The cursor on minute m of all four figures (a negative m is only kept).
    void MoveCursor(int minute, CVqView* host);
    // Name, last price and change of one market's title row.
    std::vector<LabelValueItem> TitleItems(int market) const;
    // The market whose index figure is the answer's key and whose index is
    // the answer's stock; -1 for neither.
    int MarketOfAnswer(const CommNotify* answer) const;

    CDrawTMajorIndexTrend* m_pPrice[2] = {nullptr, nullptr};
    CDrawTVolume* m_pVolume[2] = {nullptr, nullptr};
    CDrawHSplitBar* m_pDividers[3] = {nullptr, nullptr, nullptr};
    StockInfo m_records[2]{};
    int m_bBothIndexes = 0;
    MarketTrend m_markets[2];
    int m_nZoomLevel = -1;
    bool m_bInLayout = false;

private:
    void CreateFigures(CVqView* host);
    void TakeIndexes();
    void SetupMarkets();
    void FeedMarket(int market, int first);
    void OnPush(const CommNotify* answer);
    void OnTrendAnswer(int market, const IntradayPacket& p);
    void RelayoutInClient();
};
