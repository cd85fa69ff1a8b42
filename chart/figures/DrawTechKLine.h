// CDrawTechKLine: the plotted panel of the K-line page and the base of the
// small intraday figures. It shows one indicator, computed by the indicator
// object it owns, over the bars of the page's bar buffer.
//
// Two horizontal modes, chosen by style bit 1:
//   - scrolling (bit clear): a window of m_nVisibleCount bars starting at
//     m_nFirstBar, with the bar pitch of a zoom level;
//   - fixed (bit set, intraday figures): every slot across the full width,
//     no zoom, no scrolling, no indicator object.
//
// Layout rules kept by RecalAxisScalePos:
//   - m_nFirstBar lies in 0 .. bar count - 1 after every scroll (0 without bars);
//   - the bar-position table has visible count + 1 entries; the last one holds
//     the plot's right edge in its index field and is never drawn;
//   - no bars or no width: visible count 1 (scrolling) or 0 (fixed), no table,
//     every lookup answers -1;
//   - candle bodies are odd numbers of pixels once wider than one.
//
// Value scale: ranges of 1 or more are whole units above the minimum; a range
// between 0 and 1 is kept as it is (indicator values such as MACD live there),
// and only an equal maximum and minimum count as a flat scale.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "chart/figures/VqMinuteFigure.h"
#include "chart/figures/ZoomRecord.h"
#include "chart/indicators/TechAnalysisObj.h"
#include "platform/Time.h"

class COutputLine;
class ITrendPage;
class CBarBuffer;
class CMenu;
class CCutTechAnalysis;
class CObjButtonBar;
class CChartPainterEx;
struct BarPosition;
class CVqDataSource;
struct ExRightsRecord;
struct IntervalRecord;
struct IntervalStatisticsTable;
struct SmartTipText;

// Sums over a bar range: the volume, then counters the statistics fill.
struct BarRangeSums {
    double volume = 0.0;
    int32_t counters[5] = {-1, -1, -1, 0, 0};
};

// What the page hands its figures when bars arrive.
struct IndicatorDataNotification {
    int16_t m_nKind = 0;  // 0x0A01 whole or real-time data of the main request; else a partial delivery
    int32_t m_nCount = 0;
    int32_t m_nStart = 0;  // first changed bar; 0 = all bars are new
    const BarRecord* m_pBars = nullptr;
    CVqDataSource* m_pSource = nullptr;
    int32_t m_nLinkMode = 0;
};
inline constexpr int16_t kWholeDataKind = 0x0A01;
// Real-time recalculation runs at most once in this many seconds.
inline constexpr int64_t kRecalcThrottleSeconds = 3;

inline constexpr int kZoomLevelCount = 17;
inline constexpr DWORD kFigureStyleFixed = 1;
inline constexpr DWORD kFigureStyleIndicator = 2;
inline constexpr DWORD kFigureStyleMoveCost = 4;
inline constexpr DWORD kFigureStyleFlipped = 8;
inline constexpr DWORD kFigureStylePlainFrame = 0x2000;

// "yyyy年mm月dd日除权(每十股:送3股,红利0.5元)": the parts of the event
// that are not zero, per ten shares, with trailing zeros trimmed.
CString FormatExRightsTip(const ExRightsRecord& record);

// A bar replay: the figure shows the bars from the first bar up to first
// bar + position, scrolling when the position leaves the view.
struct ReplayState {
    BYTE active = 0;
    int position = 0;
    int firstBar = 0;
    int lastBar = 0;    // last visible bar when the replay began
    int windowStart = 0;  // first bar shown during the replay
    float savedPitch = 0;  // bar pitch in force when the replay began
    float savedBody = 0;   // and its body width and zoom level
    int savedLevel = 0;
};

class CDrawTechKLine : public CVqMinuteFigure {
public:
    CDrawTechKLine();
    CDrawTechKLine(const CRect& rect, const CRect& margins, const char* name, int zoomLevel, CDrawTechKLine* owner);
    CDrawTechKLine(const CRect& rect, const CRect& margins, int kind, int zoomLevel);
    ~CDrawTechKLine() override;

