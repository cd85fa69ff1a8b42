// CCutStockTrend: the intraday page region: one stock's trading day minute
// by minute, a price figure (price and average lines on a scale symmetric
// around the previous close), a volume figure under it and one optional
// lower figure. The page keeps the day's minute series itself, fills them
// from the trend answers, keeps them current from pushes and hands them to
// its figures after every change.
//
// Places, by the kind bits of the constructor: 0x3000 the full page of the
// chart host; 0x4000 (with state 0x10004000) the mini chart of a side
// panel; 0x84000 the market-index mini chart. Run-time states: 0x200000
// several days, 0x400000 one slot per trade, 0x800000 a past day.
//
// Series rules: capacity N, filled count C <= N; every count read from the
// wire is clamped to the packet and the capacity; a minute index outside
// 0..N-1 is dropped. Every use of an optional figure tests for null.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chart/figures/DrawTBuySellForce.h"
#include "chart/figures/DrawTNewsList.h"
#include "chart/figures/DrawTStockTrend.h"
#include "chart/figures/DrawTVolume.h"
#include "chart/figures/DrawTVolumeRatio.h"
#include "chart/figures/DrawTotalHoldings.h"
#include "chart/figures/TrendLineSet.h"
#include "chart/painter/LabelValueItem.h"
#include "chart/painter/PainterBlocks.h"
#include "app/InfoIndexReply.h"
#include "chart/regions/CutBase.h"
#include "data/BarRecord.h"
#include "data/MarketType.h"

class CDrawHSplitBar;
class CStockParam;
class CDrawTechKLine;
class CVqDataSource;
class CMenu;
struct IntradayPacket;
struct IntervalRecord;
struct CursorInfoRecord;

// Kind and state bits of the page.
namespace trendstate {
inline constexpr DWORD kPage = 0x3000;
inline constexpr DWORD kMini = 0x4000;
inline constexpr DWORD kIndexMini = 0x80000;
inline constexpr DWORD kMultiDay = 0x200000;
inline constexpr DWORD kTick = 0x400000;
inline constexpr DWORD kHistory = 0x800000;
// Host style bits of an embedded page (compact style, split views).
inline constexpr DWORD kHostEmbedded = 0x2 | 0x1000000;
}  // namespace trendstate

// Commands of the page.
namespace trendcmd {
inline constexpr UINT kStepRight = 28705;
inline constexpr UINT kStepLeft = 28706;
inline constexpr UINT kRemoveOverlay = 28722;
inline constexpr UINT kToday = 29858;
inline constexpr UINT kLimitAxis = 29881;
inline constexpr UINT kDaysBase = 29936;  // 29937 "最近2日" .. 29947
inline constexpr UINT kDaysFirst = 29937;
inline constexpr UINT kDaysLast = 29947;
inline constexpr UINT kIntervalStats = 28716;
}  // namespace trendcmd

#pragma pack(push, 1)
// One day of the page: the 124-byte image of a day answer's bytes 16..139
// (date, previous close, body, minute count, two bytes), then the rest.
struct IntradayDayHead {
    int32_t date = 0;
    int32_t prevClose = 0;
    BYTE body[112] = {};
    int16_t count = 241;
    BYTE extra[2] = {};
};
static_assert(sizeof(IntradayDayHead) == 124);
#pragma pack(pop)

struct IntradayDayRecord {
    IntradayDayHead head;
    BYTE common[24] = {};
    std::vector<PriceSlot> prices;
    std::vector<int32_t> volume, average, ratio, buy, sell;
    void Clear() { *this = IntradayDayRecord{}; }
};

// What F1 and F2 hand the host with the page command
// "NUV_OPEN_DETAIL_REPORT": the detail kind, the host's page-state record
// and the page's stock (in-process only).
struct DetailReportRecord {
    int32_t m_nKind = 0;  // 97 tick detail (F1), 98 price table (F2)
    int32_t m_nReserved = 0;
    const CStockParam* m_pPageState = nullptr;
    int32_t m_nZero = 0;
    const StockInfo* m_pStock = nullptr;
};

