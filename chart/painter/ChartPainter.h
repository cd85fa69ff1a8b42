// CChartPainter: what every chart figure draws with. It keeps the figure's
// geometry (the given rectangle, the area inside it as fractions, the four
// margins and the plot rectangle), the vertical value range and its axis
// type, the bottom-axis scale, the grid divisions, the colour items and,
// between BeginDraw and EndDraw, the device context.
//
// Rules every operation keeps:
// - Setters take -1 (integers) and -1.0 (doubles) as "keep the current value".
// - Drawing is immediate: each call creates its pens, brushes and fonts,
//   selects them, draws and selects the previous objects back.
// - Text is drawn with a transparent background; the anchor is moved by the
//   painter's text alignment (0 left, 1 centre, 2 right; 0 top, 4 middle,
//   8 bottom).
// - Values 2147483647 and -2147483648 (as integers, floats or doubles) are
//   "no value" and are never drawn.
// - Computed coordinates go through pixel::Trunc: a non-finite value is no
//   point, anything else is clamped into the int range.
// - All painters share one font description (LOGFONT), changed right before
//   each use; all painting runs on the GUI thread.
#pragma once

#include <initializer_list>
#include <vector>

#include "chart/painter/LabelValueItem.h"
#include "chart/painter/PainterOwner.h"
#include "platform/CString.h"
#include "platform/GdiObjects.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

class CDC;
class CFont;
class CArchive;
class CLineAttr;
class CImageList;
struct StarFieldItem;
struct BarRecord;
struct MoveCostState;
struct MoveCostColours;

// Painter option flags.
namespace painterflag {
inline constexpr DWORD kLeftAxis = 0x10;
inline constexpr DWORD kRightAxis = 0x40;
inline constexpr DWORD kBottomAxis = 0x80;
inline constexpr DWORD kTopLabel = 0x100;
inline constexpr DWORD kBottomLabel = 0x200;
inline constexpr DWORD kCentred = 0x400;
inline constexpr DWORD kFillBackground = 0x800;
inline constexpr DWORD kAreaFrame = 0x1000;
inline constexpr DWORD kZeroLine = 0x2000;
inline constexpr DWORD kDenseEvenGrid = 0x4000;
inline constexpr DWORD kTimeLabels = 0x8000;
inline constexpr DWORD kLeftMargin = 0x10000;
inline constexpr DWORD kTopMargin = 0x20000;
inline constexpr DWORD kRightMargin = 0x40000;
inline constexpr DWORD kBottomMargin = 0x80000;
inline constexpr DWORD kSelection = 0x100000;
inline constexpr DWORD kOmitFirstXLabel = 0x800000;
inline constexpr DWORD kOmitLastXLabel = 0x1000000;
inline constexpr DWORD kPlainLabels = 0x2000000;
inline constexpr DWORD kInitial = 0x50010;
}  // namespace painterflag

// A margin measured from the fonts: its size and the label row height.
struct MarginSpec {
    int size = 0;
    int rowHeight = 0;
    int spare = 0;
};

// Within 2 pixels (exclusive) of either end point in both directions.
bool IsNearEndpoint(POINT p1, POINT p2, POINT point);
// Near an end point, or within the segment's x span and less than 8 pixels
// from the line vertically (the span itself for a vertical segment).
bool IsNearSegment(POINT p1, POINT p2, POINT point);

// The hit code of the K-line bars themselves.
inline constexpr SHORT kKLineHitCode = 241;

class CChartPainter {
public:
    explicit CChartPainter(IPainterOwner* owner);
    virtual ~CChartPainter();
    CChartPainter(const CChartPainter&) = delete;
    CChartPainter& operator=(const CChartPainter&) = delete;

