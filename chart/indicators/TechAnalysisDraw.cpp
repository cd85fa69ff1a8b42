// What CTechAnalysisObj hands the figure and its painter: the output lines
// over the visible bars, their hit test, the title line, the scale shared by
// the figures of one column, the main-chart overlay and the export texts.
#include <algorithm>

#include "app/EnvItems.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/indicators/TechAnalysisObj.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainterEx.h"
#include "chart/painter/TitleValues.h"
#include "chart/regions/CutTechAnalysis.h"
#include "formula/CExpression.h"

namespace {

constexpr DWORD kLineDrawn = 0x200000;
constexpr WORD kSignalDrawer = 0x8000;
constexpr WORD kOwnFormulaName = 0x800;
constexpr WORD kTitleDrawFlag = 0x400;
constexpr DWORD kTestAgainstBars = 0x40000;
constexpr DWORD kHitWantsLine = 0x4000;
constexpr DWORD kOverlayTitleIcon = 0x800;
constexpr DWORD kHidesPriceBars = 128;

// The v == v test fails only for NaN, so a value passes when it is neither missing-value marker
// nor NaN.
bool IsValidValue(double v) { return v != kNoMinimum && v != kNoMaximum && v == v; }

// Kinds drawn as marks on the price bars rather than as lines.
bool IsBarMarkKind(int kind) { return kind == 2 || kind == 4 || kind == 8; }

// DrawLines and HitTest share this filter, so a line gets the same index in both. Requiring first
// < GetCount() also keeps the pointer to the first visible value inside the array and the
// remaining count at least 1.
bool IsDrawnSeries(const COutputLine& line, int first) {
    return !line.HasNoValues() && line.TestFlags(kLineDrawn) && first < line.GetCount();
}

}  // namespace

void CTechAnalysisObj::DrawLines(CDC* dc, const RECT&, CVqMinuteFigure* figure, int first, int count) {
    if (IsBarMarkKind(m_nFormulaKind)) return;
    // Signal lines of such formulas belong to the signal drawer.
    if (m_descriptor.TestFlags(kSignalDrawer)) return;
    // Refuses the whole call when the visible range lies outside the data, because the values
    // pointer below is offset by first without a further check.
    if (!figure || !dc || !InDataRange(first, first + count)) return;
    int drawn = 0;
    for (auto& owned : m_lines) {
        COutputLine* line = owned.get();
        if (!IsDrawnSeries(*line, first)) continue;
        OutputLineBlock block;
        block.flags = line->m_dwFlags;
        // The block is rebased on the first visible bar: value 0 of the block belongs to bar
        // `first`. With first 100, count 50 and a line of 120 values, valueCount is 20, so a line
        // may end before the visible range does and the two counts have to stay separate.
        block.values = line->GetValues() + first;
        block.valueCount = line->GetCount() - first;
        block.first = 0;
        block.count = count;
        block.barOffset = first;
        block.valueStart = first;
        block.linePen = &line->m_LineAttr;
        // Counts drawn lines only; a skipped line uses up no index. HitTest numbers its lines the
        // same way, and the two must stay in step.
        block.lineIndex = drawn++;
        block.line = line;
        figure->DrawLineSeries(dc, block, m_bListAll ? m_nVisibleLines : 0);
    }
}

