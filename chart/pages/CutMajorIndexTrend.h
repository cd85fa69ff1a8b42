// CCutMajorIndexTrend: the market index's intraday page: an upper figure
// with the index's minute line (and, on a leading page, the leading index
// line and the long/short bars of rising minus falling stocks) and a lower
// figure with the volume of each minute. The page asks for the index's
// minute trend (0x0703, or 0x0702 on the leading pages 18 and 27), fills
// its minute arrays from the full answer, keeps them current from the index
// quote's pushes and hands them to its figures.
//
// Array rules: capacity N (241), filled count C <= N; every count read from
// the wire is clamped to the packet and the capacity; the long/short and
// leading arrays exist only after a leading answer and every write to them
// tests for that.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/InfoIndexReply.h"
#include "chart/figures/DrawTMajorIndexTrend.h"
#include "chart/figures/DrawTVolume.h"
#include "chart/figures/TrendPage.h"
#include "chart/painter/LabelValueItem.h"
#include "chart/painter/PainterBlocks.h"
#include "chart/regions/CutBase.h"

class CDrawHSplitBar;
struct IntradayPacket;

// Page kinds of the leading-index pages (上证领先指标, 深证领先指标).
inline bool IsLeadingIndexKind(LONG kind) { return kind == 18 || kind == 27; }

class CCutMajorIndexTrend : public CCutBase, public ITrendPage {
    DECLARE_SERIAL(CCutMajorIndexTrend)
public:
    static constexpr int kCapacity = 241;
    static constexpr DWORD kDividerId = 0x10000;

    CCutMajorIndexTrend();
    CCutMajorIndexTrend(const CRect& rect, const StockInfo* stock, CVqView* host);
    ~CCutMajorIndexTrend() override;

    // ---- chart-object operations ----
    BOOL IsKindOfOwnClass() const override;
    int OnInitialUpdate(CVqView* host, int addSelf) override;
    int SetRectOnHost(const CRect& rect, CVqView* host) override;
    void Layout(int flag, const CRect& rect) override;
    int Resize(const CRect& rect, CVqView* host, int keepRatio) override;
    int ChangeStock(const StockInfo* stock) override;
    void Refresh() override;
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    void OnData(const CommNotify* answer, CVqView* view) override;
    void OnInfoAnswer(const CommNotify* answer, CVqView* view) override;
    int OnPageKey(UINT key, UINT parameter, UINT reserved) override;
    int OnKey(UINT key, UINT repeat, UINT flags, CVqView* view) override;
    int DrawBackground(CChartPainter* painter) override;
    void Draw(CDC* dc, int flags) override;
    void DrawContent(CDC*, int) override {}
    int OnMouseMoveElsewhere(UINT flags, int x, int y, int object) override;
    int OnMouseMove(UINT flags, int x, int y) override;
    int HitTestHandle(int x, int y, CVqView* host, int kind, int flags) override;
    void TrackHandle(int handle, int x, int y, CVqView* host) override;
    HCURSOR GetHandleCursor(int handle) const override;
    int ShowTipAt(int flags, int x, int y, int, int) override;
    int OnLButtonDblClk(UINT flags, int x, int y, int extra) override;
    void SetViewMode(int mode) override;
    void SetCursorMode(int mode) override;
    void* GetInfoList() override { return m_infoGroups.empty() && !m_bInfoReceived ? nullptr : &m_infoGroups; }
    CString GetBarTimeText(CString& text, int slot, int kind) override;
    void OnFormulaUpdate(CVqView* host, LPARAM code, CExpression* formula) override;
    int GetCursorBar() const override { return m_nCursorBar; }
    int GetBarCount() const override { return m_nCount; }
    CVqMinuteFigure* GetMainFigure() const override { return m_pUpperFigure; }
    CVqMinuteFigure* GetBottomFigure() const override { return m_pLowerFigure; }
    CVqMinuteFigure* GetCurrentFigure() const override { return m_pActiveFigure; }