    int SetVisibleRange(int level, CVqView* host, CDrawTechKLine* owner, int count);
    // Bars the bar request asks for: the largest parameter below 360 of the
    // library formulas (kind 1) that the indicators of the painter's figures
    // name, plus the visible count, less the bars held.
    int GetNeededBars() const;
    void RecalAxisScalePos(int keep) override;
    void ScrollTo(CVqView* redrawHost, int first, BOOL force);
    void SetCursorBar(int bar, CVqView* host, CDC* dc);
    // The bar the title's values describe: the figure's cursor bar, else
    // the page's, else the last bar.
    int TitleBar() const;
    // During a replay: the cursor's bar among those revealed, else the bar
    // the replay stands on; never a bar still hidden.
    int ReplayTitleBar() const;
    int LastVisibleBar() const { return std::min(m_nBarCount, m_nFirstBar + m_nVisibleCount); }
    float GetBarPos(int bar) const;
    double GetBarX(int bar) const override;
    void GetBarSpanRect(int from, int to, CRect& out) const override;
    int HitTestBar(int x, int y, BOOL exact) const override;
    // The interval between two points (or a horizontal drag, events 9, 10
    // and 18) as a zoom record sent to the host window; non-null when sent.
    void* ZoomToRange(int x0, int y0, int x1, int y1, BYTE* event) override;
    // A new pitch from the bars in view: kind 3 (and 4) widens it by value1
    // pixels over them, 1027 and 1028 change their count by value1, 1027
    // keeping the view's right end (the view then ends at bar value2), 1028
    // its left end. The pitch is taken as it comes, not snapped to a zoom
    // level. 1 when applied; 0 without bars in view, for a pitch of 0, above
    // the largest of the page's table or unchanged.
    int ApplyRangeZoom(const ZoomRecord& record);
    int ApplyCountZoom(const ZoomRecord& record);
    // One step of a replay that reveals the bars of the view step bars at a
    // time (the figure draws visible count + m_nReplayOffset bars); stop
    // ends it. 1 when a replay was stopped.
    int StepReplay(int step, BOOL stop);
    // ---- bar replay (the replay window drives these) ----
    BYTE ReplayIsActive() const { return m_replay.active; }
    int ReplayGetLastBar() const { return m_replay.lastBar; }
    int ReplayGetPosition() const { return m_replay.position; }
    // Zoom level 6 from bar 0; ReplayEnd goes back to the view's end and
    // the zoom level of the pitch in force before.
    void ReplayBegin();
    void ReplayEnd();
    // Moves the position by delta within 0 .. last bar - first bar - 1.
    void ReplayMove(int delta);
    // The date of bar first bar + offset of a price figure; FALSE (date
    // untouched) for other figures or without bars.
    BOOL ReplayGetDate(int offset, SYSTEMTIME* date) const;
    // The offset of the bar nearest to date (the earlier one of two equally
    // near), or -1.
    int ReplayFindBar(const SYSTEMTIME& date) const;
    // The figure as it looks at the replay position.
    void ReplayDraw(CDC* dc, const CRect& rect);
    // The bar a replay stands on, the last it shows (first bar + position):
    // the bar the pickers and the titles name.
    int ReplayStandingBar() const;
    // The figure drawn into rect of dc at zoom level 8, centred on bar, with
    // a dotted yellow line through it; its view, rectangle and zoom come
    // back afterwards.
    void DrawSnapshot(CDC* dc, int bar, const CRect& rect, double scale);
    // The scale a snapshot of figure is drawn at: the price figure keeps its
    // own, 1.0, which scale (when given) receives too.
    static double GetSnapshotScale(const CDrawTechKLine* figure, CDC* dc, const CRect& rect, double* scale);
    // A small intraday figure's panel over its first count values, scaled in
    // the page's price unit: a bound other than -1.0 raises the top or the
    // bottom to at least bound / unit; noFrame leaves frame and axes out.
    void DrawFixedPanel(CDC* dc, const CRect& rect, ITrendPage* page, BOOL noFrame, int count, float topBound,
                        float bottomBound, double extra);
    // The view starts at first (within the bars) and the scale follows it.
    void RecomputeScaleFrom(int first);
    BYTE m_bSnapshot = 0;  // set while a snapshot is drawn
    // TRUE at most once per kRecalcThrottleSeconds.
    BOOL ThrottleElapsed();
    // The zoom last asked for and the record that undoes it; kind 0 until
    // the figure's first zoom request.
    const ZoomRecord& GetZoomRecord() const { return m_zoomRecord; }
    const ZoomRecord& GetRestoreRecord() const { return m_restoreRecord; }
    int CanZoomOut(int level, int direction);
    int GetZoomLevelCount(BOOL) const { return kZoomLevelCount; }
    // The level whose pitch interval of the normal table holds pitch (the
    // upper end; above the last, the last); 0 when below the table.
    static int ZoomLevelOfPitch(float pitch);
    static float ZoomLevelPitch(int level);
    BOOL IsCompactPage() const;
    IPainterIndicator* GetIndicatorObject() const override { return m_pIndicator.get(); }
    CTechAnalysisObj* GetTechIndicator() const { return m_pIndicator.get(); }
    void* HasKLineIndicator() override;
    virtual int OnRectChanged(const CRect&) { return 0; }

