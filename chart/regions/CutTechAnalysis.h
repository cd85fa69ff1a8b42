// CCutTechAnalysis: the K-line analysis page. One stock's bars of a period
// shown in a column of figure groups (the main "KLINE" figure with its
// overlays on top, sub-figures such as "VOL" and "MACD" below), separated by
// splitter bars. The page owns its bar buffers (element 0 its own stock,
// the others overlay stocks), its formula data source, its figure groups and
// splitter bars; the figures belong to the region (CCutBase).
//
// The road of a shown stock: ChangeStock -> BuildRequests / SendRequests
// (one 0x0E07 bar request per buffer) -> OnData (bar answers merged into the
// buffer) -> ApplyBars -> the figures recompute -> the host redraws.
//
// Tests may still assemble a page by hand: AddFigure and AddFigureGroup
// take figures and groups that the test keeps (groups added that way are
// not owned).
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "app/BarInfoChain.h"
#include "app/FavoriteStore.h"
#include "app/InfoIndexReply.h"
#include "chart/figures/DragObjManager.h"
#include "chart/figures/VqMinuteFigure.h"
#include "chart/framework/CursorDataRecord.h"
#include "chart/figures/ZoomRecord.h"
#include "chart/indicators/BarBuffer.h"
#include "chart/pages/KLineLayout.h"
#include "chart/painter/ChartPainter.h"
#include "chart/regions/CutBase.h"

class CVqDataSource;
class CDrawTechKLine;
class CDrawHSplitBar;
struct ExRightsRecord;
class CExpression;
class CTechAnalysisObj;

// Fixed ids of the page's figures.
inline constexpr DWORD kVolumeFigureId = 0x20001;
inline constexpr DWORD kMacdFigureId = 0x20002;
inline constexpr DWORD kNetValueFigureId = 0x20003;
inline constexpr DWORD kCompareFigureId = 0x20004;
// A bar buffer's state bit: its working bars show the inverse rate.
inline constexpr DWORD kBufferPricesInverted = 0x100;
// State of the figures that draw an overlay stock.
inline constexpr DWORD kOverlayFigureState = 0x40000;
// State of the page's selected figure.
inline constexpr DWORD kFigureSelectedState = 0x100000;

// The 20-byte block copied into every bar request; also the key of the
// local bar reads and writes.
#pragma pack(push, 1)
struct BarRequestBlock {
    uint16_t m_wMultiple = 0;
    uint16_t m_wHeld = 0;
    int32_t m_nStart = 0;
    uint16_t m_wCount = 0;
    uint16_t m_wUnit = 0;
    StockCode m_code{};
};
#pragma pack(pop)
static_assert(sizeof(BarRequestBlock) == 20);

// A stock a formula of the page quotes: its code and the reference's 4-byte
// period value.
#pragma pack(push, 1)
struct FormulaStockEntry {
    StockCode m_code{};
    int32_t m_nValue = 0;
    int32_t m_nReserved = 0;
};
#pragma pack(pop)
static_assert(sizeof(FormulaStockEntry) == 16);

// What the cut factory hands the layout constructor.
struct KLinePageArgs {
    CRect rect;
    CVqView* host = nullptr;
    const StockInfo* stock = nullptr;
    int subFigures = 3;
    int period = 6;
    BYTE hostFlag = 0;
    int pageMode = 0;
    // Groups of indicator names to build instead of the default column
    // (emptied by the construction).
    std::vector<NamedStringList>* groups = nullptr;
};

// What a page is rebuilt from with its groups: the flag byte of the host,
// the period and its title.
struct KLineLayoutRecord {
    BYTE m_bHostFlag = 0;
    int m_nPeriod = 6;
    CString m_strTitle;
};

// One statistics record per bar in the data source's 'g' block.
inline constexpr size_t kStatisticsRecordSize = 120;
// Statistics: the i32 at 4 copied, each of the two 56-byte groups at 8 and
// 64 gets its twelve floats added and its last 8 bytes copied.
void AddStatistics(BYTE* target, const BYTE* source);
// How a formula or a stock is handed to the page (ApplyIndicator). Kinds:
// 14 apply a formula, 20 open a new panel for it, 11 add another figure,
// 12 replace a figure's indicator, 13 overlay the stock, 4 an empty figure.
struct IndicatorCommand {
    int32_t m_nKind = 0;
    HWND m_hWnd = nullptr;
    CExpression* m_pFormula = nullptr;
    const StockInfo* m_pStock = nullptr;
};


// A typed formula name the page runs as a command record (kind 14).
struct TypedNameCommand {
    int32_t m_nKind = 14;
    CString m_strName;
};

// The bar list the page asks its host to show (F1, F2): kind 101.
struct BarListRequest {
    int32_t m_nKind = 101;
    const BarRecord* m_pBars = nullptr;
    int32_t m_nCount = 0;
    const StockInfo* m_pStock = nullptr;
};

// What the host is handed to create the data-edit window (page command
// 28729): where to keep the new window's handle, and the page.
struct DataEditRequest {
    HWND* m_pWindow = nullptr;
    class CCutTechAnalysis* m_pPage = nullptr;
};

// The page's tip window record: the after-close information tip, and the
// texts of the cursor's time and value labels.
struct TipWindowInfo {
    DWORD m_dwFlags = 0;
    CString m_strTitle;
    CString m_strText;
    CString m_strTimeLabel;
    CString m_strValueLabel;
    CPoint m_ptPosition{-1, -1};
};

// A trading-system result a bar carries in its information chain (node 0):
// the account's values at that bar (kind 1.0; other kinds are no account).
struct TradeAccountRecord {
    float m_fKind = 0;
    float m_fProfit = 0;
    float m_fFee = 0;
    float m_fTotal = 0;
    float m_fHands = 0;
};
// The account of a bar; null without one or when its chain is gone.
const TradeAccountRecord* FindTradeAccount(const BarRecord& bar);