    // ---- ITrendPage ----
    double* TrendScaleValue() override { return &m_dScaleValue; }
    BYTE* TrendScaleMode() override { return &m_nScaleMode; }
    DWORD TrendPageState() const override { return 0; }
    const StockInfo* TrendStock() const override { return GetStockRecord(); }
    int TrendPriceUnit() const override;
    int TrendGridStep() const override { return 30; }
    CString TrendSlotText(int slot, int kind) override;
    int DrawTrendTitle(CChartPainter* painter) override { return DrawBackground(painter); }

    // ---- the page ----
    // Whether the host shows a leading page (kinds 18 and 27); asked anew each time.
    bool IsLeading() const;
    // The legend over the upper figure: name, 分时, (领先, 多空,) 成交量.
    std::vector<LabelValueItem> LegendItems() const;
    // Lays the figures and the dividers out in rect; 1.
    virtual int LayoutFigures(const CRect& rect, CVqView* host, bool keepRatio);
    // Up zooms in (+1), Down out (-1); a level outside 0..7 or unchanged does nothing.
    void StepZoom(int step);
    // The 28-byte trend request of the stock (the page's own without one).
    RequestPacket MakeTrendRequest(int serial, const StockInfo* stock) const;

    // ---- cursor ----
    // m < 0 hides the keyboard cursor, else places both figures' cursors on minute m.
    virtual void MoveCursor(int minute, int y, CVqView* host);
    void UpdateCursorData();
    // Time, price, change and volume of the cursor minute for the quote panel.
    std::vector<CString> CursorDataTexts(int time, int32_t price, int32_t volume) const;
    int DrawCursorAt(CVqBase* object, int x, int y, int flags);
    int MinuteY(int minute);
    CString MinutePriceText(int minute) const;

    // ---- information markers ----
    // Clears every minute's mark and marks the minutes of the list's items.
    void MarkInfoMinutes();
    const InfoItemGroup* GroupOfMinute(int minute) const;
    // The first minute with a group in [m - 3, m + 3) (upper end excluded).
    int FindMarkedNear(int minute) const;
    bool InMarkStrip(int x, int y) const;
    CString InfoTipText(int minute) const;
    int OpenInfoOfCursor(CVqView* host);

    // ---- fields ----
    CDrawTMajorIndexTrend* m_pUpperFigure = nullptr;
    CDrawTVolume* m_pLowerFigure = nullptr;
    CDrawHSplitBar* m_pDivider = nullptr;
    CVqMinuteFigure* m_pActiveFigure = nullptr;
    int m_nCapacity = 0;
    std::vector<PriceSlot> m_points;
    std::vector<int32_t> m_volumes;
    // Exist only after the first leading answer.
    std::vector<int32_t> m_longShort, m_leading;
    bool m_bLeadArrays = false;
    int m_nCount = 0;
    int m_nBasePrice = 0;
    double m_dLastTotal = 0.0;
    int m_nZoomLevel = -1;
    int m_nViewMode = -1;
    BYTE m_bInfoReceived = 0;
    std::vector<InfoItemGroup> m_infoGroups;
    StockInfo m_indexRecord{};
    double m_dScaleValue = 0.0;
    BYTE m_nScaleMode = 0;
    bool m_bInLayout = false;

protected:
    void ResetState();
    // The upper and lower figures and the divider; a page read from a page
    // file makes them at its initial update.
    virtual void CreateFigures(const StockInfo* stock, CVqView* host);
    void TakeStock(const StockInfo* stock);
    void ApplyLeadingStyle();
    // Unit and decimals of the figures; false when the exchange has no table yet.
    bool SetFigureUnits();
    void AllocMinuteArrays(int capacity);
    void AllocLeadArrays();
    void FeedFigures(int first, int a, int b);
    void OnPush(const CommNotify* answer);
    void OnTrendAnswer(const IntradayPacket& p);
    void OnLeadingAnswer(const IntradayPacket& p);
    // Fills the minutes from the count up to (not including) upTo.
    void FillGap(int upTo);
    bool TakeInfoIndex(const CommNotify* answer);
    CRect ClientArea() const;
    void RelayoutInClient();
    CVqMinuteFigure* FigureAt(int x, int y) const;
};

// Registers the index pages with the host's page factory.
void InstallIndexPages();