    // ---- virtual operations ----------------------------------------------
    virtual void SetDataWindow(double x1, double y1, double x2, double y2) = 0;
    virtual void DrawBottomAxis();
    virtual void DrawLeftAxis();
    virtual void DrawRightAxis();
    virtual void DrawLeftAxisCentered();
    virtual void DrawRightAxisCentered();
    virtual void DrawGrid();
    virtual void DrawExtra() {}
    virtual void DrawHook() {}
    // A line in the colour of the emphasis item, with the given width and style.
    virtual void DrawEmphasisLine(int x1, int y1, int x2, int y2, int width, int style);
    // 1 hit, 0 missed, 2 the style cannot be hit. shape: a rectangle or the
    // two end points of a segment (left, top) - (right, bottom).
    virtual int HitTest(DWORD flags, POINT point, RECT shape, int hitCode);
    virtual void DrawLegendItem(COLORREF color, int row, const char* text);
    virtual void DrawMarkers(const StarFieldItem* items, int first, int count, const CLineAttr* line);
    virtual void Serialize(CArchive&) {}
    // A data point as a pixel, the row kept strictly inside the plot; also
    // the current pen position.
    virtual POINT DataToPixel(double x, double y);

    // ---- set-up ------------------------------------------------------------
    void Init();
    void SetRect(const RECT& rect);
    void SetAreaFractions(double left, double top, double right, double bottom);
    void CalcArea(int left, int top, int right, int bottom);
    void SetMarginSpec(const MarginSpec& spec, int side);
    const MarginSpec* GetMarginSpec(int side) const;
    void SetMargins(int left, int top, int right, int bottom);
    // codeAndRow[0] holds the stock's market type, codeAndRow[1] receives
    // the label row height. Returns the four margins (left, top, right, bottom).
    RECT CalcMargins(int32_t codeAndRow[2], int mode, CDC* dc);
    // Measures the four margin specs in the fonts and applies them.
    void MeasureMarginSpec(CDC* dc);
    RECT MeasureMargins(CDC* dc);
    void SetXDivisions(int count);
    void SetYDivisions(int count);
    void SetLabelGaps(BYTE leftGap, BYTE topGap, BYTE rightGap, BYTE tickLength);
    void SetValueRange(double min, double max, double aux, double base, int divisor, int decimals, int auxInt,
                       int ignored = 0);
    void SetScaleValues(double xStart, double xEnd, double xAux, double xFirstBar, int xDivisor, int xDecimals,
                        int xAuxInt, int ignored = 0);
    void SetScaleValue(double value, BOOL clear);
    void SetTextAlign(int horizontal, int vertical);
    void SetFlags(DWORD mask) { m_dwFlags |= mask; }
    void ClearFlags(DWORD mask) { m_dwFlags &= ~mask; }
    DWORD TestFlags(DWORD mask) const { return m_dwFlags & mask; }
    IPainterOwner* GetOwner() const { return m_pOwner; }
    // ---- cost distribution (ChartPainterCostDistribution.cpp) ----------------
    // The distribution of the bar at index `bar` over the plot's rows and the
    // painter's value range (bars in the same price units). totalShares is
    // the stock's total capital in units of 10 000 shares; without one the
    // state's fallback window is taken. 1 when computed, 0 on failure (the
    // state's valid flag is left clear).
    int CalcCostDistribution(const BarRecord* bars, int count, MoveCostState* state, int bar, double totalShares);
    // Paints the last distribution between BeginDraw and EndDraw; the text
    // block goes to textRect's bottom left, the legend to its bottom right.
    // tradable is the tradable capital in hundreds of shares. 0 when
    // nothing is valid to draw.
    int DrawCostDistribution(const MoveCostState* state, const MoveCostColours* colours, const RECT& textRect,
                             double tradable);
    void SetFigureLists(std::vector<IPainterOwner*>* figureList, std::vector<IFigureGroup*>* figureGroups);
    std::vector<IPainterOwner*>* GetFigureList() const { return m_pFigureList; }
    std::vector<IFigureGroup*>* GetFigureGroups() const { return m_pFigureGroups; }
    void SetGridColorItems(CLineAttr* vertical, CLineAttr* horizontal);
    void SetAxisTextColorItem(CLineAttr* item) { m_pAxisTextColor = item; }
    void SetHideRightAxis(BYTE hide) { m_bHideRightAxis = hide; }
    void SetAxisType(int type) { m_nAxisType = type; }
    bool IsAxisType(int type) const { return m_nAxisType == type; }
    void SetHitCode(int code) { m_nHitCode = static_cast<SHORT>(code); }
    SHORT GetHitCode() const { return m_nHitCode; }
    bool IsHitCode(int code) const { return static_cast<SHORT>(code & 0xFFFF) == m_nHitCode; }
    void SetPictureArg(int arg) { m_nPictureArg = arg; }