// The cursor information other windows ask the page for.
#pragma pack(push, 1)
struct CursorInfoRecord {
    int32_t m_nReserved = 0;
    StockCode m_code{};
    char m_szName[16] = {};
    char m_szShortCode[16] = {};
    int32_t m_lPrevClose = 0;
    int32_t m_lAvgVolume5 = 0;
    float m_fValue = 0;
    BarRecord m_bar{};
    int32_t m_nPeriod = 0;
};
#pragma pack(pop)
static_assert(sizeof(CursorInfoRecord) == 100);

// The values of the cursor bar the page passes on: prices as in the bar,
// the volume in the page's volume unit, the previous close (0 on the first
// bar).
struct CursorBarInfo {
    uint32_t m_dwDate = 0;
    int32_t m_nOpen = 0;
    int32_t m_nHigh = 0;
    int32_t m_nLow = 0;
    int32_t m_nClose = 0;
    int32_t m_nAmount = 0;
    uint32_t m_dwVolume = 0;
    int32_t m_nExtra = 0;
    int32_t m_nPrevClose = 0;
};

// The notice the host gets at every cursor bar (CVqView::OnObjectNotify
// with code kCursorBarNotify): the bar, the buffer it belongs to and the page.
inline constexpr int kCursorBarNotify = 0;
struct CursorBarNotice {
    int32_t m_nKind = kCursorBarNotify;
    CBarBuffer* m_pBuffer = nullptr;
    int32_t m_nBar = -1;
    CCutTechAnalysis* m_pPage = nullptr;
    CursorBarInfo m_info{};
};

// Merges runs of bars of one direction (the sign of each close against the
// previous close; an unchanged close joins the run): first open, flags and
// extra word, last date and close, highest high, lowest low, summed amount
// and volume. Written from the start of the array; the new count.
int MergeBarsByKey(BarRecord* bars, int count);

// The cursor panel's volume: "万" above 999999, "亿" above 999999999, no
// decimals.
CString FormatCursorVolume(double volume);
// The cursor panel's amount (in thousands): "千亿" above 99999999 and "亿"
// above 99999 with the decimals, "万" above 9 without.
CString FormatCursorAmount(double amount, int decimals);

class CCutTechAnalysis : public CCutBase {
    DECLARE_SERIAL(CCutTechAnalysis)
public:
    // An empty page (a saved page loads its figures).
    CCutTechAnalysis();
    // The full page: title buttons and the default figure set.
    explicit CCutTechAnalysis(const KLinePageArgs& args);
    // The comparison page: the stock and compareStock (the index of the
    // stock's exchange when null) in two panels.
    CCutTechAnalysis(const KLinePageArgs& args, const StockInfo* compareStock, int value);
    ~CCutTechAnalysis() override;

    BOOL IsKindOfOwnClass() const override;

    // ---- period ----
    // Period code (1..10: 1 one minute ... 6 day, 7 week, 8 month, 9 custom,
    // 10 180 minutes) and the custom period's kind.
    int m_nPeriodCode = 6;
    int m_nPeriodKind = 0;
    CString m_strPeriodTitle = "日线";
    int m_nVolumeUnit = 1;
    int m_nPriceUnit = 1000;
    int16_t m_nPriceDecimals = 2;
    int m_nPageMode = 0;
    BOOL m_bExRights = FALSE;
    BYTE m_bHostFlag = 0;
    BYTE m_bInverseRate = 0;
    BYTE m_bCompare = 0;
    int m_nCursorDate = -1;
    int m_nZoomLevel = -1;
    float m_fZoomX = 1.0f, m_fZoomY = 1.0f;
    int m_nBarModeCommand = 28748;

    BOOL IsPageMode(int mode) const { return m_nPageMode == mode; }
    BOOL IsExRightsOn() const { return m_bExRights; }
    void GetPeriodInfo(int& code, int& kind) const {
        code = m_nPeriodCode;
        kind = m_nPeriodKind;
    }
    int GetPeriodCode() const { return m_nPeriodCode; }
    // The period's key in the names of the user drawings' files: "%hx,%i"
    // of the bar unit and multiple ("10,1" for day bars).
    CString GetPeriodKeyText() const;
    int ShownPeriod() const override { return m_nPeriodCode & 0xFF; }
    // Below 6, or 9 of kinds 1 and 2: bars carry a time of day.
    BOOL IsIntradayPeriodCode() const;
    // The title of a period code; null for 9 (the title stays).
    static const char* PeriodTitle(int period);
    // Sets the period (-1 keeps it), its title on every figure, and shows
    // the stock (the page's own when none is given) again.
    int SetPeriod(int period, const StockInfo* stock, CVqView* host, int reloadAll);
    // The profile's main chart type when type is empty; nothing until main
    // chart types exist.
    void LoadMainChartType(const char* type);
    // The page of the record's period (1..9, else the day) with the groups'
    // figures, on the stock.
    void BuildFromLayout(CVqView* host, const StockInfo* stock, const KLineLayoutRecord& record,
                         std::vector<NamedStringList>* groups);

