// CTechAnalysisObj: the indicator object of an indicator figure: one result
// series (COutputLine) per output line of its formula, the data length they
// are sized for, and the value range of the last measured bar range.
//
// Rules kept here:
//   - a maximum of -2147483648 and a minimum of 2147483647 mean "none";
//     invalid values take no part in a range;
//   - a range is measured only for 0 <= from < to <= data length; outside
//     it nothing changes;
//   - without reset the range only widens from call to call;
//   - a lone value of 0 (from 0 to 1) gives the range [-1, 1] so the scale
//     is never flat.
//
// CTechAnalysisKLine is the price object (KLINE and the other main-chart
// styles): its range comes from the bars, with 5 % room above and below.
// CTechAnalysisMIKE computes its seven bands natively into integer series.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/FormulaNumber.h"
#include "app/OutputLine.h"
#include "app/ParamTexts.h"
#include "chart/painter/PainterBlocks.h"
#include "chart/painter/PainterOwner.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class CVqMinuteFigure;
class CDrawTechKLine;
class CCutTechAnalysis;
class CExpression;
class CExpValue;
class CExpressionMap;
class CVqDataSource;
class CIndicatorCompanion;
class CDC;
struct BarRecord;

inline constexpr double kNoMaximum = -2147483648.0;
inline constexpr double kNoMinimum = 2147483647.0;

// Main-chart style codes (the figure menu's command ids).
inline constexpr int kStyleKLine = 28724;

class CTechAnalysisObj : public IPainterIndicator {
public:
    explicit CTechAnalysisObj(const char* name = "");
    virtual ~CTechAnalysisObj();
    CTechAnalysisObj(const CTechAnalysisObj&) = delete;
    CTechAnalysisObj& operator=(const CTechAnalysisObj&) = delete;

    // ---- virtual operations ----
    virtual void GetMinMax(CVqMinuteFigure* figure, int from, int to, BOOL reset);
    virtual void CalcBarExtremes(CVqMinuteFigure*, int, int) {}
    virtual int GetMaxParameter() const;
    // Lets the user change the parameters; TRUE when they changed. The
    // parameter dialog is the frame's, which this object cannot reach yet.
    virtual BOOL EditParameters();
    // Takes the parameters stored for the stock code under the parameter
    // key, when the environment has them.
    virtual void LoadStockParameters(const char* code);
    // Copies at most the parameter count of values; code becomes the
    // parameter code.
    void ApplyStockParameters(const char* code, const std::vector<int32_t>& values);
    virtual void CalcRange(const BarRecord* bars, int from, int to, int* mode, CVqMinuteFigure* figure, int extra);
    virtual int GetStyle() const { return -1; }
    virtual void SetStyle(int) {}
    virtual BOOL IsStyle(int) const { return FALSE; }
    virtual BOOL UsesIntegerSeries() const { return FALSE; }
    virtual BOOL IsKLine() const { return FALSE; }
    // Draws the lines over the bars [first, first + count) through the
    // figure's series drawing.
    virtual void DrawLines(CDC* dc, const RECT& rect, CVqMinuteFigure* figure, int first, int count);
    // The bar (absolute index) whose drawing holds the point, -1 when none;
    // hitLine receives the line that was hit when flags hold 0x4000.
    virtual int HitTest(CVqMinuteFigure* figure, POINT point, int first, int count, DWORD flags,
                        COutputLine** hitLine);