int CTechAnalysisObj::HitTest(CVqMinuteFigure* figure, POINT point, int first, int count, DWORD flags,
                              COutputLine** hitLine) {
    // With equal limits the scale has no height to place a value on, so nothing can be hit.
    if (!figure || !InDataRange(first, first + count) || m_max.m_dValue == m_min.m_dValue) return -1;
    // Marks sit on the price bars and not on a line of their own, so for these kinds the figure is
    // told to test against the bars.
    const DWORD kindBits = IsBarMarkKind(m_nFormulaKind) ? kTestAgainstBars : 0;
    int index = 0;
    for (auto& owned : m_lines) {
        COutputLine* line = owned.get();
        if (!IsDrawnSeries(*line, first)) continue;
        OutputHitBlock block;
        block.flags = flags | line->m_dwFlags | kindBits;
        block.point = point;
        block.values = line->GetValues() + first;
        block.valueCount = line->GetCount() - first;
        block.first = 0;
        block.end = count;
        block.lineIndex = index++;
        const int hit = figure->HitTestLineSeries(block);
        if (hit == -1) continue;
        // The caller's pointer is written only on a hit with kHitWantsLine set; otherwise it keeps
        // its old value, so callers should initialise it.
        if ((flags & kHitWantsLine) && hitLine) *hitLine = line;
        // The figure answers relative to the block, so first is added back: first 100 and hit 7
        // give bar 107. Lines are tried in stored order and the first one hit wins, even where a
        // later line passes through the same point.
        return first + hit;
    }
    return -1;
}

void CTechAnalysisKLine::CalcBarExtremes(CVqMinuteFigure* figure, int from, int to) {
    auto* kline = dynamic_cast<CDrawTechKLine*>(figure);
    // The results are cleared before the checks, so a wrong figure, no data or a bad range leaves
    // empty extremes instead of those of an earlier range.
    m_lowest = ExtremeRecord{};
    m_highest = ExtremeRecord{};
    m_drawState.Reset();
    m_drawState.towerTop = m_drawState.towerBottom = 0;
    if (!kline || m_nDataLength == 0 || !InDataRange(from, to)) return;
    BarRangeSums sums;
    kline->GetHighLowIndex(from, to, m_highest, m_lowest, sums);
    m_drawState.volumeTotal = sums.volume;
}

void CTechAnalysisKLine::DrawLines(CDC* dc, const RECT& rect, CVqMinuteFigure* figure, int first, int count) {
    if (!figure || !dc || !IsLinesEnabled() || !InDataRange(first, first + count)) return;
    // Passes on the draw state that CalcBarExtremes resets and gives its volume total, so that
    // call has to come first, for the same visible range.
    figure->DrawBarsSeries(dc, rect, first, count, &m_drawState, 0);
}

int CTechAnalysisKLine::HitTest(CVqMinuteFigure* figure, POINT point, int first, int count, DWORD flags,
                                COutputLine** hitLine) {
    auto* kline = dynamic_cast<CDrawTechKLine*>(figure);
    const CCutTechAnalysis* page = kline ? kline->GetPage() : nullptr;
    // The bars are tested before the formula lines and win where both lie under the point. Page
    // mode 1 skips the bar test; a figure that is no CDrawTechKLine has no page to ask and is
    // still tested.
    if (figure && !(page && page->IsPageMode(1))) {
        const int bar = figure->HitTestKLineBars(point.x, point.y, first, count, flags);
        if (bar != -1) return bar;
    }
    return CTechAnalysisObj::HitTest(figure, point, first, count, flags, hitLine);
}