    // ---- figures and groups ----
    // Makes the object one of the page's children (not owned here).
    void AddChild(CVqBase* child) { m_children.push_back(child); }
    // The page takes the figure; its painter sees the page's figures and groups.
    template <typename Figure>
    Figure* AddFigure(std::unique_ptr<Figure> figure) {
        Figure* raw = figure.get();
        AdoptFigure(std::move(figure));
        m_painterFigures.push_back(raw);
        if (CChartPainter* painter = raw->GetPainter()) painter->SetFigureLists(&m_painterFigures, &m_groups);
        return raw;
    }
    void AddFigureGroup(CDragObjManager* group) { m_groups.push_back(group); }
    // A new indicator figure over buffer, with its own group and splitter
    // bar when asked, added to the host's objects when asked. id 0 keeps the
    // object's own id. Null when the figure cannot be made.
    CDrawTechKLine* CreateFigure(const char* name, CBarBuffer* buffer, DWORD id, BOOL withSplitter, BOOL withGroup,
                                 BOOL registerWithHost);
    // Removes a figure (flag 1 asks first, flag 2 allows the main figure),
    // its group when it was the group's only figure, and the first splitter
    // bar; lays the page out again. 2 when deleted, else 0.
    int DeleteFigure(DWORD id, int flags);
    // Moves a figure into the target figure's group (-100 the first group,
    // -200 the last); with intoGroup, a single-figure group dropped on
    // another group swaps the two and a figure of a larger group gets a new
    // group taking the upper half of the target. 1 when handled.
    int MoveFigureToGroup(DWORD targetId, DWORD figureId, BOOL intoGroup);
    // The group holding the figure (the main price figure when none is given).
    CDragObjManager* FindFigureGroup(const CVqBase* figure) const {
        const DWORD id = figure ? figure->GetId() : kMainKLineKey;
        for (IFigureGroup* group : m_groups)
            if (group->Contains(id)) return dynamic_cast<CDragObjManager*>(group);
        return nullptr;
    }
    // The figure of the id (-1: the figure of the main bar buffer).
    CDrawTechKLine* FindFigure(DWORD id) const;
    CDrawTechKLine* FirstSubFigure() const;
    // The figure of the id; -1: the first visible figure with an indicator.
    CDrawTechKLine* FirstIndicatorFigure(DWORD id) const;
    BOOL IsDayPeriod() const { return m_nPeriodCode == 6; }
    CVqMinuteFigure* GetMainFigure() const override {
        return dynamic_cast<CVqMinuteFigure*>(FindChildById(kMainKLineKey));
    }
    CVqMinuteFigure* GetBottomFigure() const override;
    int GetCursorBar() const override { return m_nCursorBar; }
    int GetBarCount() const override { return m_pMainBuffer ? m_pMainBuffer->m_nBarCount : 0; }
    // TRUE when a figure of the main group draws the formula of that name
    // (case ignored): the moving-average group in use.
    BOOL UsesMaGroup(const char* name) const;
    // The cost distribution computed again at a bar of the data (null: the
    // main bars): -1 the cursor bar, one beyond the bars the last bar; then
    // drawn again. Nothing without bars.
    void UpdateMoveCostAtBar(CBarBuffer* data, int bar);
    // The page's own cost figure, else the one the frame's right-hand panel
    // shows; null without either.
    CDrawTechKLine* FindMoveCostFigure() const;
    // The cost figure takes the bars and the price figure's value range.
    void ShowMoveCostFigure(CBarBuffer* bars, CDrawTechKLine& main);
    // The panel's cost figure lets go of this page's bars (the page goes).
    void ReleaseMoveCostFigure();
    // The page view's export: kind 2 is the picture of the base; any other
    // kind writes the visible bars with the figures' indicator values (and
    // the overlays' bars) as tab-separated text. 1 written, -1 failed.
    int ExportText(const char* path, int kind, CWnd* window) override { return ExportBars(path, kind, window); }
    int ExportBars(const char* path, int kind, CWnd* window);
    // The bar the cost distribution was last computed at; -1 before.
    int m_nMoveCostBar = -1;
    void* HasOverlays() override { return m_barBuffers.size() > 1 ? this : nullptr; }
    bool HasItemsToDelete() override;
    CBarBuffer* FindBarBufferByCode(const StockCode* code) const;
    int GetFigureCount() const { return static_cast<int>(m_figures.size()); }
    const std::vector<CDrawHSplitBar*>& GetSplitBars() const { return m_splitBars; }

    // ---- figure sets ----
    // Rebuilds the column from groups of indicator names ("NAME" or
    // "NAME:type"; a group's first name is its base figure, the others are
    // drawn over it). A list not starting with KLINE gets the main group
    // {KLINE, MA, 净值} in front. 1, 0 without a list.
    int BuildFiguresFromGroups(int mode, std::vector<NamedStringList>* list);
    // Shows the figure's group alone (with the main group for a
    // sub-figure) or restores the saved column. 1 when the column changed.
    int ToggleMaximizedGroup(CDrawTechKLine* figure);
    // The maximise button of a figure's title.
    int HandleFigureButton(CVqBase* figure);
    // The second group's title buttons follow the maximised state: the
    // restore image, and no add button.
    void UpdateGroupButtons();
    // The width the group's figures keep clear at the right of their title.
    void SetGroupTitleLimit(int groupIndex, int width);
    // Gives the figure (else the main figure for an indicator with lines,
    // else the first sub-figure) the indicator; the figures scroll to the
    // main figure's first bar. 1 applied, 0 refused.
    int SetFigureIndicator(std::unique_ptr<CTechAnalysisObj> indicator, CVqView* host, CDrawTechKLine* figure);
    // The main chart kind ("KLINE", "CLOSE", "BAR" ...) for the main figure
    // and every overlay stock's figure; the number of figures switched.
    int SetMainChartType(const char* name, CVqView* host);
    // "A,B;C;" : each group's indicator names. 1 when not empty.
    int GetIndicatorNames(CString& text) const;
    BOOL IsMaximized() const { return !m_savedLayout.empty(); }
    // count panels: the last ones deleted (never the main panel), missing
    // ones given the default indicator of their places. 1 done or already
    // so, 0 when the default list has fewer than count entries.
    int SetSubFigureCount(int count);
    // While the main group holds the main figure alone: a figure of each
    // name (not the one the first sub-figure shows) over the main chart.
    void AddIndicatorsToMain(const std::vector<CString>& names);
    // A compact page (mode 1) requests no bars: the first figure with an
    // indicator on the page's bars computes it, and its first line's values
    // become the bars' dates (no prices); the figures then compute on them.
    void BuildBarsFromFormula();
    // Bonds (class 0x1000, kinds 4 and 8) show their net value figure.
    BOOL IsBondStock() const;
    void ClearZoomHistory() { m_zoomHistory.clear(); }