    // ---- drawing ----
    // The title line: name, parameters and the values of bar; the x after it.
    int Draw(CDC* dc, CVqMinuteFigure* figure, int bar, int decimals, int drawFlag, int extra);
    // The scale of a figure sharing a column with others: prices widened by
    // the main-chart overlays, each in its own unit (0 when none).
    FormulaNumber GetGroupMin() const;
    FormulaNumber GetGroupMax() const;
    // On a percent axis the figure's base (its first visible open) moved by
    // percent; otherwise, or without a bar in view, the group extreme. The
    // maximum also needs the figure in the painter's first group.
    FormulaNumber GetScaleMin(CVqMinuteFigure* figure, double percent) const;
    FormulaNumber GetScaleMax(CVqMinuteFigure* figure, double percent) const;
    // A main-chart overlay formula joins the main price figure's group; one
    // with formula flag 128 hides the price bars. TRUE when applied.
    BOOL ApplyMainChartOverlay(CCutTechAnalysis* cut = nullptr);
    void GetMinMaxValues(FormulaNumber& min, FormulaNumber& max) const {
        min = m_min;
        max = m_max;
    }
    // Text export: per line "NAME.LINE" (or NAME) and the value of one bar
    // ("%-.3f", empty for a missing value), each followed by separator.
    CString GetLineNamesText(const char* separator) const;
    CString GetValuesText(int bar, const char* separator) const;
    // "复制数据": every bar's date and line values (a price object: its bars)
    // as tab-separated text on the clipboard. 1 when copied or when the
    // clipboard could not be reached; 0 without bars or when the text could
    // not be placed.
    virtual int CopyDataToClipboard(UINT command, LPARAM parameter);
    // "区间数据复制": the bars of the figure's last zoomed interval, prices
    // in the stock's unit, with the line values, as tab-separated text on
    // the clipboard, then "已复制%d至%d数据到剪贴板上!". 1 when copied; 0
    // for no interval, no bars or a clipboard that took nothing.
    virtual int CopyRangeToClipboard(CDrawTechKLine* figure);
    // The figure menu's indicator commands: 28719 copies the data, 28739
    // the interval of the owner figure; the
    // others go to the frame's page command with the descriptor. FALSE when
    // the data sink reports no frame.
    virtual int OnCommand(UINT command, LPARAM parameter);
    // ---- formula binding ----
    // Binds the object to the library formula of that name and type (1, 2,
    // 4 or 8): one result series per output line with the line's drawing
    // attributes. An object keeps its first name for life. A formula not in
    // the library yet leaves the object waiting for it (TRUE).
    BOOL LoadIndicator(const char* name, int type);
    BOOL LoadIndicatorFrom(CExpression* formula);
    // Looked up in the library on every call (formulas can be replaced).
    CExpression* GetFormula() const;
    CExpValue* GetFormulaValue() const;
    // Whether the formula may be drawn in the page's current period.
    BOOL CheckPeriod(const CCutTechAnalysis* cut);
    // The last period check found the formula barred from the page's period.
    BOOL IsWrongPeriod() const { return m_bWrongPeriod; }
    // The current parameter values, "%.3f" without trailing zeros, joined
    // with ",".
    static CString BuildParamText(CExpressionMap* parameters);
    // The bars the output lines are calculated over.
    void SetDataSource(CVqDataSource* source) { m_pDataSource = source; }
    int GetTypeByte() const { return m_descriptor.m_wFlags & 0xFF; }

    // ---- binding and series ----
    void SetOwner(CVqMinuteFigure* figure) { m_pOwner = figure; }
    CVqMinuteFigure* GetOwner() const { return m_pOwner; }
    void SetName(const char* name) { m_descriptor.m_strName = name ? name : ""; }
    const CString& GetName() const { return m_descriptor.m_strName; }
    int GetFormulaKind() const { return m_nFormulaKind; }
    BOOL IsFormulaKind(int mask) const { return (m_nFormulaKind & mask) != 0; }
    BOOL IsKLineIndicator() const { return IsKLine(); }
    int GetRowCount() const { return m_nRowCount; }
    COutputLine* GetLine(int n) const override;
    int GetLineCount() const override { return static_cast<int>(m_lines.size()); }

    // ---- what the painter reads ----
    // The formula kind (1, 2, 4, 8) with the marks a hit test left.
    DWORD GetKindWord() const override { return static_cast<DWORD>(m_nFormulaKind) | m_dwMarks; }
    void SetMarkBits(DWORD bits) override { m_dwMarks |= bits & kMarkBits; }
    void ClearMarkBits() { m_dwMarks = 0; }
    const ExtremeRecord* GetLowestRecord() const override { return nullptr; }
    const ExtremeRecord* GetHighestRecord() const override { return nullptr; }
    // Appends a result series (the formula binding makes them per output line).
    COutputLine* AddLine(const char* name);
    void TrimLines(int n);
    void FreeLines() { TrimLines(0); }
    // Sizes every result series (and the integer series of a native variant)
    // for n bars; the values already computed are kept.
    void SetDataLength(int n);
    int GetDataLength() const { return m_nDataLength; }
    void Clear();

    // ---- range ----
    FormulaNumber GetMax() const { return m_max; }
    FormulaNumber GetMin() const { return m_min; }
    // Both only when both are valid.
    BOOL GetRange(FormulaNumber& min, FormulaNumber& max) const;
    void SetRange(double min, double max) {
        m_min = min;
        m_max = max;
    }
    void ResetRange() {
        m_max = kNoMaximum;
        m_min = kNoMinimum;
    }
    // The extremes over [from, to), from scratch (what a scroll asks for).
    void CalcMinMax(int from, int to) { GetMinMax(m_pOwner, from, to, TRUE); }

    BOOL IsLinesEnabled() const { return m_bLinesEnabled; }
    void SetLinesEnabled(BOOL enabled) { m_bLinesEnabled = enabled ? 1 : 0; }
    void SetOverlayFlag(int value) { m_nOverlay = value; }