// An indicator record handed to CCutStockTrend::ApplyIndicator: kind -9999
// (a figure and the formula value to show in it, as loading passes it), 14
// (a formula value dropped on the page) or 13 (a stock code to overlay).
struct TrendIndicatorRecord {
    int32_t kind = 0;
    void* figure = nullptr;  // CDrawTechKLine* (kind -9999)
    void* value = nullptr;   // CExpValue* (kinds -9999 and 14), StockCode* (kind 13)
    BYTE extra[2] = {};
};
inline constexpr int32_t kIndicatorRecordLoad = -9999;
inline constexpr int32_t kIndicatorRecordFormula = 14;
inline constexpr int32_t kIndicatorRecordOverlay = 13;

class CParamTexts;

class CCutStockTrend : public CCutBase, public ITrendPage {
    DECLARE_SERIAL(CCutStockTrend)
public:
    CCutStockTrend();
    CCutStockTrend(const CRect& rect, CVqView* host, const StockInfo* stock, DWORD kindBits);
    ~CCutStockTrend() override;

    // ---- chart-object operations ----
    BOOL IsKindOfOwnClass() const override;
    int SetRectOnHost(const CRect& rect, CVqView* host) override;
    // Binds the figures and lays the page out in the host's client area.
    int OnInitialUpdate(CVqView* host, int addSelf) override;
    // An empty rectangle (the host's layout call) lays the page out again.
    void Layout(int flag, const CRect& rect) override;
    // The host leaves the page for another (a non-zero value): the news
    // list's window goes too, else it would stay over the next page; 0
    // lets it show again where the list is laid out.
    void SetSignalDrawerHidden(int hide) override;
    // Hidden with its children, the chart remembers which of them were
    // shown; shown again, it shows just those (its layout keeps the unused
    // figures hidden, and shown with no place they would paint the host).
    void SetVisible(BOOL show, CVqView* host, BOOL recurse) override;
    int ChangeStock(const StockInfo* stock) override;
    int Resize(const CRect& rect, CVqView* host, int keepRatio) override;
    void Refresh() override;
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    void OnData(const CommNotify* answer, CVqView* view) override;
    int OnCommand(UINT id, LPARAM parameter) override;
    int OnPageKey(UINT key, UINT parameter, UINT reserved) override;
    CString GetBarTimeText(CString& text, int slot, int kind) override;
    // The title line over the price figure (CutStockTrendTitle.cpp); the
    // legend's end, 0 for the compact quote line.
    int DrawBackground(CChartPainter* painter) override { return DrawTitleLine(painter, nullptr); }
    int GetCursorBar() const override { return m_nCursorBar; }
    int GetBarCount() const override { return m_nSlotCount; }
    CVqMinuteFigure* GetMainFigure() const override { return m_pPriceFigure; }
    CVqMinuteFigure* GetBottomFigure() const override { return m_pLowerFigure; }
    CVqMinuteFigure* GetCurrentFigure() const override { return m_pPriceFigure; }
    void* HasOverlays() override { return m_overlays.empty() ? nullptr : this; }
    // The page view's export: kind 2 is the picture of the base; other kinds
    // write the filled minutes as tab-separated text (kind 0 with the plain
    // head). 1 written, -1 after "保存失败".
    int ExportText(const char* path, int kind, CWnd* window) override;
    // Draws the page's title buttons over the price figure's title strip.
    void DrawContent(CDC* dc, int clip) override;