    // ---- stock, zoom, scrolling ----
    int ChangeStock(const StockInfo* record) override;
    // The line orders in force of the stock's ".exchange" file become
    // drawings of a price figure (damaged or spent files are deleted).
    void LoadExchangeMarks(const StockInfo* record, CDrawTechKLine* figure);
    int ChangeZoom(int step, CVqView* host, BOOL force);
    int ScrollFigures(int step, BOOL reset);
    int OnInitialUpdate(CVqView* host, int addSelf) override;

    // ---- requests ----
    // The 44-byte bar request of code (first: the page's own stock, with the
    // count rules; the local store is asked for the whole stored history);
    // empty for a compact page, no code or a period without bar cycle.
    RequestPacket MakeKLineRequest(const StockCode* code, int serial, BOOL first);
    // The main bar request; the overlay requests and the formula stocks'
    // requests go to packets.
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    // Builds and sends (serial -1: a new one); bars only: the bar requests
    // alone. Nothing for a compact page or when already sent.
    void SendRequests(int serial, BOOL barsOnly);
    // What SendRequests sends: the main bar request first, the overlays'
    // and, unless bars only, the stock's 0x0201 quote request (the page as
    // key) and the futures live-record request (no code unless a futures
    // contract on an intraday period). The RequestQuoteData flags (1, or
    // 0x801 for bars only), 0 when there is nothing to send.
    int CollectSendList(int serial, BOOL barsOnly, RequestPacketList& packets, RequestStockList& codes);
    RequestPacket MakeCodeRequest(int serial) const;
    // ---- formula stocks (CutTechAnalysisFormulaStocks.cpp) ----
    // One entry per stock reference of every figure's formula (the page's
    // own code for a reference to another period); the count.
    int CollectFormulaStocks(std::vector<FormulaStockEntry>& list) const;
    // 0x0A10 of the list's distinct codes (by code text); empty for none.
    RequestPacket MakeFormulaStockListRequest(const std::vector<FormulaStockEntry>& list) const;
    // 0x1401 of every entry; empty for none.
    RequestPacket MakeFormulaQuotesRequest(int serial, const std::vector<FormulaStockEntry>& list) const;
    RequestPacket MakeFuturesCodeRequest(int serial) const;
    // Asks for the bars again from the start.
    void Refresh() override;
    int GetRequestedCount() const { return m_barRequest.m_nStart == -1 ? 0 : m_barRequest.m_wCount; }
    // Whether the page's bar requests reach a quote server; else the local
    // store answers them from the stored files.
    BOOL BarsComeFromServer() const;
    // A server's window of bars reaching past those held: the next main
    // request asks from the newest bar for the held bars and at least 300
    // more (or what the widest view needs).
    void WidenBarWindow();

    // ---- answers ----
    void OnData(const CommNotify* notify, CVqView* view) override;
    // A pushed extra block ('g', 'h' or 'i') of 0x0509 or 0x0B0B goes into
    // the data source; the first buffer's figures recompute. 1 when stored.
    int OnPushAnswer(const BYTE* answer, int length, CVqView* view);
    // 0x0A11: the statistics records of the 'g' block updated in place or
    // extended; updates older than the buffer's update time are skipped.
    void TakeStatisticsUpdates(const BYTE* answer, int length, CVqView* view);
    // Adds the update (124 bytes from its time on) into the record (the
    // block's last, 120 bytes) or, when the update starts a new period,
    // into a cleared one; the record takes the last bar's key. 1 for a new
    // record.
    int MatchTickToLastBar(CBarBuffer& buffer, BYTE* record, const BYTE* update);
    // Applies the update to the block's last record or appends one. 1.
    int MergeTickIntoBars(CBarBuffer& buffer, std::vector<BYTE>& block, const BYTE* update);
    int IsSameStock(const CommNotify* answer, const StockInfo* record) const override;
    // The buffer's last-bar time from its bars: the last bar, or for minute
    // bars up to 30 minutes the one before it. Nothing without bars.
    void GetLastBarTime(CBarBuffer& buffer);
    // Bars of a number of seconds: the time of the bar before the last on
    // the trading day, or now once that bar is more than one bar old.
    void TakeSecondsBarTime(CBarBuffer& buffer);