    int m_nFormulaKind = 0;
    int m_nObjectKind = 3;
    CParamTexts m_descriptor;
    std::vector<std::unique_ptr<COutputLine>> m_lines;
    // Made when the formula asks for a signal drawer; takes its lines.
    std::unique_ptr<CIndicatorCompanion> m_pCompanion;
    int m_nDataLength = 0;
    FormulaNumber m_max{kNoMaximum};
    FormulaNumber m_min{kNoMinimum};
    std::vector<int32_t> m_parameters;
    std::vector<std::vector<int32_t>> m_integerSeries;
    BYTE m_bLinesEnabled = 1;
    int m_nOverlay = 0;
    BYTE m_bListAll = 0;
    CVqMinuteFigure* m_pOwner = nullptr;
    int16_t m_nVisibleLines = 0;
    WORD m_wDrawTypes = 0;
    int m_nRowCount = 4;
    // Horizontal reference values of the formula; they widen the range.
    std::vector<double> m_referenceLines;
    CVqDataSource* m_pDataSource = nullptr;
    int m_nNextDefaultLine = 0;
    BYTE m_bWrongPeriod = 0;
    DWORD m_dwMarks = 0;
    // Key under which per-stock parameters are stored (nothing sets it yet)
    // and the code whose parameters were loaded last.
    CString m_strParamKey;
    CString m_strParamCode;

protected:
    // The output-line table of the bound formula (null when not bound).
    CExpressionMap* GetLineTable() const;
    void ReadLineAttributes(COutputLine* line, CExpValue* formulaLine, CExpValue* formula);
    // A main-chart signal line: the data source learns the figure's drawing
    // window and visible bars.
    void TellSourceWhereToDraw(CVqMinuteFigure* figure);
    // A signal line (draw type 8 or 16) goes to the owner's host view.
    void HandSignalLine(COutputLine* line, int index, const BarRecord* bars, int code);
    void TakeDefaultAttribute(COutputLine* line, bool whole);
    bool InDataRange(int from, int to) const { return from >= 0 && from < to && to <= m_nDataLength; }
};

class CTechAnalysisKLine : public CTechAnalysisObj {
public:
    CTechAnalysisKLine();
    void GetMinMax(CVqMinuteFigure* figure, int from, int to, BOOL reset) override;
    void CalcRange(const BarRecord* bars, int from, int to, int* mode, CVqMinuteFigure* figure, int extra) override;
    int GetStyle() const override { return m_nStyle; }
    void SetStyle(int style) override {
        m_nStyle = style;
        if (style != -1) m_drawState.style = style;
    }
    BOOL IsStyle(int style) const override { return style == -1 || style == m_nStyle; }
    BOOL IsKLine() const override { return TRUE; }
    // A price object has no parameters of its own.
    void LoadStockParameters(const char*) override {}
    BOOL EditParameters() override { return TRUE; }
    // The lowest and highest drawable bar of [from, to) and the range's volume.
    void CalcBarExtremes(CVqMinuteFigure* figure, int from, int to) override;
    const ExtremeRecord* GetLowestRecord() const override { return m_lowest.m_nBar >= 0 ? &m_lowest : nullptr; }
    const ExtremeRecord* GetHighestRecord() const override { return m_highest.m_nBar >= 0 ? &m_highest : nullptr; }
    // The bars themselves, while the lines are enabled (an overlay formula
    // can hide them).
    void DrawLines(CDC* dc, const RECT& rect, CVqMinuteFigure* figure, int first, int count) override;
    // The bar bodies first (not on a compact page), then the base test.
    int HitTest(CVqMinuteFigure* figure, POINT point, int first, int count, DWORD flags,
                COutputLine** hitLine) override;

    int m_nStyle = -1;
    // Carried through each drawing pass of the bars.
    KLineDrawState m_drawState;
    ExtremeRecord m_lowest;
    ExtremeRecord m_highest;
};

class CTechAnalysisMIKE : public CTechAnalysisObj {
public:
    static constexpr int kSeriesCount = 7;
    CTechAnalysisMIKE();
    void GetMinMax(CVqMinuteFigure*, int, int, BOOL) override {}
    // The seven bands over [from, to) from the bars (integer arithmetic).
    void CalcRange(const BarRecord* bars, int from, int to, int* mode, CVqMinuteFigure* figure, int extra) override;
    BOOL UsesIntegerSeries() const override { return TRUE; }
    BOOL EditParameters() override { return FALSE; }
};

// A price object for the main-chart style names (KLINE, CLOSE, BAR, TWR,
// CNDEQV, NEWPRICE, XO; any case) with its style set; otherwise a formula
// object, or null when strict. A null name always gives a formula object.
std::unique_ptr<CTechAnalysisObj> CreateTechAnalysisObj(const char* name, int strict);