    // ---- mouse ----
    int OnLButtonDown(UINT flags, int x, int y, int extra) override;
    int OnRButtonDown(UINT flags, int x, int y, int, int) override;
    CVqBase* DrawToolCommand(CVqView* host, int command, int object) override;
    // The mouse moved on the page: the cross cursor is drawn again at the
    // cursor minute (DrawCursorAt).
    int OnMouseMoveElsewhere(UINT flags, int x, int y, int object) override;
    // Draws the cross cursor at the cursor minute and height y (over
    // another object without a cursor minute: at the mouse point); 0.
    int DrawCursorAt(CVqBase* object, int x, int y, int flags);
    // The cursor's lines and label boxes over a repaint.
    void Draw(CDC* dc, int flags) override;
    int MouseHit(CPoint point, CVqView* host, int mode, UINT flags) override;
    // Flags 0x26: the interval menu; else the overlay menu over a name
    // label. 1 when a menu was shown.
    int OnContextMenu(UINT flags, int x, int y, int, int) override;
    // The minute under the point; the shown figure holding it becomes the
    // active figure (a point outside every figure keeps the previous one).
    int HitMinute(int x, int y);
    // The first minute and the count of a statistics record's range below
    // last; FALSE when there is none.
    BOOL StatisticsRange(const IntervalRecord& record, int last, int& s, int& count) const;
    void OnFormulaUpdate(CVqView* host, LPARAM code, CExpression* formula) override;
    // Moves the zoom level by step and gives every figure its visible range.
    void ApplyZoom(int step, CVqView* host);
    // The time-grid level delta steps from current (-1: none yet, gives 0);
    // current when it would pass the last level.
    int StepLevel(int current, int delta) const;
    // The figures show the slots from level time-grid steps on; a zoom
    // reaches the overlays, paging the second price figure.
    void SetFigureRanges(int level, CVqView* host, bool zoom);
    // Stores the state word at byte 887 of a split pane's content record
    // (flag 0 only); 1 when written.
    int SaveLayoutBlock(BYTE* record, size_t size, int flag) const;
    // The active figure's plot area; empty without one.
    CRect GetFigureArea(CRect& out) const;
    // The active figure's name while the page has a name of its own.
    CString GetName() const override;
    BOOL HasTitle() const { return FALSE; }
    CVqMinuteFigure* GetActiveFigure() const { return m_pActiveFigure; }
    int GetMinuteCount() const { return m_nSlotCount; }

    // Offered every current answer first; nonzero ends its handling.
    virtual int HandleAnswer(const CommNotify* answer, CVqView* view);

    // ---- ITrendPage ----
    double* TrendScaleValue() override { return &m_dScaleValue; }
    BYTE* TrendScaleMode() override { return &m_nScaleMode; }
    DWORD TrendPageState() const override { return GetState(); }
    const StockInfo* TrendStock() const override { return GetStockRecord(); }
    int TrendPriceUnit() const override { return static_cast<int>(m_fPriceUnit); }
    int TrendGridStep() const override;
    CString TrendSlotText(int slot, int kind) override;
    int DrawTrendTitle(CChartPainter* painter) override { return DrawTitleLine(painter, nullptr); }

    // ---- title line ----
    // A compact host (compact style without the partner style) gets the
    // quote line, every other host the legend; nothing without a painter
    // or a stock, and no legend on a past day or a mini page (the last
    // legend end then).
    int DrawTitleLine(CChartPainter* painter, const std::vector<LabelValueItem>* extra);
    bool DrawsCompactQuoteLine() const;
    // Name, price, change, change percent and last trade; empty without a
    // data sink.
    std::vector<LabelValueItem> CompactQuoteItems() const;
    // Stock, view, lines of the sub-figure mode and the overlays' names.
    std::vector<LabelValueItem> LegendItems() const;

    // ---- series ----
    int LoadStockData(const StockInfo* stock);
    void SetSlotCount(int n);
    void ResetSlots(int n);
    // Grows by add slots when fewer than margin are free; at -1 appends,
    // else the new slots are inserted at index at.
    void GrowSlots(int add, int margin, int at);
    // Hands the series to the figures; first is the first changed slot.
    void FeedFigures(int first, int high, int low);
    int PriceSeriesCount() const;
    // One lower figure's update of count slots (-1: the filled count); in
    // the figure's own mode the title follows the cursor slot.
    void FeedSeriesFigure(CDrawTSeriesFigure* figure, const int32_t* a, const int32_t* b, int first, int mode,
                          int count = -1);

    // ---- formula data ----
    // Fills the bar records of slots from..count-1 from the series (key from
    // the compact time text, the slot's price, its volume).
    void UpdateFormulaBars(int count, int from);
    // The data source takes the filled bars (the stale ones refilled first);
    // the five figures recompute their formulas over them. Nothing while no
    // figure carries an indicator.
    void RecomputeFormulas();
    // The slots from from on changed: the formulas recompute.
    void RefreshFormulas(int from);
    // The five figures that carry an indicator.
    std::vector<CDrawTechKLine*> FormulaFigures() const;
    // A pushed extra block ('g', 'h' or 'i') goes into the data source and
    // every figure recomputes; 1 when taken.
    int OnFormulaData(const CommNotify* answer, CVqView* view);
    CVqDataSource* GetDataSource() const { return m_pDataSource.get(); }
    const std::vector<BarRecord>& GetFormulaBars() const { return m_barRecords; }