    // ---- drawing (only between BeginDraw and EndDraw) ----------------------
    void BeginDraw(CDC* dc);
    void EndDraw();
    CDC* GetDC() const { return m_pDC; }
    void DrawAxes();
    void DrawLine(int x1, int y1, int x2, int y2, int dotStep, const CLineAttr* item);
    void DrawDottedLine(int x1, int y1, int x2, int y2, int step, COLORREF color);
    void DrawRectOutline(int left, int top, int right, int bottom);
    void DrawCircle(int x, int y, int radius);
    void FillCircle(int x, int y, int radius);
    void DrawCross(POINT point, int half);
    void DrawFrame(const CLineAttr* item, int inset);
    void DrawShape(double x, double y, int kind, double size, const char* text = nullptr);
    void DrawShadedBar(int left, int top, int right, int bottom, const CLineAttr* item, DWORD flags);
    BOOL DrawText(int x, int y, double angle, const char* text, UINT format = 0, DWORD flags = 0, int extra = 0);
    static void FormatValue(int decimals, CString& out, double value);
    // Title line from a list of entries; the x after the last drawn entry,
    // 0 on failure.
    int DrawFormattedText(std::initializer_list<const LabelValueItem*> items);
    int DrawTitleItems(const std::vector<const LabelValueItem*>& items);
    void DrawBottomMarginText(const char* text, int side);
    void DrawLeftMarginText(const char* text, BOOL atBottom);
    void DrawPriceTag(double value, COLORREF textColor, COLORREF boxColor, COLORREF lineColor, const char* label,
                      int dotStep);
    void FormatBarTime(int bar, CString& out, BOOL isLast) const;

    // ---- geometry and selection --------------------------------------------
    RECT GetPlotRect() const { return RECT{m_nLeft, m_nTop, m_nRight, m_nBottom}; }
    RECT GetTitleRect() const;
    RECT GetMarginRect(DWORD which) const;
    RECT GetCornerRect(int mode) const;
    void DrawCornerIcons(DWORD stateBits);
    int HitTestCornerIcons(int x, int y, DWORD stateBits) const;
    void SetSelectionRect(int left, int top, int right, int bottom, IPainterOwner* figure, int mode);
    RECT GetSelectionRect() const { return m_rcSelection; }
    void ClearSelectionRect();
    RECT GetSelectionGripRect() const;
    IFigureGroup* FindFigureGroup(IPainterOwner* figure) const;
    IPainterOwner* FindNeighbourFigure(IPainterOwner* figure, BOOL forward) const;
    const ExtremeRecord* GetExtremeRecord(int which) const;
    bool IsBarUp(int bar) const;

    // ---- fonts, labels and value mapping -----------------------------------
    CFont* GetFont(int kind) const;
    int SetFontHeightByKind(int kind);
    static LOGFONT& SharedFont();
    int MeasureLabel(CDC* dc, BOOL packed) const;
    static CString UnitSuffix(int divisor);
    // Offset of a value above the plot's bottom edge; false when the value
    // maps to no pixel (no finite result, or <= 0 on a logarithmic axis).
    bool TryValueToY(double v, int& y) const;
    int ValueToY(double v) const;
    int PixelToValueText(POINT point, CString& out);
    static bool IsValidInt(const int32_t* value);
    static bool IsValidFloat(const float* value);
    static bool IsValidDouble(double value);
    static bool AllValidInt(std::initializer_list<int32_t> values);
    static bool AllValidDouble(std::initializer_list<double> values);