    // ---- vertical scale ----
    // Condition, trading-system and colour-bar formulas use the main price
    // figure's scale; on a percent axis the figure of the first group spans
    // its owner's two limits around the first visible open.
    virtual FormulaNumber GetMinValue();
    virtual FormulaNumber GetMaxValue();
    // The painter's axis is in percent (plain-label flag clear) and the
    // figure belongs to the painter's first figure group.
    BOOL ShowsPercentAxis() const;
    // The first visible open the percentages are taken from, in the
    // indicator's unit (divided by the price unit unless a price object);
    // kNoMinimum when no bar is in view.
    double GetPercentBase() const;
    void NormalizeRange();
    int ValueToY(int value) const;
    CPoint ValueToPoint(const CValuePoint& value) override;
    int HitTestBarBody(int x, int y, BOOL fullHeight) const;
    virtual int GetValueRange(double& up, double& down);
    // Highest high of the accepted bars [from, to); lowest low to lowest.
    double GetHighLowRange(int from, int to, double& lowest) const;
    double GetFirstVisibleOpen() const;
    // Copies the indicator's extremes and normalises them.
    void TakeIndicatorRange();
    // Prepares a scale drag: value per row becomes the value of one pixel.
    int SetManualScale(const FormulaNumber& min, const FormulaNumber& max, BYTE* event) override;
    virtual float GetBottomShift() const { return m_fBottomShift; }
    virtual float GetTopShift() const { return m_fTopShift; }
    // One figure's share of a group event; value is a pixel distance or a bar
    // number depending on the event kind (first byte of event).
    virtual void OnGroupEvent(CVqView* host, int value, BYTE* event);
    // A mouse drag from (x1, y1) to (x2, y2): vertical moves shift the scale
    // of the figure's groups, horizontal ones scroll every figure. 1 when
    // something was applied.
    int DragScroll(UINT flags, int x1, int y1, int x2, int y2, BYTE* event) override;
    // Shifts the indicator's own range by a pixel distance.
    void ShiftIndicatorRange(int value);

