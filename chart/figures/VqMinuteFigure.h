// CVqMinuteFigure: the plotted panel of a chart page: a rectangle with a plot
// area inside its margins, a vertical value scale (maximum, minimum, grid
// rows), a horizontal axis of bar slots (241 minute slots by default) and the
// chart painter that draws axes, texts and indicator lines.
//
// The figure converts between pixels and (bar, value) pairs from the tables
// of bar and grid positions that the derived figures fill in their layout
// (RecalAxisScalePos, empty here). Conversions answer -1, -1.0 or the point
// (-1, -1) when a table is missing or the scale is flat.
//
// Invariant: the plot area never has a negative right or bottom edge (a
// negative right edge makes left and right 0, a negative bottom edge top and
// bottom 0).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/FormulaNumber.h"
#include "app/ParamTexts.h"
#include "chart/figures/UserDrawing.h"
#include "chart/framework/VqDrawObj.h"
#include "chart/indicators/BarBuffer.h"
#include "chart/painter/PainterOwner.h"
#include "platform/Geometry.h"

class CArchive;
class CChartPainterEx;
struct KLineDrawState;
struct OutputLineBlock;
struct OutputHitBlock;

// A (bar or date, value) pair of the figure's conversions.
class CValuePoint {
public:
    CValuePoint() = default;
    CValuePoint(double x, double y) : x(x), y(y) {}
    virtual ~CValuePoint() = default;
    CValuePoint(const CValuePoint&) = default;
    CValuePoint& operator=(const CValuePoint&) = default;
    double x = 0.0;
    double y = 0.0;
};

// A span of bar dates (as doubles, the way drawings keep them).
struct DateSpan {
    double start = 0.0;
    double end = 0.0;
};

// The two anchor points of a user drawing.
struct CValuePointPair {
    CValuePoint first;
    CValuePoint second;
};
void ClearValueRange(CValuePointPair& pair);

// One entry of the bar-position table: x centre and the entry's bar index.
#pragma pack(push, 1)
struct BarPosEntry {
    float x = 0.0f;
    int32_t index = 0;
};
#pragma pack(pop)
static_assert(sizeof(BarPosEntry) == 8);

bool NumberEqualsDouble(const FormulaNumber& number, double d);
FormulaNumber NumberPlusNumber(const FormulaNumber& a, const FormulaNumber& b);
FormulaNumber DoubleTimesNumber(double d, const FormulaNumber& n);

class CVqMinuteFigure : public CVqDrawObj, public IPainterOwner, public CBarDisplayFigure {
public:
    // Used when a page is loaded: no painter until a layout makes one.
    CVqMinuteFigure();
    CVqMinuteFigure(const CRect& rect, const CRect& margins);
    ~CVqMinuteFigure() override;

    // ---- user drawings (MinuteFigureDrawings.cpp) ----
    // The drawings' file for a stock (the host's current stock when null):
    // 1 saves, 0 loads (appending). Only the page's price figure (id
    // 0x20000) keeps a file: "SaveDrawInfo\<code>,<period key>.dawline",
    // the code alone for a figure without a page.
    virtual void SerializeDrawings(StockInfo* stock, int save);
    // 1 when the file was read or replaced whole. A file that cannot be
    // read to its end is moved aside (".bad"); the drawings read before the
    // damage stay. A stored code the registry cannot make stops the load and
    // leaves the file alone.
    int ArchiveDrawings(const char* path, BOOL loading);
    // The drawings part of the file: i32 count, then per drawing its i32
    // type code and, for 30082-30101, its own fields.
    void SerializeDrawingList(CArchive& ar);
    // A tool of a stored code (30082-30101) with the rectangle and this
    // figure as owner; null for any other code or an unregistered one.
    CUserDrawing* DrawToolFactory(int code, const CRect& rect);
    // The period key of the page the figure belongs to (FALSE: no page).
    virtual BOOL GetDrawingPeriodKey(CString&) const { return FALSE; }
    // Mouse: a press with a drawing command makes a drawing (-32000), a
    // press on a drawing selects it (-32000), else bar + 1 (0 off the bars);
    // a move over the current drawing -32000.
    int HitTestHandle(int x, int y, CVqView* host, int down, int flags) override;
    void TrackHandle(int code, int x, int y, CVqView* host) override;
    HCURSOR GetHandleCursor(int code) const override;
    void EditProperties(int code, CVqView* host) override;
    // Delete removes the current drawing; other keys go to it.
    int OnKey(UINT key, UINT a, UINT b, CVqView* host) override;
    // Operations 0 properties, 1 copy, 2 delete, 3 delete all, 4 drawing
    // list, 5 nothing, 6 count; the figure itself when the answer is not 0.
    CVqBase* DrawToolCommand(CVqView* host, int operation, int drawing) override;
    int RunDrawingCommand(CVqView* host, int operation, int drawing);
    int SetCurrentTool(CUserDrawing* drawing, CVqView* host, int operation, int given);
    // A copy 10 pixels right and down, made current; 0 for a code the
    // registry cannot make.
    int CloneDrawing(CUserDrawing* source, CVqView* host);
    void DrawUserDrawings(CDC* dc, int extra) override;
    // Only a current drawing of type 5 gives cursor data (no tool has that
    // type); otherwise the record is reset and the answer is 0.
    int GetCursorDataText(CursorDataRecord* record, int bar, POINT point) override;
    // The draw-line trading drawing of a trade record (1 when made).
    int CreateTradeDrawing(const BYTE* record);
    BOOL IsCurrentTool(const CVqDrawObj* drawing) const { return drawing && drawing == m_pCurrentDrawing; }
    BOOL ReleaseCurrentIfOutside(int x, int y);
    BOOL IsPointOnCurrent(int x, int y) const;
    // The rectangle the tools keep their handles in: the painter's plot.
    CRect GetAxisRect() const;
    void TrackRect(int code, CPoint point, CVqView* host, UINT flags) override;