    // ---- bars ----
    // Merges count bars into the buffer's received series (see
    // MergeIntoSecondSeries), stores fullUpdate in m_bFullUpdate and applies
    // the buffer. Nothing for no bars; the buffer stays as it was when none
    // of them is valid.
    void MergeBars(CBarBuffer& buffer, const BarRecord* bars, int count, CVqView* host = nullptr,
                   BOOL alternate = FALSE, int fullUpdate = 1);
    // Rebuilds the working bars (when prepare is set), recomputes the
    // buffer's figures, moves the cursor bar and scrolls every figure so the
    // newest bars show. live is the bar that caused it, or null. Returns 0.
    int ApplyBars(CBarBuffer& buffer, CVqView* host, BOOL prepare, BOOL alternate, const BarRecord* live);
    // The inverse rate: every buffer's prices as unit² / price (each
    // buffer's bars once), the figures recomputed on them.
    void ShowInverseRate(CVqView* host, BOOL live);
    // The working series from the received one: the main buffer's bars
    // marked (memos, ex-rights events, adjusted on the day period), an
    // overlay's adjusted for its own events and aligned to the main bars;
    // with the direction bar mode consecutive bars of one direction merged.
    void PrepareBars(CBarBuffer& buffer);
    // Clears the bars' marks and sets them again: 0x2400 on the day of a
    // memo; on the day period the ex-rights adjustment with the event marks.
    void MapInfoToBars(BarRecord* bars, int count);
    // Points the page's own data source at the main buffer's stock, period
    // and bars.
    void PrepareDataSource(CBarBuffer& buffer, BOOL live = FALSE);
    // Bars changed outside the page: the data source (prepare) and the
    // buffer's figures catch up; live keeps the cursor and the figures
    // follow the main figure's view. Returns 0.
    int RefreshBars(CBarBuffer* buffer, CVqView* host, BOOL prepare, BOOL alternate, BOOL live);
    // "Compile Update Data" (code is its message number, or one less, when
    // every formula changed): every buffer's figures get their bars again
    // and compute anew; then, with the page's data source linked under the
    // default one, the figures get the notice. Nothing without bar buffers.
    void OnFormulaUpdate(CVqView* host, LPARAM code, CExpression* formula) override;
    // The data source's ex-rights direction from the environment's options.
    void ApplyExRightsChoice();
    // The ex-rights mode or records changed: the held bars are prepared
    // again at once (an answer to the page's next request brings no bar it
    // holds).
    void ReapplyExRights();
    // A live quote (real-time record body, minute offset, common part)
    // extends or replaces the buffer's last bar. 1 when the bars changed.
    int ApplyRealtimeRecord(CBarBuffer& buffer, const BYTE* body, int minuteOffset, CVqView* host,
                            const BYTE* common);
    // Brings bar (a copy of the last received bar, zero for none) up to the
    // quote: 1 when the quote starts a new bar, 0 for the same bar, -1 when
    // the quote's time gives no bar.
    int UpdateLastBar(BarRecord& bar, const BYTE* body, int minuteOffset, const BYTE* common, CBarBuffer& buffer);
    // The date key of the bar a quote at time t belongs to, or 0.
    uint32_t MakeBarDateKey(int64_t t, int minuteOffset) const;

    // 1 while a recalculation recomputes everything; 0 while a live bar is
    // applied (the figures then treat it as real-time).
    int m_bFullUpdate = 0;
    // Pixels kept free right of the newest bar when the page scrolls to it.
    int m_nRightEdgeWidth = 0;
    CVqDataSource* m_pDataSource = nullptr;

    // ---- layout ----
    // The groups' height shares: the saved profile value when it fits the
    // groups, else (fromCurrent 1) the current heights, else the defaults.
    void LoadHeightRatios(int fromCurrent);
    // The shares of the groups' current heights, normalised, a new group
    // getting a default share; false when the column is too low to tell.
    bool TakeCurrentShares(int groups);
    int SetRectOnHost(const CRect& rect, CVqView* host) override;
    // Lays the figure groups out top to bottom in rect (a zoomed child takes
    // all of it); the lowest group draws the date axis. keepRatio keeps the
    // groups' current proportions when no shares are set. In a column too
    // low for every group at a usable height the lowest groups are hidden.
    int Resize(const CRect& rect, CVqView* host, int keepRatio) override;
    // The usable height of a group and the date axis's, from the painter.
    void SetUsableGroupHeight(GroupLayoutInput& in) const;
    void Layout(int flag, const CRect& rect) override;
    float m_fFigureRatio[kMaxFigureGroups]{};

    // ---- commands and main-chart kinds ----
    int OnCommand(UINT command, LPARAM parameter) override;
    // 2 zooms out (Down), 3 zooms in (Up); other codes do nothing.
    int ScrollByCode(int code);
    // Up (38) and Down (40) zoom one step; 1 when handled.
    int OnNavigationKey(UINT key, UINT repeat, UINT flags);
    BOOL IsMinutePeriod() const;
    BOOL IsAutoExRightsOn() const;
    BOOL IsBackwardExRightsOn() const;
    // A stock of class 0x1000 of kind 4 or 8 (respectively 3).
    BOOL HasNetValue() const;
    BOOL IsKind3Stock() const;
    // The main figure draws its bars again and every indicator recomputes.
    void RefreshIndicators();
    // The data-edit window shared by every K-line page; null when it is gone.
    static HWND GetDataEditWindow();
    // The window and the page it works on.
    static void SetDataEditWindow(HWND window, CCutTechAnalysis* page = nullptr);
    // "Compile Data" to the data-edit window when it exists: lParam the page
    // it now works on, 0 when that page goes (the window closes).
    static void NotifyDataEditWindow(LPARAM record);
    // The page goes: a data-edit window working on it closes.
    void ReleaseDataEditWindow();
    // The main buffer's bars become exactly these (edited by hand or read
    // from a bar file; none empties it); the figures recompute and redraw.
    void ReplaceMainBars(const BarRecord* bars, int count);
    // The page's stock loads its bars again.
    void Reload();
    BOOL m_bMainBarsHidden = FALSE;