    // ---- state read by figures and tests -----------------------------------
    double GetMin() const { return m_dMin; }
    double GetMax() const { return m_dMax; }
    double GetBaseValue() const { return m_dBaseValue; }
    double GetRangeAux() const { return m_dRangeAux; }
    int GetValueDivisor() const { return m_nValueDivisor; }
    int GetValueDecimals() const { return m_nValueDecimals; }
    RECT GetArea() const { return m_rcArea; }
    RECT GetMargins() const { return m_rcMargins; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetMinSide() const { return m_nMinSide; }
    POINT GetCurrentPoint() const { return m_ptCurrent; }

protected:
    // Pens and brushes from colour items (style, width, colour).
    static void MakePen(CPen& pen, const CLineAttr* item);
    static COLORREF ColorOf(const CLineAttr* item);
    static CLineAttr* EnvColor(SHORT id);
    bool IsIntradayOwner() const { return m_pOwner && m_pOwner->IsIntraday(); }
    bool HasNonIntradayOwner() const { return m_pOwner && !m_pOwner->IsIntraday(); }
    void DrawPlotFrame();
    void DrawValueLabel(double value, int x, int y);
    int UnitScaleFactor(double& lo, double& hi, int allowed) const;
    void DrawUnitSuffix(int factor, int x, int y);
    int TitleLine(const std::vector<const LabelValueItem*>& items, bool arrayForm);
    // Whether the figure is tall enough for a title row in the DC's font: a
    // shorter one draws no title, which would lie over the figure below.
    bool TitleRowFits(CDC* dc) const;
    int RowOf(double value);

public:
    // Fields: the names the figures and the drawing code share.
    RECT m_rcPlot{};
    int m_nSavedBkMode = 0;
    DWORD m_dwFlags = painterflag::kInitial;
    SHORT m_nHitCode = -1;
    double m_dMin = 0.0, m_dMax = 0.0;
    double m_dRangeAux = 1.0;
    double m_dBaseValue = 0.0;
    int m_nValueDivisor = 1;
    int m_nValueDecimals = 0;
    int m_nRangeAuxInt = 0;
    std::vector<double> m_arrScaleValues;
    double m_dXStart = 0.0, m_dXEnd = 0.0, m_dXAux = 1.0, m_dXFirstBar = 0.0;
    int m_nXDivisor = 1;
    int m_nXDecimals = 0;
    int m_nXAuxInt = 0;
    CLineAttr* m_pBackColor = nullptr;
    CLineAttr* m_pGridVertColor = nullptr;
    CLineAttr* m_pGridHorzColor = nullptr;
    CLineAttr* m_pFrameColor = nullptr;
    CLineAttr* m_pScaleLineColor = nullptr;
    CLineAttr* m_pAxisTextColor = nullptr;
    CLineAttr* m_pTitleColor = nullptr;
    double m_dXPerPixel = 0.0, m_dYPerPixel = 0.0;
    double m_dDataLeft = 0.0, m_dDataBottom = 0.0, m_dDataRight = 0.0, m_dDataTop = 0.0;
    double m_dFracLeft = 0.0, m_dFracTop = 0.0, m_dFracRight = 1.0, m_dFracBottom = 1.0;
    int m_nMinSide = 0;
    int m_nTextAlignH = 0;
    int m_nTextAlignV = 0;
    BYTE m_bHideRightAxis = 0;
    int m_nAxisType = 0;
    RECT m_rcMargins{};
    MarginSpec m_marginSpec[4] = {{66, 45, 70}, {20, 20, 30}, {50, 35, 60}, {23, 20, 30}};
    std::vector<IPainterOwner*>* m_pFigureList = nullptr;
    std::vector<IFigureGroup*>* m_pFigureGroups = nullptr;
    IPainterOwner* m_pOwner = nullptr;
    RECT m_rcArea{};
    RECT m_rcFull{};
    CDC* m_pDC = nullptr;
    int m_nPictureArg = 0;
    POINT m_ptCurrent{};
    RECT m_rcSelection{};
    int m_nLeft = 0, m_nRight = 0, m_nTop = 0, m_nBottom = 0;
    int m_nWidth = 0, m_nHeight = 0;
    int m_nXTicks = 50, m_nYTicks = 50;
    int m_nXMajor = 10, m_nYMajor = 10;
    BYTE m_nLeftLabelGap = 3, m_nTopGap = 3, m_nRightLabelGap = 3, m_nTickLength = 4;
    int m_nXMinorPerMajor = 5, m_nYMinorPerMajor = 5;
    // The last trading signal drawn: its anchor and sequence number.
    POINT m_ptLastSignal{};
    int m_nLastSignal = -1;
};