    // ---- statistics for other windows ----
    // The calendar time (seconds since 1970) of a minute: its trading time
    // on the day it belongs to (a trade's own time in the tick chart); 0
    // for a minute outside the data or without a stock.
    int64_t GetMinuteTime(int minute) const;
    // The interval statistics of the visible range (both dates -1) or of
    // the dates and times of the record; 1 when filled.
    int GetIntervalStats(void* record);
    // The stock's texts and the price of the minute under the point; 0.
    int GetCursorInfo(int reserved, int x, int y, CursorInfoRecord& out);
    // Markets whose minutes carry no volume.
    static BOOL IsVolumeless(MarketType type);

    // ---- time axis ----
    int64_t GetSlotTime(int slot) const;
    static int TimeGridStep(const StockInfo* stock);

    // ---- cursor ----
    // The cursor moves to slot (-1: none): the figures follow it and the
    // quote panel shows it. Nothing on a mini page.
    void OnCursorBarChanged(int slot, int y, CVqView* host) override;
    // The cursor slot's record for the quote panel: time, price, average,
    // holdings and volume in lots (fields 1, 2, 3, 6 and 7).
    void RefreshCursorData();
    void ShowCursorData(const int32_t* record);
    // The overlays' cursors follow the slot.
    void OverlayCursor(int slot, CVqView* host, CDC* dc);
    // The overlays' prices at the cursor minute, written after the legend in
    // their colours over the ones written before.
    void OverlayCursorData();
    // One item per overlay that has a price at the shown cursor; none
    // without a cursor.
    std::vector<LabelValueItem> OverlayCursorItems() const;
    // Writes them from the legend's end; the x after the last.
    int DrawOverlayCursorItems(CDC* dc, const CChartPainter* painter) const;
    // The quote panel's texts of a cursor record and their panel flags.
    std::vector<CString> CursorDataTexts(const int32_t* record, DWORD* flags) const;
    static constexpr int kCursorRecordFields = 10;
    // The value at the mouse height in a figure, as its axis shows it.
    // The price of a slot as the price axis writes it; empty outside the day.
    CString SlotPriceText(int slot) const;
    // The pixel row of a slot's price on the price figure; -1 without one.
    int SlotPriceY(int slot) const;
    // The figure under the point takes the hit; 1 + the slot under it, 0
    // for none. With the cross cursor on the cursor follows the mouse.
    int HitTestHandle(int x, int y, CVqView* host, int kind, int flags) override;
    void TrackHandle(int handle, int x, int y, CVqView* host) override;
    HCURSOR GetHandleCursor(int handle) const override;
    void EditProperties(int code, CVqView* host) override;
    // The figures under the mouse see it; then the cursor follows it.
    int OnMouseMove(UINT flags, int x, int y) override;
    // Enter (Shift: the frame's information mines; Ctrl: the information
    // of the cursor minute, 2), Esc, End, Home, Left, Right (Shift: a page of
    // slots) and Delete (the overlays); the figure under the mouse first.
    int OnKey(UINT key, UINT repeat, UINT flags, CVqView* view) override;
    int OnEnterKey(bool ctrl, bool shift, CVqView* host);
    // Pages the figures by time-grid steps (the first call shows page 0).
    void ScrollPage(int delta, CVqView* host);
    // Escape's part: clears a selected line or interval; 1 when there was one.
    int ClearSelection();
    // The cross cursor drawn at point.
    void MoveCrossCursor(CPoint point);

    // ---- modes, keys, menus ----
    void SetSubFigureMode(int mode, int request);
    // The sub-figure mode of a view menu item (28403..28406, 28409); 0 for others.
    static int ViewCommandMode(UINT id);
    BOOL IsNewsFigureAllowed() const;
    int GetContextMenuId() const;
    // In the ETF mode the line menu runs instead (-100).
    int GetContextMenuId(UINT, int, int) override;
    int UpdateMenu(CMenu* menu);
    int ShownDays() const override;
    // Whether past days' minutes can come: the quote server sends them, the
    // program folder holds today's alone.
    static bool PastDaysReachable();
    void SwitchScaleMode(int requested);
    // Sends the page's requests 150 ms after the last call.
    void RequestDelayed();
    static int GetDayTrendRequestType(const StockCode& code, BYTE* indexDay = nullptr);

