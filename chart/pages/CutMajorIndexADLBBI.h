// CCutMajorIndexADLBBI: the index page with a third figure under the index
// trend and its volume: the ADL (kinds 21 and 30), the long/short
// indicator (22 and 31) or the buy/sell force (23 and 32) of the market.
// It keeps the trend page's minute arrays, cursor and zoom and adds the
// third figure's array(s); it has no leading mode, no paging and no
// information markers. Its page file holds the region's data, then the
// mode as a 32-bit integer.
#pragma once

#include <vector>

#include "chart/figures/DrawMajorIndexADL.h"
#include "chart/special/DrawTLongShort.h"
#include "chart/figures/DrawTBuySellForce.h"
#include "chart/pages/CutMajorIndexTrend.h"

class CCutMajorIndexADLBBI : public CCutMajorIndexTrend {
    DECLARE_SERIAL(CCutMajorIndexADLBBI)
public:
    static constexpr DWORD kSecondDividerId = 0x10001;

    CCutMajorIndexADLBBI();
    CCutMajorIndexADLBBI(const CRect& rect, CVqView* host, const StockInfo* stock, int mode);
    ~CCutMajorIndexADLBBI() override;

    BOOL IsKindOfOwnClass() const override;
    void Serialize(CArchive& ar) override;
    int ChangeStock(const StockInfo* stock) override;
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    void OnData(const CommNotify* answer, CVqView* view) override;
    void OnInfoAnswer(const CommNotify*, CVqView*) override {}
    int OnPageKey(UINT key, UINT parameter, UINT reserved) override;
    int ShowTipAt(int, int, int, int, int) override { return 0; }
    int OnLButtonDblClk(UINT flags, int x, int y, int extra) override;
    int DrawBackground(CChartPainter* painter) override;
    int LayoutFigures(const CRect& rect, CVqView* host, bool keepRatio) override;
    void MoveCursor(int minute, int y, CVqView* host) override;
    CString GetName() const override;

    // The request type of a mode (0 for a mode without a third figure).
    static WORD RequestTypeOf(int mode);
    std::vector<LabelValueItem> LegendItems() const;

    int m_nMode = 0;
    WORD m_wRequestType = 0;
    CDrawTSeriesFigure* m_pLineFigure = nullptr;  // ADL or long/short
    CDrawTBuySellForce* m_pForceFigure = nullptr;
    CVqMinuteFigure* m_pThirdFigure = nullptr;
    CDrawHSplitBar* m_pSecondDivider = nullptr;
    // ADL or long/short in [0]; buy and sell force in [0] and [1].
    std::vector<int32_t> m_third[2];

protected:
    void CreateFigures(const StockInfo* stock, CVqView* host) override;

private:
    void AddThirdFigure(CVqView* host);
    bool IsForcePage() const { return m_pForceFigure != nullptr; }
    bool IsLongShortPage() const { return m_nMode == 22 || m_nMode == 31; }
    void AllocThirdArrays();
    void FeedAll(int first, int a, int b);
    void OnPush(const CommNotify* answer);
    void OnFullAnswer(const IntradayPacket& p);
};