    // ---- drawing ----
    void DrawContent(CDC* dc, int clip) override;
    // Four images of the chart image list at the top right of the title.
    virtual void DrawTitleArea(CDC* dc);
    // The cost distribution at the page's cost bar, computed on this
    // figure's scale and drawn over its plot (a price figure: its right
    // third, by the overlay option).
    virtual void DrawTitleText(CDC* dc);
    // A price figure of a day page with the cost display over it.
    bool ShowsCostOverlay() const;
    // The title button bar right-aligned in the title strip; its width. A
    // figure of the page's first group gets an empty bar and no buttons.
    int DrawTitleButtons(CDC* dc, CChartPainterEx* painter, CCutTechAnalysis* page);
    // The x of each period separator: the page's axis labels from the
    // first visible bar, searched on by trunc(pitch) bars after each one,
    // a label closer than 20 pixels to the last line drawing none.
    std::vector<int> PeriodSeparatorPositions() const;
    // Dotted lines through the plot at those positions.
    void DrawPeriodSeparators(CDC* dc);
    CObjButtonBar* CreateTitleButtons();
    CObjButtonBar* GetTitleButtons() override { return m_pTitleButtons.get(); }
    // A figure drawn over another in its group starts its title where the
    // one below ended; the title strip stops short of the title buttons.
    int GetTitleEnd() const override { return m_nTitleValuesRight; }
    int GetTitleButtonWidth() const override { return m_nTitleButtonsWidth; }
    // The indicator's values at the cursor bar in the title strip.
    void DrawTitleValues(CDC* dc, int indent);
    // The data window's texts at bar from the figure of this figure's group
    // whose lines lie under the point (prices, volume, amount, change and
    // turnover of a price figure); 1 in scrolling mode, 0 in fixed mode.
    int GetCursorDataText(CursorDataRecord* record, int bar, POINT point) override;
    void FillCursorData(CursorDataRecord& record, int bar, const COutputLine* hitLine) const;
    void FillBarCursorData(CursorDataRecord& record, const BarRecord* bars, int bar) const;
    // The name a price figure's title shows: the stock's name and code from
    // its bar buffer ("浦发银行 600000"); empty without a known stock.
    CString PriceTitle() const;
    CRect GetTitleValuesRect() const;
    // The page the figure's bar buffer belongs to (null without one).
    CCutTechAnalysis* GetPage() const;
    // Whether the indicator may draw in the page's period: a price object
    // and a figure without a page always may.
    BOOL IsIndicatorAllowed();

    // ---- series drawing services ----
    void DrawBarsSeries(CDC* dc, const RECT& clip, int first, int count, KLineDrawState* state, DWORD flags) override;
    void DrawLineSeries(CDC* dc, OutputLineBlock& block, int subCount) override;
    int DrawStickSeries(CDC* dc, OutputLineBlock& block) override;
    int HitTestKLineBars(int x, int y, int bar, int count, DWORD flags) override;
    int HitTestLineSeries(OutputHitBlock& block) override;

    // ---- data intake ----
    void OnIndicatorData(const IndicatorDataNotification& n, CVqView* host, BOOL keepCursor, int cursorBar);
    // A new indicator over bars the figure already holds: calculated over
    // every bar with the notification's data source, its scale taken anew
    // (an ordinary delivery of an unchanged count recalculates only the
    // last bars and keeps the old scale).
    void RecalculateIndicator(const IndicatorDataNotification& n, CVqView* host);
    int SetIndicator(std::unique_ptr<CTechAnalysisObj> indicator, CVqView* host);
    void SetBarCount(int n) override;
    // 2 inside the bars, 3 past the last (its date), 1 before the first; 0 without bars.
    int GetBarDate(int bar, uint32_t& date) const override;
    // The first bar whose date is not below date; 0 when none.
    int FindBarByDate(uint32_t date, int& bar) const override;

    // Fits a drawing's date span to the bars: 1 moved to the first bar, 2 to
    // the last, 0 when nothing changed (1 without bars).
    int ClipDateRange(DateSpan& range, const DateSpan& other) override;
    // Bars from date d1 to date d2 (each, when missing, the bar before it); 0
    // when either date lies before the first bar.
    int CountBarsBetween(uint32_t d1, uint32_t d2) override;
    // In the page's bar buffer: the index of the date, else -1 with before
    // the last bar before it (-1 when none); -2 without bars.
    int FindBarIndexByDate(uint32_t date, int& before) const;
    // Highest high and lowest low (with their bars) of the drawable bars of
    // [from, to), and the sum of their volumes.
    void GetHighLowIndex(int from, int to, ExtremeRecord& highest, ExtremeRecord& lowest, BarRangeSums& sums) const;
    // Fills an interval statistics record (IntervalRecord) over the page's
    // bars; 1 when filled, 0 without bars or for a range outside the view.
    int GetIntervalStats(void* record) override;
    int FillIntervalRecord(IntervalRecord* record) const;
    // The statistics dialog's texts for the bars between its two dates,
    // respectively for the interval the figure last zoomed to (whose dates
    // then become the dialog's). 1 when filled; without bars, or without a
    // bar at or before the end date, the texts are cleared; a range outside
    // the view leaves them as they were.
    int FillIntervalStatistics(IntervalStatisticsTable* table) const;
    int FillSelectionStatistics(IntervalStatisticsTable* table) const;
    // The bar buffer's mark test; FALSE without a buffer.
    BOOL IsBarMarked(int bar) const;