    // ---- persistence and indicator records ----
    // After the region's own data: the first line set's keys, then (page
    // files from version 3 on) the formula of each of the five figures. A
    // stored key count outside 0-29 or a figure count other than 5 fails
    // the load as damaged data; keys past the last line kind are skipped.
    void Serialize(CArchive& ar) override;
    // 0 in the tick, multi-day and mini states; codes 0x1000 (1 with a
    // record), 0x1016 and 0x1018 answer without acting; otherwise the
    // record's kind decides (see TrendIndicatorRecord); 0.
    int ApplyIndicator(int code, const TrendIndicatorRecord* record);
    // A page command record of kind 13 (a stock, see IndicatorCommand)
    // overlays the stock; 1 when the record was one.
    int OnMessage(WPARAM code, LPARAM record) override;
    // The descriptor of the formula a figure shows; null for none.
    const CParamTexts* GetFigureFormula(const CDrawTechKLine* figure) const;
    // The five figures in their stored order (absent ones null).
    std::vector<CDrawTechKLine*> StoredFigures() const;
    // The figure shows the formula, or drops it when it shows it already;
    // then the five figures recalculate.
    void ToggleFigureFormula(CDrawTechKLine* figure, CExpression* formula);
    // Formulas loaded before the figures existed (position, name, kind):
    // applied once the page has its figures.
    struct PendingFormula {
        int position = 0;
        CString name;
        int kind = 0;
    };
    std::vector<PendingFormula> m_pendingFormulas;
    void ApplyPendingFormulas();

    // ---- data access ----
    // The screen point of minute's value on a figure (price, volume,
    // volume ratio, buy force or holdings); 0 for a minute outside the
    // filled ones, another figure, or no host.
    int GetBarPoint(int minute, POINT& out, CDrawTechKLine* figure) const;
    // The data source takes the bars of minutes first .. count - 1 (count
    // held to the filled minutes and the bar records); 0 without data.
    int FeedDataSource(int count, int first);

    // ---- ETF mode ('4') ----
    static constexpr WORD kEtfLinesRequest = 0x0306;
    static constexpr WORD kEtfValuesRequest = 0x0308;
    // which 1: the 0x306 packet asking for the lines of the set (trade
    // volume and price first, then the set's other keys); 0: the 0x308
    // packet with the set's four values. length receives the packet's size
    // (0 when none is built).
    RequestPacket BuildEtfLineRequest(const StockInfo* stock, int serial, int& length, int which,
                                      TrendLineSet& set) const;
    // Menu 10189: a chosen line is switched on or off in the first set
    // (sized to the page's minutes when on) and the page asks again;
    // "返回" goes to the frame. Always -100.
    int RunEtfLineMenu();

    // ---- multi-day and history day ----
    void SetDayCount(int n);
    void MergeDayTrend(const IntradayPacket& answer);
    void SetHistoryTrendDay(const IntradayDayHead* head);
    const void* GetHistoryDayData() const override { return m_historyDay.head.date ? &m_historyDay.head : nullptr; }
    void ResetForStock();

    // ---- information marks ----
    // The minute of a clock time hhmm within the stock's trading periods; 0
    // without a stock (and for a time outside the periods).
    int GetMinuteOfTime(int hhmm) const;
    // Flags (bit 0) the minutes on which information items fall; such a
    // slot keeps the 1-based number of the group of its last item. Not in
    // the tick chart, whose slots keep their trade's minute there.
    void MarkInfoMinutes();
    // The first slot of the day of an information group's date: 0 on one
    // day; over several days the shown day of that date, else today's
    // place; -1 for an earlier day that is not shown.
    int InfoDayBase(int32_t date) const;
    const std::vector<InfoItemGroup>& GetInfoGroups() const { return m_infoGroups; }
    // The group of a marked minute, null for none.
    const InfoItemGroup* InfoGroupOfSlot(int slot) const;
    // The information service's answer replaces the group list.
    void OnInfoAnswer(const CommNotify* answer, CVqView* view) override;
    // The marked minute at minute (unless always) or the first within three
    // minutes around it; -1 when none.
    int FindMarkedMinute(int minute, bool always) const;
    // The price plot with the mark band under it.
    bool InMarkArea(int x, int y) const;
    // "1、title" lines of the items of a marked minute's group that fall on it.
    CString InfoTipText(int minute) const;
    // A click on the marks: the titles of the marked minute near the point
    // go to the host as a tip (command 30010); the host's answer, 0 for none.
    int ShowTipAt(int flags, int x, int y, int, int) override;
    // A double click on the marks opens the first item of the marked minute
    // at (or near) the cursor; 1 when opened or a child took the click.
    int OnLButtonDblClk(UINT flags, int x, int y, int extra) override;