    int SetRectOnHost(const CRect& rect, CVqView* host) override;
    BOOL GetTrackLimitRect(CRect& out, int x, int y) override;
    void DrawContent(CDC* dc, int extra) override;

    // ---- own virtual operations ----
    virtual int Resize(const CRect& rect, CVqView* host, int mode);
    void SetBarCount(int n) override;
    virtual void SetRowHeight(int h);
    virtual void SetRows(int count, int fixed);
    virtual double GetBarX(int bar) const;
    virtual int GetColumnX(int index) const;
    virtual CValuePoint PointToValue(int x, int y, int extra);
    virtual CPoint ValueToPoint(const CValuePoint& value);
    virtual int GetBarDate(int, uint32_t&) const { return 0; }
    virtual int FindBarByDate(uint32_t, int&) const { return 0; }
    virtual int ClipDateRange(DateSpan&, const DateSpan&) { return 0; }
    virtual int HitTestBar(int x, int y, BOOL exact) const;
    virtual void RecalAxisScalePos(int) {}
    virtual void GetBarSpanRect(int first, int last, CRect& out) const;
    virtual void SetKeyName(const char* name);
    virtual void SetDrawingFileKey(const char* text) { m_indicatorTexts.m_strName = text ? text : ""; }
    virtual BOOL CanDraw() const;
    virtual RECT GetPainterRect() const;
    virtual void* HasKLineIndicator() { return nullptr; }
    virtual int SetManualScale(const FormulaNumber&, const FormulaNumber&, BYTE* /*event*/) { return 0; }
    virtual int DragScroll(UINT, int, int, int, int, BYTE* /*event*/) { return 0; }
    virtual int FindBarByValue(const BarPosEntry* table, double pitch, int x) const;
    // Tracks a drag that starts at (x, y): a right-button rubber band zooms
    // to its span, in pan mode the drag scrolls. 4 when something was applied.
    virtual int TrackMouse(UINT flags, int x, int y, BYTE* event);
    // Zooms to the bars between two points (the zoom requests build it).
    virtual void* ZoomToRange(int, int, int, int, BYTE* /*event*/) { return nullptr; }
    virtual int CountBarsBetween(uint32_t, uint32_t) { return 0; }
    // Fills an interval statistics record over the figure's bars; the
    // figure's answer (0: none filled).
    virtual int GetIntervalStats(void* /*record*/) { return 0; }
    virtual IPainterIndicator* GetIndicatorObject() const { return nullptr; }

    // ---- series drawing for the indicator object (nothing here) ----
    // The bars [first, first + count) as K-lines with the object's state.
    virtual void DrawBarsSeries(CDC*, const RECT& /*clip*/, int /*first*/, int /*count*/, KLineDrawState*, DWORD) {}
    // One output line; the object fills values, range and pens, the figure
    // the bar positions. subCount > 0 divides the body among side-by-side lines.
    virtual void DrawLineSeries(CDC*, OutputLineBlock&, int /*subCount*/) {}
    // One output line as sticks coloured by the bars from the first visible one.
    virtual int DrawStickSeries(CDC*, OutputLineBlock&) { return -1; }
    // The visible bar whose body holds (x, y), from bar for count bars; -1.
    virtual int HitTestKLineBars(int /*x*/, int /*y*/, int /*bar*/, int /*count*/, DWORD /*flags*/) { return -1; }
    // The index (in the block) of the value whose drawing holds the point; -1.
    virtual int HitTestLineSeries(OutputHitBlock&) { return -1; }