    // ---- indicator application ----
    int ApplyIndicator(int code, void* record);
    // A formula dragged or chosen for the page ("Compile Drag Data" 4098 to
    // 4102 in the page view's 14-byte record, whose data word is the handle
    // of the formula's library value): applied as a kind 14 command.
    int OnMessage(WPARAM code, LPARAM record) override;
    // The id of the first figure, over the groups in order, whose indicator
    // draws exactly this formula; -1 when none.
    int FindFigureByFormula(const CExpression* formula) const;
    // Whether a figure (of the first group for -100, the last for -200, any
    // other area all) has an indicator of one of the kind bits; Shown: and is
    // visible.
    BOOL HasIndicatorKindIn(int bits, int area) const;
    BOOL IsIndicatorKindShownIn(int bits, int area) const;
    // Marks the figure selected and every other one not.
    void SelectFigure(CVqBase* figure);
    // The first figure whose painter holds a selected line; null when none.
    CDrawTechKLine* FigureWithSelectedLine() const;
    CDragObjManager* GetFirstGroup() const;
    CDragObjManager* GetLastGroup() const;
    // ---- overlays and the percentage axis ----
    // Overlays stock (its bars in a buffer of their own) on the figure
    // target with the named price object; mode 1 makes it a panel of its own
    // with id target, handed back through out. 0 when the bars were asked
    // for, -1 when refused.
    int AddOverlay(const StockInfo* stock, DWORD target, const char* name, int mode, CDrawTechKLine** out);
    BOOL IsStockOverlaid(const StockInfo* stock) const;
    BOOL IsOverlayIdUsed(int16_t id) const;
    // The overlay's first bar request: from the start, for everything the
    // page asked for (at least 80 bars when that is under 30).
    RequestPacket MakeOverlayRequest(const CBarBuffer& buffer, int serial);
    // Deletes every figure of another stock than the page's own; how many.
    int DeleteOverlayFigures();
    void ApplyPendingOverlay() override;
    void OnMainStockChanging(const StockInfo* record) override;
    // The stock waiting to be overlaid again after a stock change.
    void SetSwapStock(const StockInfo* stock);
    const StockInfo* GetSwapStock() const { return m_swapStock.get(); }
    // The index of the stock's exchange (17 for Shanghai, else 26).
    static const StockInfo* ExchangeIndexOf(const StockInfo* stock);
    // Refreshes the range (50 and -50 unless the main figure is on the
    // percentage axis); 1 when computed.
    int GetPercentRange();
    // The percentages of the first group's price figures against their
    // first visible opens: the highest high and the lowest low.
    int CalcPercentRange(CDrawTechKLine* main, int first, int last, double& high, double& low);
    double GetUpperLimit() override;
    double GetLowerLimit() override;
    double m_dPercentHigh = 50.0;
    double m_dPercentLow = -50.0;

    // ---- mouse, scroll strip and figure drag ----
    int OnLButtonDown(UINT flags, int x, int y, int extra) override;
    int OnRButtonDown(UINT flags, int x, int y, int extra, int extra2) override;
    int OnContextMenu(UINT flags, int x, int y, int extra, int extra2) override;
    int OnMouseMove(UINT flags, int x, int y) override;
    // A double click a figure does not take maximises the panel under the
    // mouse, or restores the column; not while the data-edit window shows
    // the candles' data.
    int OnLButtonDblClk(UINT flags, int x, int y, int extra) override;
    CVqBase* DrawToolCommand(CVqView* host, int command, int b) override;
    // A press on the scroll strip's thumb: its ends resize the shown range,
    // its middle scrolls, until the button is released or Esc is pressed. 1
    // when the bars moved.
    int TrackScrollThumb(const CRect& thumb, UINT flags, int x, int y);
    // Drags the figure to another panel, onto another figure or out of the
    // page (deleted). 1 when it was moved or deleted.
    int DragFigure(DWORD id, UINT flags, int x, int y);
    // Where a dragged figure would go: -100 the top, -200 the bottom, -1
    // none, else a figure id with intoGroup (1: a new panel before its group).
    int FindDropTarget(int x, int y, DWORD dragged, BOOL& intoGroup);
    // Where a dragged formula would go (the figure id under the cursor, -100
    // or -200 at the page's top or bottom edge, -1 none); frames the figure
    // when draw is set.
    int HighlightDropTarget(BOOL draw, int* previous);
    int HighlightDropTargetAt(CPoint point, BOOL draw, int* previous);
    // The scroll strip: the bottom figure less its right margin, its bottom
    // margin high.
    CRect GetScrollStripRect() const;
    // Bars per pixel of a thumb drag: 0 when every bar is shown.
    float BarsPerPixel(const CRect& strip, const CRect& thumb) const;
    // One mouse step of a strip drag (mode 0 scroll, 1 left end, 2 right
    // end) by dx pixels; whether the bars moved.
    BOOL StepScrollThumb(int mode, int dx, int x, float barsPerPixel);

    // ---- persistence ----
    // The page record of page files, at the page file's version.
    void Serialize(CArchive& ar) override;
    // The chart layout block of a split pane's content record (a
    // PaneContentRecord); nothing when flag is set.
    void SaveLayoutBlock(void* record, int flag);
    // The group count and the 36 shares as the main profile keeps them.
    CString FormatHeightRatios() const;
    // The shares as stored: normalised when they do not fit the groups.
    std::array<float, kMaxFigureGroups> StoredHeightRatios() const;

    // ---- cursor, tips and the trading-system summary ----
    // Shows the after-close tip at (x, y) through the host; its answer, 0
    // without a text.
    int ShowTipAt(int a, int x, int y, int b, int c) override;
    // The mouse moved over caller (the page itself or another object).
    int DrawCursorAt(CVqBase* caller, int x, int y, int z);
    // The trading-system account at the cursor bar, in red at the main
    // figure's plot's top left; the previous one is erased.
    void DrawTradeSummary(CDC* dc);
    int ClearCursorTexts();
    void SetCursorMode(int mode) override;
    void SetViewMode(int value) override;
    // The plot area of the figure under the mouse (empty without one).
    CRect GetFigureArea() const override;
    // The bar under (x, y) (when both are above 0), the stock, the value
    // label as a number and the period; 1.
    int GetCursorInfo(int a, int x, int y, CursorInfoRecord& out);
    // The context figure's interval statistics while it shows; else 0.
    int GetIntervalStats(void* record);
    TipWindowInfo m_tip;
    // The data window's texts at the cursor, as the figure under it gave them.
    CursorDataRecord m_cursorData;
    CRect m_rcTradeSummary;
    CPoint m_ptLabels{-1, -1};