    // ---- mark tips ----
    // The tip of the mark under (x, y) at bar or a bar near it: ex-rights
    // and stock-selection marks in the lowest 17 pixels of the plot, memos
    // in the 17 above them. FALSE when no mark is there.
    BOOL GetMarkTip(SmartTipText& tip, int bar, int x, int y);

    // ---- formula and parameter changes ----
    // "Compile Update Data": code is the message's first parameter (the
    // message number, or one less, when every formula changed).
    void OnFormulaUpdate(CVqView* host, LPARAM code, CExpression* formula) override;
    void EditProperties(int code, CVqView* host) override;
    void ReloadParameters(const std::vector<int32_t>& parameters, CVqView* host);
    int RecalcAll();
    void SetIndicatorFlag(int value);
    BOOL IsIndicatorFlagged() const;
    void SetSignalDrawerHidden(int) {}
    void SetIndicatorKey(const char* text);
    void SetKLineStyle(int style);
    void SetDrawingFileKey(const char* text) override;
    // The page's period key ("%hx,%i" of the bar unit and multiple).
    BOOL GetDrawingPeriodKey(CString& key) const override;

    // ---- mouse and menus ----
    // The strips of the figure, in order: value labels (kind 14, the axis
    // or period menu), the selection strip (15, the figure's menu), the
    // title values (14, selected) and the title buttons (19). 1 when a
    // strip took the click. The kind the figure reports is GetEventKind().
    int HandleTitleClick(UINT flags, int x, int y);
    // kind: the kind of the event the page hands in.
    int OnLButtonDown(UINT flags, int x, int y, int kind) override;
    // Fixed-mode (intraday) figures keep the base's answers to all of these.
    int OnRButtonDown(UINT flags, int x, int y, int extra, int kind) override;
    // Over a strip the figure's menu goes to the page view (OnPageCommand
    // with a FigureMenuRequest); a user drawing shows its menu; flags 38
    // the interval menu; other non-zero flags the figure's menu.
    int OnContextMenu(UINT flags, int x, int y, int extra, int kind) override;
    int OnLButtonDblClk(UINT flags, int x, int y, int kind) override;
    // Whether the point lies in the title values.
    int OnMouseMoveElsewhere(UINT flags, int x, int y, int extra) override;
    // 28714 sends the zoom key with the zoom record to the host window;
    // 28739 and, while a line is picked or the figure is selected, the
    // other commands go to the indicator object.
    int OnCommand(UINT id, LPARAM parameter) override;
    BYTE GetEventKind() const { return m_byEventKind; }
    // The menu a strip click shows: 26006, 26009, 26080; 0 for none.
    UINT FigureMenuId() const;

    const BarRecord* GetBars() const override { return m_pBars; }
    int GetBarCount() const override { return m_nBarCount; }
    // The bar series the figure shows (its page owns it); null before one is set.
    CBarBuffer* GetBarBuffer() const { return m_pBarBuffer; }