    // ---- overlays ----
    CDrawTOverlayTrend* AddOverlay(const StockInfo* stock, CVqView* host);
    // selector -1 all, 1 the selected one, else the overlay of that record.
    void RemoveOverlays(intptr_t selector, int request);
    CDrawTOverlayTrend* FindOverlay(const StockInfo* stock) const;
    int OverlayCount() const { return static_cast<int>(m_overlays.size()); }
    // The width of an overlay's name label: the main stock's name measured
    // in the host window's font; 0 without a window.
    int OverlayLabelWidth() const;
    void SwapOverlayOut(const StockInfo* stock);
    void RestoreSwappedOverlay();

    // ---- fields ----
    CDrawTStockTrend* m_pPriceFigure = nullptr;
    CDrawTVolume* m_pVolumeFigure = nullptr;
    CDrawTVolumeRatio* m_pRatioFigure = nullptr;
    CDrawTBuySellForce* m_pForceFigure = nullptr;
    CDrawTotalHoldings* m_pHoldFigure = nullptr;
    CDrawTNewsList* m_pNewsFigure = nullptr;
    CDrawTStockTrend* m_pSecondPriceFigure = nullptr;
    CVqMinuteFigure* m_pUpperFigure = nullptr;
    CVqMinuteFigure* m_pLowerFigure = nullptr;
    // The splitter bars under the price figure (id 0x10000) and under the
    // volume figure (0x10001, linked only with three bands).
    CDrawHSplitBar* m_pSplitBars[2] = {nullptr, nullptr};
    // Overlay figures by code text, in the order they were added.
    std::vector<std::pair<std::string, CDrawTOverlayTrend*>> m_overlays;
    std::unique_ptr<StockInfo> m_pPendingOverlay;
    int m_nSlotCapacity = 0;
    std::vector<PriceSlot> m_priceSlots;
    std::vector<int32_t> m_volume, m_average, m_volumeRatio, m_buyVolume, m_sellVolume, m_holdings;
    // The slots as bar records for the formulas, and their data source.
    std::vector<BarRecord> m_barRecords;
    // The first slot whose bar record no longer matches the series.
    int m_nStaleBar = 0;
    std::unique_ptr<CVqDataSource> m_pDataSource;
    int m_nSlotCount = 0;
    int m_nPrevClose = 0;
    double m_dLastTotalVolume = 0.0;
    double m_dTotalAmount = 0.0;
    int m_nScrollStep = -1;
    TrendLineSet m_priceLineSet;
    TrendLineSet m_secondLineSet;
    int m_nDayMinutes = 240;
    int m_nLotSize = 100;
    float m_fPriceUnit = 1000.0f;
    int m_nPriceDecimals = 2;
    int m_nSubMode = '0';
    int m_bNarrow = 0;
    CString m_strTitle;
    int m_nDays = 2;
    BYTE m_bAlsoToday = 0;
    IntradayDayRecord m_historyDay;
    std::vector<std::unique_ptr<IntradayDayRecord>> m_dayList;
    BYTE m_bInfoLoaded = 0, m_bInfoShown = 0;
    std::vector<InfoItemGroup> m_infoGroups;
    double m_dScaleValue = 0.0;
    BYTE m_nScaleMode = 0;
    BYTE m_bIndexLead = 0;
    UINT_PTR m_nDelayTimer = 0;
    // The figure under the last mouse hit, and the one active at the last
    // left click that reached the page.
    CVqMinuteFigure* m_pActiveFigure = nullptr;
    CVqMinuteFigure* m_pActiveSubFigure = nullptr;
    int m_nZoomLevel = -1;
    // Where the title line's items end; the overlays' name labels end there.
    int16_t m_nLegendEnd = 0;
    // Where the overlays' cursor prices after it end.
    int16_t m_nOverlayValuesEnd = 0;
    bool m_bInLayout = false;
    // The children shown when the chart was last hidden with them; compared
    // by address only.
    std::vector<const CVqBase*> m_shownWhenHidden;

private:
    void ResetFields();
    void CreateFigures(const StockInfo* stock, CVqView* host);
    template <typename Figure>
    Figure* TakeFigure(std::unique_ptr<Figure> figure, CVqView* host);
    void LayoutModeZero(const CRect& rect, CVqView* host, int keepRatio);
    void LayoutThreeBands(const CRect& rect, CVqView* host, int keepRatio);
    void ApplyLayoutStyles();
    void ShowSubFigures(CVqMinuteFigure* lower, CVqView* host);
    void PlaceSplitBars(CVqMinuteFigure* lower);
    // The optional figures in the page's fixed order (ratio, force,
    // holdings, second price), those that exist.
    std::vector<CVqMinuteFigure*> SubFigures() const;
    bool IsFuturesOrForeign() const;
    static void SetFigureStyle(CVqMinuteFigure* figure, DWORD set, DWORD clear);
    // The environment's switch for figures without side margins; the
    // environment keeps no such switch yet, so figures keep their margins.
    static bool NarrowAxes() { return false; }
    void SetFigureRect(CVqMinuteFigure* figure, const CRect& rect, CVqView* host);
    CRect ClientArea() const;
    void RelayoutInClient();
    // Common steps of the series.
    void UpdateAverage(int i, int fallback);
    void UpdateRatio(int i);
    void Carry(int i);
    bool IsForex() const;
    MarketType StockMarket() const;
    // Answers.
    void OnTrendOfDay(const IntradayPacket& p);
    // The price when plausible against the previous close, else 0.
    int PlausibleOrZero(int price) const;
    // An answer's previous close when the rule of every previous close takes
    // it, else 0.
    int PlausibleBaseOrZero(int prevClose) const;
    void OnMatchedTrend(const IntradayPacket& p);
    void OnBuySell(const IntradayPacket& p);
    void OnHoldings(const IntradayPacket& p);
    void OnTicks(const IntradayPacket& p);
    void OnDayTrend(const IntradayPacket& p);
    void OnSmallTrend(const IntradayPacket& p);
    void OnDetailPush(const CommNotify* answer);
    // Takes the intraday information index of the page's stock; true when it was one.
    bool TakeInfoIndex(const CommNotify* answer);
    void ApplyInfoMarks();
    void OnRealTimePush(const CommNotify* answer);
    void FillGap(int upTo);
    int OnOverlayAnswer(const CommNotify* answer, CVqView* view);
    void ScrollToStart();
    void CopyBodyToDay(const BYTE* body, const BYTE* common);
    RequestPacket MakePacket(WORD type, int serial, const StockInfo* stock, DWORD key, int length) const;
    RequestPacket BuildPagePacket(int serial, const StockInfo* stock, int kind, RequestPacketList* packets);
    // BuildPagePacket without noting the packets as sent.
    RequestPacket MakePagePacket(int serial, const StockInfo* stock, int kind, RequestPacketList* packets);
    void ApplyDayCommand(UINT id);
    void TrimDays(int keep);
    void RenumberOverlays();
    // Selects the overlay whose name label holds the point.
    void SelectOverlayLabelAt(int x, int y);
    CDrawTOverlayTrend* OverlayLabelAt(int x, int y) const;
    CVqMinuteFigure* FigureAt(int x, int y) const;
    int MarketDate() const;
};

// Whether two stock records are the same record (every stored field).
bool SameStockRecord(const StockInfo* a, const StockInfo* b);

// "%04d/%02d/%02d %s" with the weekday name of a yyyymmdd date.
CString FormatDayTitle(int date);

// Makes the host's cut factory create this page for the intraday kinds and
// registers the page's context menus.
void InstallIntradayPage();
void RegisterIntradayMenus();