    // ---- bar cursor, cross cursor and menus (CutTechAnalysisCursor.cpp) ----
    // The cursor moved to bar (-1: none): every figure follows and the
    // quote panel shows the bar.
    void OnCursorBarChanged(int bar, int y, CVqView* host) override;
    // The quote panel shows the cursor bar, the moving cost follows it while
    // shown, and the host gets the bar's notice.
    void UpdateCursorInfo(CVqView* host);
    // The quote panel's texts of the cursor bar: date, open, high, low,
    // close, volume, amount, change, turnover, net value, amplitude.
    void BuildCursorTexts(const BarRecord& bar, int32_t prevClose);
    // The mouse over the page: the figure under it takes the keys, the
    // cursor follows it while the cross cursor is on, and the label texts
    // are the bar's time and the value at the mouse height. The bar under
    // the point + 1, 0 none.
    int HitTestHandle(int x, int y, CVqView* host, int kind, int flags) override;
    // Moves the cursor with the mouse while the cross cursor is on.
    void TrackHandle(int handle, int x, int y, CVqView* host) override;
    HCURSOR GetHandleCursor(int handle) const override;
    // The view's press: a drawing of the figure under the point (or a new
    // one of the chosen drawing command) takes it with -32000, which the
    // view's drag then hands back through TrackRect; anything else 0.
    int MouseHit(CPoint point, CVqView* host, int mode, UINT flags) override;
    void TrackRect(int code, CPoint point, CVqView* host, UINT flags) override;
    // The price figure's drawings of the stock, loaded once its bars are in.
    void LoadUserDrawings();
    // Switches the cross cursor (a < 1 goes to the figure under the mouse).
    void ToggleCrossCursor(int argument, CVqView* host);
    // "取消放大(&B)" while an interval zoom can be undone, else "返回(&B)".
    CString GetBackMenuText() const;
    int GetContextMenuId(UINT flags, int x, int y) override;
    // Redraws the cross cursor and its labels for a mouse at (x, y).
    int OnMouseMoveElsewhere(UINT flags, int x, int y, int extra) override;
    int ResetCursor() override;
    // Undoes a scroll or the last interval zoom first; then hides the cursor.
    CVqBase* HideCursor() override;
    // The vertical line is drawn (erased) through every figure with an
    // indicator, leaving the gaps between the groups alone.
    int EraseCursorOverlay(int x0, int x1, int extraHeight) override;
    int DrawCursorOverlay(CDC* dc, CPoint point, int extraHeight) override;
    // The visible figures with an indicator that carry the vertical line:
    // the first of each figure group, since the overlays share its plot and
    // a second XOR line there would wipe the first out.
    std::vector<CDrawTechKLine*> CursorLineFigures() const;
    // The bar time of the period as the cursor's date label shows it.
    CString FormatCursorDate(uint32_t date) const;
    // The value at pixel row y of the figure, as its axis writes it.
    CString FormatCursorValue(CDrawTechKLine* figure, int x, int y) const;
    BYTE m_bCursorFromMouse = 0;

    // ---- keys and zoom messages (CutTechAnalysisKeys.cpp) ----
    // The cursor keys, Home, End, Escape, Delete, "/" and Enter. 1 handled,
    // 2 and 40003 for Enter on a bar (see the source), 0 not taken.
    int OnKey(UINT key, UINT repeat, UINT flags, CVqView* view) override;
    // The page view's keys and zoom messages (1024, 1025 with a ZoomRecord
    // in the two words; 1026 the sub-figure count). 1 handled.
    int OnPageKey(UINT key, UINT a, UINT b) override;
    // After a zoom out or Left: the bars the wider view needs, with the
    // current serial (bar requests only); nothing when the server has no
    // more bars.
    void RequestMoreBars();
    // Every bar the main figure holds is in view: zooming out further
    // needs older bars.
    BOOL ShowsEveryHeldBar() const;
    // Period cycle of F8: 1 .. 9 and back to 1, 10 goes to 6.
    static int NextPeriodCode(int period);
    // Applies the record to every figure; the page takes the largest zoom
    // level they report. push keeps the view before it in the zoom history.
    void ApplyZoomMessage(const ZoomRecord& record, BOOL push);
    // One figure: kinds 1 and 2 snap the pitch to a zoom level and keep bar
    // value2 in view, kinds 3 and 4 change the pitch keeping the view's
    // right end. The level, -1 when nothing changed.
    static int ApplyZoomRecord(CDrawTechKLine& figure, const ZoomRecord& record, CVqView* host);

    // The figure the last right press picked, and the figure under the mouse.
    CDrawTechKLine* m_pContextFigure = nullptr;
    CDrawTechKLine* m_pHotFigure = nullptr;

    // ---- drawing ----
    void DrawContent(CDC* dc, int param) override;
    void DrawDateAxis(CDC* dc);
    CRect GetOverviewRect(const CRect& rect, const RECT& margins, int first, int last);
    void DrawOverviewBox(CDC* dc, const CRect& rect, const RECT& margins, int first, int last);
    CRect GetPeriodBoxRect() const;
    void DrawPeriodTitle(CDC* dc);
    // The axis label at or after bar: its text and the bar it stands at, -1
    // when there is none.
    int NextTimeLabel(int bar, CString& text) const;