    int m_nTitleButtonsWidth = 0;
    std::unique_ptr<CObjButtonBar> m_pTitleButtons;
    // Right edge of the title values at their last drawing.
    int m_nTitleValuesRight = 0;
    // The bar they were drawn for (kNoTitleValuesBar before any): a title
    // drawn again for another bar first wipes this one, whether the bar
    // came from the figure's cursor or the page's.
    static constexpr int kNoTitleValuesBar = -2;
    int m_nTitleValuesBar = kNoTitleValuesBar;
    const BarRecord* m_pBars = nullptr;
    std::unique_ptr<CTechAnalysisObj> m_pIndicator;
    int m_nFirstBar = 0;
    float m_fBarPitch = 0;
    float m_fBodyWidth = 0;
    int m_nRestoreFirstBar = -1;
    int m_nTitleValuesIndent = 0;
    int m_nReplayOffset = 0;
    CBarBuffer* m_pBarBuffer = nullptr;
    BYTE m_bReuseMargins = 0;
    int64_t m_tLastRecalc = 0;
    // Scale drag: the indicator's range in pixels (0 = no drag), the pixel
    // shifts of the two edges and the chosen shift as a value.
    int m_nDragRange = 0;
    float m_fBottomShift = 0;
    float m_fTopShift = 0;
    float m_fDragValue = 0;
    ZoomRecord m_zoomRecord;
    ZoomRecord m_restoreRecord;
    ReplayState m_replay;
    BYTE m_byEventKind = 0;
    // A right press in the value strip: its menu opens at the release
    // (OnContextMenu).
    BOOL m_bStripMenuPending = FALSE;
    BOOL m_bRightButtonDown = FALSE;

protected:
    // The margin strip of the value labels.
    CRect ValueStripRect() const;
    BOOL IsHostPanning() const;
    BOOL IsFormulaLocked() const;
    CRect SelectionStripRect() const;
    int ShowValueStripMenu(UINT flags, CPoint point);
    void PrepareValueAxisMenu(CMenu& menu, CCutTechAnalysis* page);
    int ShowFigureMenu(UINT id, CPoint point);
    // Through the host's TrackMenu at a logical point; owner null: the host's window.
    int ShowMenu(CMenu& menu, CPoint point, CWnd* owner);
    // The option lets lines be dragged and the indicator has one at the
    // point; select marks it as the figure's picked line.
    BOOL HitsLine(int x, int y, BOOL select);
    // The drawing under the point becomes the current one; TRUE when there is one.
    BOOL SelectDrawingAt(int x, int y);
    // The marks strips of a double click at bar b; 1 when one took it.
    int OpenMarkAt(int bar, int x, int y);
    void InitFigure(const char* name, int zoomLevel, CDrawTechKLine* owner);
    bool IsFixedMode() const { return (m_wStyle & kFigureStyleFixed) != 0; }
    void LayoutFixed();
    void LayoutScrolling();
    void LayoutRows();
    // Computes the indicator over [from, to) of the figure's bars.
    void ComputeIndicator(int from, int to, int* mode);
    // Recomputes every bar, measures the visible ones and redraws.
    void RecomputeAndRescale(CVqView* host);
    void MarkWholeRect() { m_rcPrev = m_rect; }
    CRect MeasurePlot();
    // Pitch, body, bar-position table, rows and painter for a pitch that
    // ApplyRangeZoom or ApplyCountZoom computed.
    int ApplyZoomPitch(float pitch, const ZoomRecord& record, bool keepRight);
    // The painter's rectangle, data window and divisions after a layout.
    void ApplyPainterLayout();
    // The first bar and the count of an interval record's range; FALSE
    // when there is none.
    BOOL IntervalRange(const IntervalRecord& record, int& first, int& count) const;
    // The bars of the figure's last zoomed interval within the view.
    BOOL SelectionRange(int& first, int& count) const;
    // Entries 0 to 16 of the statistics over bars [first, first + count).
    // A bar's date as yyyymmdd (0 when it is no date) and as "yyyy-mm-dd"
    // (empty then).
    int32_t StatisticsDate(uint32_t barTime) const;
    CString StatisticsDateText(uint32_t barTime) const;
    void FillStatisticsTexts(IntervalStatisticsTable& table, int first, int count) const;
    // The visible part of the bar-position table in the painter's layout.
    std::vector<BarPosition> PositionTable() const;
    void DrawMoveCostContent(CDC* dc, CCutTechAnalysis* page);
    // The page's main price figure when the formula draws on its scale.
    CDrawTechKLine* MainScaleFigure() const;
    // The percent axis's extremes; false when the plain extremes hold.
    bool PercentExtremes(double& low, double& high);
};