int CTechAnalysisObj::Draw(CDC* dc, CVqMinuteFigure* figure, int bar, int decimals, int drawFlag, int extra) {
    CChartPainterEx* painter = figure ? figure->GetPainterEx() : nullptr;
    if (!painter || !dc) return 0;
    // The flag is stored in the descriptor and outlives this call, so it has to be cleared as well
    // as set.
    if (drawFlag) m_descriptor.SetFlags(kTitleDrawFlag);
    else m_descriptor.ClearFlags(kTitleDrawFlag);
    IndicatorTitleRecord record;
    record.name = m_descriptor.m_strName;
    record.displayName = m_descriptor.m_strDescription;
    record.parameterText = m_descriptor.m_strParams;
    // A price figure is titled by its stock, not by the style name.
    if (IsKLine())
        if (auto* priceFigure = dynamic_cast<CDrawTechKLine*>(figure))
            if (const CString title = priceFigure->PriceTitle(); !title.IsEmpty()) record.name = title;
    record.flags = static_cast<WORD>(GetTypeByte());
    if (m_descriptor.TestFlags(kOwnFormulaName)) record.flags |= titleflag::kDisplayName;
    if (m_bWrongPeriod) record.flags |= titleflag::kWrongPeriod;
    const CLineAttr* background = chartenv::Color(chartenv::kBackground);
    // The inverse of the background keeps the title readable on any colour scheme; without a
    // background entry it is white.
    record.titleColor = background ? background->GetInverseColor() : RGB(255, 255, 255);
    std::vector<COutputLine*> lines;
    for (auto& line : m_lines) lines.push_back(line.get());
    const DWORD icons = m_nOverlay && !IsKLine() ? kOverlayTitleIcon : 0;
    painter->BeginDraw(dc);
    // Bar-mark formulas pass no lines, so their title carries no line values. BeginDraw and
    // EndDraw must stay paired around this call, which is why its answer is held until after
    // EndDraw.
    const int end = painter->DrawIndicatorTitle(figure, record, IsBarMarkKind(m_nFormulaKind) ? nullptr : &lines, bar,
                                                static_cast<SHORT>(decimals), 0, icons,
                                                static_cast<DWORD>(m_nFormulaKind), extra);
    painter->EndDraw();
    return end;
}

namespace {

bool IsOverlayFormula(const CTechAnalysisObj& object) {
    const CExpression* formula = object.GetFormula();
    return formula && formula->TestFlags(CExpression::kOverMainFigure);
}

}  // namespace

// The column's extreme: price objects in currency (their value over their
// figure's price divisor), main-chart overlays as they are; a price object
// answers in price units again. Missing values take no part.
static FormulaNumber GroupExtreme(const CTechAnalysisObj& self, bool maximum) {
    // The marker doubles as "nothing taken yet": the first valid value replaces it, and later ones
    // go through max or min.
    const double none = maximum ? kNoMaximum : kNoMinimum;
    const double own = maximum ? self.m_max.m_dValue : self.m_min.m_dValue;
    CVqMinuteFigure* owner = self.GetOwner();
    CChartPainter* painter = owner ? owner->GetPainter() : nullptr;
    IFigureGroup* group = painter ? painter->FindFigureGroup(owner) : nullptr;
    // With fewer than two figures there is nothing to share, so the object's own limit is the
    // answer, and a missing one becomes 0.
    if (!group || group->GetCount() < 2) return FormulaNumber(own == none ? 0.0 : own);
    double result = none, divisor = 1;
    auto take = [&](double v) {
        if (!IsValidValue(v)) return;
        result = result == none ? v : maximum ? std::max(result, v) : std::min(result, v);
    };
    for (int i = 0; i < group->GetCount(); ++i) {
        auto* figure = dynamic_cast<CDrawTechKLine*>(group->GetFigureAt(i));
        const CTechAnalysisObj* object = figure ? figure->GetTechIndicator() : nullptr;
        if (!object) continue;
        const double value = maximum ? object->m_max.m_dValue : object->m_min.m_dValue;
        if (object->IsKLine()) {
            divisor = figure->m_nPriceDivisor ? figure->m_nPriceDivisor : 1;
            // Dividing brings prices and overlays to one unit. A price maximum of 12500 with
            // divisor 1000 counts as 12.5; beside an overlay maximum of 13.2 the result is 13.2,
            // which the price object gets back as 13200 and the overlay as 13.2.
            if (IsValidValue(value)) take(value / divisor);
        } else if (IsOverlayFormula(*object)) {
            take(value);
        } else if (object == &self) {
            // An object that is neither price nor overlay has a scale of its own: reaching itself
            // in the group, it drops what was gathered and answers its own limit. Other such
            // objects are passed over.
            return FormulaNumber(own == none ? 0.0 : own);
        }
    }
    if (result == none) return FormulaNumber(0.0);
    return FormulaNumber(self.IsKLine() ? result * divisor : result);
}

