// CChartPainterEx: the painter every figure creates. It adds the drawing of
// whole series, K-line bars, trading-signal marks, indicator output lines
// with their formula drawings, and the indicator title line, all in plot
// offsets (x from the plot's left edge, y upward from its bottom edge) that
// the data window (set to the plot's own size) turns into pixels.
#pragma once

#include "chart/painter/ChartPainter.h"
#include "chart/painter/PainterBlocks.h"

class FormulaNumber;
struct FormulaValueArray;

// A formula parameter as the title line reads it: its name, current value
// and flags (0x1000000: its value replaces its name at the end of a line name).
struct TitleParameter {
    CString name;
    double value = 0.0;
    DWORD flags = 0;
};

// The indicator as its title line shows it.
struct IndicatorTitleRecord {
    CString name;
    CString displayName;
    CString parameterText;
    WORD flags = 0;  // low byte: formula type; 0x100, 0x200, 0x800, 0x2000 below
    COLORREF titleColor = 0;
    // The formula's parameters in library order; when empty the title line
    // looks the formula up in the library by name and type.
    std::vector<TitleParameter> parameters;
};

namespace titleflag {
inline constexpr WORD kNameHidden = 0x100;
inline constexpr WORD kParametersHidden = 0x200;
inline constexpr WORD kDisplayName = 0x800;
inline constexpr WORD kWrongPeriod = 0x2000;
}  // namespace titleflag

class CChartPainterEx : public CChartPainter {
public:
    explicit CChartPainterEx(IPainterOwner* owner) : CChartPainter(owner) {}

    void SetDataWindow(double x1, double y1, double x2, double y2) override;
    // Converts a segment's two points from plot offsets to pixels (a
    // coordinate of -1 stays -1) before the base test.
    int HitTest(DWORD flags, POINT point, RECT shape, int hitCode) override;

    POINT DataToPixelF(float x, float y) { return DataToPixel(x, y); }
    void PixelToData(POINT point, float& x, float& y) const;
    void MoveToData(double x, double y);
    void LineToData(double x, double y);
    void DrawShapeAtData(double x, double y, int kind, double size);
    // The selection mark (an inverted 6 x 6 square) when x lies more than
    // spacing beyond last; stores x in last. 1 when drawn.
    int DrawMarkIfSpaced(double x, double y, double& last, double spacing);

    // ---- series --------------------------------------------------------------
    void DrawTickVolumeSticks(const VolumeSticksBlock& block);
    void DrawVolumeSticks(const VolumeSticksBlock& block);
    void DrawCentredSticks(CentredSticksBlock& block);
    void DrawTickLine(const ValueLineBlock& block);
    void DrawValueLine(const ValueLineBlock& block);

    // ---- K-line bars -----------------------------------------------------------
    void DrawKLineBars(const KLineBlock& block);
    // The index of the bar whose body holds the point, -1 otherwise.
    int HitTestKLineBars(const KLineBlock& block);
    void DrawSignalMarks(int x, int plotBottom, RECT rect, const BarRecord& bar);

    // ---- output lines -----------------------------------------------------------
    void DrawOutputLine(const OutputLineBlock& block);
    int HitTestOutputLine(const OutputHitBlock& block);

    // ---- formula drawings ----------------------------------------------------------
    // One bar's record; A and P come back moved by the kinds that move them.
    void DrawFormulaRecord(const OutputLineBlock& block, POINT& a, POINT& p, const FormulaNumber& value,
                           const FormulaValueArray& record, int bar, float d, float e, POINT c, POINT dPoint,
                           const RECT& barRect);
    // The whole-plot kinds; TRUE ends the line.
    BOOL DrawFormulaPlotRecord(const OutputLineBlock& block, int bar);

    // ---- title line -----------------------------------------------------------------
    // markerFlags bit 1 (0x2): a rising or falling triangle before each value;
    // iconFlags 0x800: the parameter icon; kindFlags: the indicator's kind
    // word with its mark bits. Returns the x after the last entry (0 on failure).
    int DrawIndicatorTitle(IPainterOwner* figure, const IndicatorTitleRecord& record,
                           const std::vector<COutputLine*>* lines, int bar, SHORT defaultDecimals,
                           DWORD markerFlags, DWORD iconFlags, DWORD kindFlags, int xOffset);

private:
    void DrawKLineBar(const KLineBlock& block, const BarRecord* bars, int bar, int x, int highRow, int lowRow,
                      RECT body, bool rising, CPen* risePen, CBrush* riseBrush, CPen* fallPen, CBrush* fallBrush,
                      int cell);
    void DrawBarInStyle(KLineDrawState& state, int x, int highRow, int lowRow, RECT body, double volume,
                        bool rising, CPen* pen, CBrush* brush, CPen* risePen, CPen* fallPen, int cell);
    void DrawTowerBar(KLineDrawState& state, int x, RECT body, bool rising, int closeRow, CPen* risePen,
                      CPen* fallPen);
    void DrawExtremeLabel(KLineDrawState& state, int x, int row, double value);
    void DrawVolumeSticksFrom(const VolumeSticksBlock& block, bool slots);
    void DrawValueLineFrom(const ValueLineBlock& block, bool slots);
    void DrawRecordText(const OutputLineBlock& block, POINT& p, const FormulaValueArray& record);
    void ApplyPlacement(const COutputLine* line, POINT& p) const;
    void DrawRecordLine(POINT& a, POINT& p, const FormulaValueArray& record);
    void DrawRecordStick(const OutputLineBlock& block, POINT a, POINT p, const FormulaValueArray& record, float d);
    void DrawRecordSlope(POINT& a, POINT& p, const FormulaValueArray& record);
    void DrawRecordCandle(const OutputLineBlock& block, const FormulaNumber& value, const FormulaValueArray& record,
                          int bar, float d, POINT& a, POINT& p);
    void DrawRecordServerMarks(POINT a, POINT& p, const FormulaValueArray& record, float d, POINT c, POINT dPoint);
    void DrawRecordBackground(const OutputLineBlock& block, const FormulaValueArray& record, float e,
                              const RECT& barRect);
    bool DrawRecordPartLine(const OutputLineBlock& block, const FormulaValueArray& record, int bar,
                            const RECT& barRect, POINT& a, POINT& p);
    void DrawServerBoxes(const FormulaValueArray& record);
    float BarX(const OutputLineBlock& block, int bar) const;
};

// Draws the bitmap file named by number + ".bmp" from the images folder of
// face 3, stretched by the extra width and centred on x. TRUE when drawn.
BOOL DrawNumberedBitmap(CDC* dc, int x, int y, int number, int extraWidth);