    // The figures in display order and their groups, as the painters see
    // them.
    std::vector<IPainterOwner*> m_painterFigures;
    std::vector<IFigureGroup*> m_groups;
    std::vector<std::unique_ptr<CBarBuffer>> m_barBuffers;
    CBarBuffer* m_pMainBuffer = nullptr;
    CDrawTechKLine* m_pMainFigure = nullptr;
    CDrawTechKLine* m_pBottomFigure = nullptr;
    BarRequestBlock m_barRequest{};
    // The least count of the next main request to a server after the
    // trader zoomed or moved past the held bars (0: none); cleared when the
    // stock or period loads anew.
    uint16_t m_wWidenedWindow = 0;
    BOOL m_bRequestsSent = FALSE;
    // The program's off-screen picture waits for the page's first bars.
    bool m_bHoldsScreenshot = false;
    void ReleaseScreenshotHold();
    BOOL m_bReloadAll = FALSE;
    BYTE m_bInfoLoaded = 0;
    BOOL m_bDrawingsLoaded = FALSE;
    BYTE m_bInfoShown = 0;
    // The stock's memos (date yyyymmdd, text), as the memo index loads them.
    struct Memo {
        int32_t date = 0;
        CString text;
    };
    std::vector<Memo> m_memos;
    // The stock's information items by date (the after-hours index or the
    // information service's answer), marked on the bars of their days.
    std::vector<InfoItemGroup> m_infoGroups;
    // ---- information (CutTechAnalysisInfo.cpp) ----
    void OnInfoAnswer(const CommNotify* notify, CVqView* view) override;
    // The information items by date; null without any.
    void* GetInfoList() override { return m_infoGroups.empty() ? nullptr : &m_infoGroups; }
    // The after-hours information index of the stock (of its twin for the
    // two composite indexes); 1 when taken.
    int TakeInfoIndex(const CommNotify* notify, CVqView* view);
    // The groups replace the page's items; the bars are marked again and
    // the figures recompute.
    void ShowInfoGroups(std::vector<InfoItemGroup> groups, CVqView* view);
    // The stock's memos from its memo index.
    void LoadMemos(const StockCode* code);
    // The name of the last stock-selection run, shown in selection tips.
    CString m_strLastSelection;
    // The stock's ex-rights events (the ex-rights map's records) and the
    // chains that mark their bars.
    std::vector<ExRightsRecord*> m_exRights;
    BarInfoChainList m_markStore;

private:
    void FollowCursorKey(UINT key, int bar, CVqView* view);
    int OnEnterKey(UINT repeat, UINT flags, CVqView* view);
    // The history window shows the chosen bar's day: 40003, or 2 when the
    // cursor is not on a bar before the last.
    int OpenCursorDay(int chosen, CVqView* view);
    int ChangeToTypedStock(const CString& text);
    void ShowCursorBarInfo(CVqView* view);
    // "/": the first sub-figure shows the next indicator of the library.
    int StepSubFigureIndicator();
    int ForwardCommand(UINT command, LPARAM parameter);
    BOOL ChooseIndicatorTarget(int code, const IndicatorCommand& command, int& target, int& action);
    void OpenIndicatorPanel(CExpression* formula);
    // The figure's indicator becomes one bound to the formula (its type kept).
    void InstallFormula(CDrawTechKLine* figure, CExpression* formula);
    // The figure computes over the main buffer's bars; a figure whose
    // indicator was just replaced is calculated over all of them.
    void FeedFigure(CDrawTechKLine* figure, bool newIndicator = false);
    int ApplyToTarget(int target, int action, const IndicatorCommand& command);
    void FollowFirstGroupAxis(CDrawTechKLine* made);
    void RefreshOneMinute();
    void ColourOverlay(CDrawTechKLine* figure, int16_t id);
    std::unique_ptr<StockInfo> m_swapStock;
    void StorePage(CArchive& ar);
    void LoadPage(CArchive& ar);
    void LoadGroups(const struct KLinePageArchive& record);
    CDrawTechKLine* LoadFigure(const CString& name, int type, DWORD id, BOOL withSplitter);
    int ApplyCommonIndicator(int index);
    void RunMainChartCommand(UINT command);
    BOOL RunAxisCommand(UINT command);
    void InvertRates();

    // BuildRequests; bars only leaves out the formula stocks' quotes.
    RequestPacket BuildPageRequests(int serial, RequestStockList& codes, RequestPacketList& packets, BOOL barsOnly);
    // BuildPageRequests without noting the packets as sent.
    RequestPacket MakePageRequests(int serial, RequestStockList& codes, RequestPacketList& packets, BOOL barsOnly);
    void InitMembers();
    void BuildTitleButtons(CVqView* host);
    void BuildDefaultFigures(const KLinePageArgs& args);
    CBarBuffer* CreateMainBuffer(const StockInfo* stock);
    void SaveBarsAfterHours();
    // Writes the buffer's received bars to the local bar file.
    void SaveReceivedBars(const CBarBuffer& buffer) const;
    void RemoveGroup(CDragObjManager* group);
    void DeleteFirstSplitBar();
    void ApplyOverlayRule();
    void SetFigureValueFormat(CDrawTechKLine* figure) const;
    CRect GroupRect(int k) const;
    void LinkSplitBar(size_t j, int above, int below, int y);
    void RecomputeFigures(CBarBuffer& buffer, CVqView* host, BOOL keepCursor, int cursor);
    void ScrollToNewest(int barCount);
    void HandleBarAnswer(const BYTE* answer, int length, CVqView* view, BOOL alternate);
    void TakeQuoteTotals(const CommNotify* notify);
    // A futures page on an intraday period takes the 20-byte live records.
    void TakeFuturesRecords(const BYTE* answer, int length, CVqView* view);
    void RedrawPage(CVqView* host);
    BOOL IsLiveFuturesIntraday() const;

    std::vector<DWORD> GroupedFigureIds() const;
    CDrawTechKLine* AddSetFigure(const CString& text, DWORD id, BOOL withSplitter, BOOL withGroup);
    std::vector<NamedStringList> SaveGroupNames() const;

    // The column saved while a group is maximised (empty otherwise).
    std::vector<NamedStringList> m_savedLayout;
    // Zoom states pushed by zoom requests, 16 bytes each.
    std::vector<std::array<BYTE, 16>> m_zoomHistory;
    std::unique_ptr<CVqDataSource> m_ownSource;
    std::vector<std::unique_ptr<CDragObjManager>> m_ownedGroups;
    std::vector<CDrawHSplitBar*> m_splitBars;
};