FormulaNumber CTechAnalysisObj::GetGroupMin() const { return GroupExtreme(*this, false); }

FormulaNumber CTechAnalysisObj::GetGroupMax() const { return GroupExtreme(*this, true); }

FormulaNumber CTechAnalysisObj::GetScaleMin(CVqMinuteFigure* figure, double percent) const {
    auto* f = dynamic_cast<CDrawTechKLine*>(figure);
    CChartPainter* painter = f ? f->GetPainter() : nullptr;
    // On a percent scale the limit is the base moved by the percentage: base 10 and percent -10
    // give 9. Plain labels or a missing base fall back to the column's shared minimum.
    if (painter && !painter->TestFlags(painterflag::kPlainLabels))
        if (const double base = f->GetPercentBase(); base != kNoMinimum) return FormulaNumber(base * (percent / 100 + 1));
    return GetGroupMin();
}

FormulaNumber CTechAnalysisObj::GetScaleMax(CVqMinuteFigure* figure, double percent) const {
    auto* f = dynamic_cast<CDrawTechKLine*>(figure);
    // The counterpart of GetScaleMin: base 10 and percent 10 give 11. Without a percent axis or a
    // base, the column's shared maximum is used.
    if (f && f->ShowsPercentAxis())
        if (const double base = f->GetPercentBase(); base != kNoMinimum) return FormulaNumber(base * (percent / 100 + 1));
    return GetGroupMax();
}

BOOL CTechAnalysisObj::ApplyMainChartOverlay(CCutTechAnalysis* cut) {
    CExpression* formula = GetFormula();
    if (!formula || !formula->TestFlags(CExpression::kOverMainFigure) || !m_pOwner) return FALSE;
    if (!cut)
        if (auto* figure = dynamic_cast<CDrawTechKLine*>(m_pOwner)) cut = figure->GetPage();
    CDragObjManager* group = cut ? cut->FindFigureGroup(nullptr) : nullptr;
    // The formula affects the price bars only while its own figure belongs to the page's main
    // group.
    if (!group || !group->Contains(m_pOwner->GetId())) return FALSE;
    auto* main = dynamic_cast<CDrawTechKLine*>(cut->FindChildById(kMainKLineKey));
    CTechAnalysisObj* price = main ? main->GetTechIndicator() : nullptr;
    if (!price) return FALSE;
    // Set in both directions, so applying a formula without the flag brings hidden bars back. TRUE
    // means that the overlay was applied, not that the bars are hidden.
    price->SetLinesEnabled(!formula->TestFlags(kHidesPriceBars));
    return TRUE;
}

CString CTechAnalysisObj::GetLineNamesText(const char* separator) const {
    CString text;
    const CString& name = m_descriptor.m_strName;
    for (const auto& line : m_lines) {
        text += name;
        if (!line->m_strName.IsEmpty()) {
            text += ".";
            text += line->m_strName;
        }
        // The separator follows the last name too. Formula MA with one line MA1 and one unnamed
        // line gives "MA.MA1,MA," for a comma.
        text += separator ? separator : "";
    }
    return text;
}

CString CTechAnalysisObj::GetValuesText(int bar, const char* separator) const {
    CString text;
    if (bar < 0 || bar >= m_nDataLength) return text;
    std::vector<const COutputLine*> lines;
    for (const auto& line : m_lines) lines.push_back(line.get());
    for (size_t i = 0; i < lines.size(); ++i) {
        double value = 0;
        if (TitleValueAt(lines, i, bar, value) && IsValidValue(value)) {
            CString cell;
            cell.Format("%-.3f", value);
            text += cell;
        }
        // Written even when the value is missing, so the cells stay aligned with the names from
        // GetLineNamesText: 1.5 followed by a missing value gives "1.500,,".
        text += separator ? separator : "";
    }
    return text;
}