    // ---- non-virtual ----
    void SetValueFormat(int divisor, int decimals, BOOL clamp);
    BOOL HasIndicator(const char* name) const;
    void RectToValues(CValuePointPair& out, const CRect& rect, CValuePoint* range);
    void ValuesToRect(CRect& out, const CValuePointPair& pair, int extra);
    double ValuePerRow(double range, double& out) const;
    // The plot area with the invariant applied.
    void SetPlotRect(const CRect& rect);

    // ---- painter owner ----
    DWORD GetKey() const override { return GetId(); }
    DWORD GetStateBits() const override { return GetState(); }
    bool IsIntraday() const override { return (m_wStyle & 2) != 0; }
    int GetActiveId() const override { return m_byVisible; }
    int GetTitleEnd() const override { return 0; }
    int GetTitleButtonWidth() const override { return 0; }
    int GetZoomLevel() const override { return m_nZoomLevel; }
    bool IsActiveInHost() const override { return false; }
    CChartPainter* GetPainter() override;
    IPainterIndicator* GetIndicator() const override { return GetIndicatorObject(); }
    const BarRecord* GetBars() const override { return nullptr; }
    int GetBarCount() const override { return 0; }
    bool GetBarTimeText(int, CString&, int) const override { return false; }
    DWORD GetRegionState() const override { return 0; }

    CChartPainterEx* GetPainterEx() const { return m_pPainter.get(); }
    bool IsOverlay() const { return m_bFlag1 != 0; }

    std::vector<CUserDrawing*> m_drawings;  // user drawings, owned, in creation order
    CUserDrawing* m_pCurrentDrawing = nullptr;
    int m_nDrawingHit = 0;
    FormulaNumber m_max{0.0};
    FormulaNumber m_min{0.0};
    int m_nRowHeight = 18;
    int m_nRowCount = 0;
    int m_nColumnCount = 0;
    int m_bFixedRows = 0;
    int m_nBarCount = 241;
    int m_nVisibleCount = 0;
    CRect m_rcPlot;
    std::vector<int> m_rowY;
    std::vector<float> m_columnX;
    std::vector<BarPosEntry> m_barPos;
    int m_nEdgeInset = 1;
    int m_nRowParity = 1;
    int m_nPriceDivisor = 1000;
    int m_nDecimals = 2;
    WORD m_wStyle = 0;
    double m_dValuePerRow = 0.0;
    int m_nCursorBar = -1;
    int m_nPrevCursorBar = -1;
    CString m_strKeyName;
    BYTE m_bFlag1 = 0;  // overlay byte: drawn over the main chart (an "MA" on the candles)
    int m_nZoomLevel = -1;
    BYTE m_bFlag2 = 0;
    int m_nLineDrawResult = 0;
    CParamTexts m_indicatorTexts;
    float m_fShift1 = 0, m_fShift2 = 0, m_fShift3 = 0, m_fShift4 = 0;

protected:
    // A new drawing of the tool at a click; -32000, or 0 when none is made.
    int PlaceDrawing(int tool, int x, int y, CVqView* host);
    // The entries of a loaded file from the first one this program cannot
    // make: written back unchanged after the drawings when that file is saved.
    struct HeldDrawingEntries {
        CString path;
        LONG count = 0;
        ULONGLONG offset = 0;
        std::string bytes;
    };
    HeldDrawingEntries m_heldDrawings;

    // x of entry 0 of the bar-position table (the table must exist).
    double FirstBarX() const { return m_barPos.empty() ? 0.0 : m_barPos[0].x; }

    std::unique_ptr<CChartPainterEx> m_pPainter;
};

// ---- series scans (INT_MAX marks a missing value and is skipped) ----
// field: 1 open, 2 high, 3 low, 4 close, 5 volume, 6 amount.
void ScanBarField(int field, const BarRecord* bars, int from, int to, int& maxIndex, int& minIndex, int& max,
                  int& min);
double SumBarField(int field, const BarRecord* bars, int from, int to);
int ScanIntMax(const int32_t* values, int from, int to, int max, int& min);
int ScanIntSeries(const int32_t* values, int from, int to, int max, FormulaNumber& min);
// min starts at INT_MAX and max at INT_MIN; the indices stay -1 when nothing counts.
void ScanNumberSeriesAt(const FormulaNumber* series, int from, int to, double& min, double& max, int& minIndex,
                        int& maxIndex);
FormulaNumber ScanNumberSeries(const FormulaNumber* series, int from, int to, const FormulaNumber& max,
                               FormulaNumber& min);
int MaxDeviation(const int32_t* values, int from, int to, int base, int seed);
int MaxRecordDeviation(const BYTE* records, int from, int to, int base, int seed);
