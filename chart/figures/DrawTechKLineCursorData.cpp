// The values under the cross cursor for the page's data window: the figure
// of the cursor's group whose lines lie under the point gives its title and
// a body of lines at the cursor bar, by the kind of its indicator.
#include <algorithm>
#include <climits>

#include "app/Environment.h"
#include "app/NumberFormat.h"
#include "app/OutputLine.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/CursorDataRecord.h"
#include "chart/indicators/BarBuffer.h"
#include "chart/indicators/TechAnalysisObj.h"
#include "chart/painter/ChartPainter.h"
#include "chart/painter/PainterOwner.h"
#include "chart/regions/CutTechAnalysis.h"
#include "formula/CExpression.h"
#include "formula/CVqDataSource.h"

namespace {

// The same bit goes by kHitWithoutSelecting in the mouse handling: reading values under the cursor
// must not change which line is selected.
constexpr DWORD kHitWithLine = 0x4000;
constexpr DWORD kLineShown = 0x200000;
constexpr DWORD kLineHidden = 0x100000;
// INT_MIN as a double. A double holds it exactly, so comparing with == and != is reliable here.
constexpr double kMissingCapital = -2147483648.0;

// The hidden bit wins: a line with both bits set, 0x300000, stays out of the window, and so does a
// line with neither.
bool ShowsInDataWindow(const COutputLine& line) {
    return line.TestFlags(kLineShown) && !line.TestFlags(kLineHidden);
}

// A line may hold fewer values than the figure has bars, so a bar outside the line, or a line
// without values, reads as InvalidFormulaValue instead of running past the array.
double ValueAt(const COutputLine& line, int bar) {
    return bar >= 0 && bar < line.GetCount() && line.GetValues() ? line.GetValues()[bar].m_dValue
                                                                   : InvalidFormulaValue;
}

// "%s:%-10.<D>lf " with the decimals of the figure.
CString LineFormat(const char* pattern, int decimals) {
    CString format;
    // The pattern is formatted twice. This pass turns each %% into % and fills in the decimals, so
    // "%%s:%%-10.%dlf " with 2 becomes "%s:%-10.2lf ", which the caller then formats with the real
    // values. The clamp keeps a negative or huge precision out of the second format.
    format.Format(pattern, std::clamp(decimals, 0, 10));
    return format;
}

}  // namespace

// Returns 1 even when no line was hit, so the caller must look at the texts and not only at the
// result. A negative bar goes to the base class before the record is checked or reset.
int CDrawTechKLine::GetCursorDataText(CursorDataRecord* record, int bar, POINT point) {
    if (bar < 0) return CVqMinuteFigure::GetCursorDataText(record, bar, point);
    if (!record) return 0;
    // Reset ahead of the early returns below, so that a result of 0 never leaves the previous
    // bar's text in the record.
    record->Reset();
    // The intraday figures' data window is the painter's, which gives none.
    if (IsFixedMode()) return 0;
    CChartPainter* painter = GetPainter();
    IFigureGroup* group = painter ? painter->FindFigureGroup(nullptr) : nullptr;
    if (!group || group->GetCount() == 0) return 0;
    // The bars a member shows: its buffer's, as the figure drew them.
    const CDrawTechKLine* last = nullptr;
    bool filled = false;
    for (int i = 0; i < group->GetCount() && !filled; ++i) {
        auto* member = dynamic_cast<CDrawTechKLine*>(group->GetFigureAt(i));
        if (!member) continue;
        // A member without a buffer sets this back to null, so the date label below comes from the
        // last indicator figure the loop reached: the one hit, or else the final one if it has a
        // buffer.
        last = member->m_pBarBuffer ? member : nullptr;
        if (!last) continue;
        const int n = member->GetBarCount();
        CTechAnalysisObj* indicator = member->GetTechIndicator();
        if (n <= 0 || bar >= n || !indicator) continue;
        // The window is this figure's own, cut at its last bar: with 250 bars, the first shown at
        // 200 and room for 100, only 50 are tested.
        const int count = std::min(m_nVisibleCount, m_nBarCount - m_nFirstBar);
        COutputLine* hitLine = nullptr;
        // Zero is a hit as well; only a negative answer is a miss. The first member hit ends the
        // loop, so group order decides between overlapping lines.
        if (indicator->HitTest(member, point, m_nFirstBar, count, kHitWithLine, &hitLine) < 0) continue;
        member->FillCursorData(*record, bar, hitLine);
        filled = true;
    }
    // The keyboard's cursor stands on the bar itself: a price figure gives
    // its bar when no line lies under the point.
    if (!filled && m_pIndicator && m_pIndicator->IsKLineIndicator()) FillCursorData(*record, bar, nullptr);
    // The bar is checked again because the last member may be one the loop skipped for having too
    // few bars.
    if (last && bar < last->GetBarCount() && last->GetBars())
        record->dateLabel.Format("%i", static_cast<int>(last->GetBars()[bar].m_dwDate));
    return 1;
}

// Picks the text by the indicator's kind, and the order of the tests matters: the list-all form
// comes before the formula kinds, and a price indicator reaches the bar's own values at the end.
// On an invalid bar or without an indicator the record is left as it was.
void CDrawTechKLine::FillCursorData(CursorDataRecord& record, int bar, const COutputLine* hitLine) const {
    CTechAnalysisObj* indicator = m_pIndicator.get();
    const BarRecord* bars = GetBars();
    if (!indicator || !bars || bar < 0 || bar >= GetBarCount()) return;
    const int kind = indicator->GetFormulaKind();
    if (!indicator->IsKLineIndicator()) {
        if (indicator->m_bListAll) {
            record.title.Format("%s 指标", indicator->GetName().GetString());
            record.body.Format("日   期:  %i \r\n", static_cast<int>(bars[bar].m_dwDate));
            const CString format = LineFormat("%%s:%%-10.%dlf \r\n", m_nDecimals);
            for (int i = 0; i < indicator->GetLineCount(); ++i) {
                const COutputLine* line = indicator->GetLine(i);
                if (!line || !ShowsInDataWindow(*line)) continue;
                CString text;
                text.Format(format.GetString(), line->m_strName.GetString(), ValueAt(*line, bar));
                record.body += text;
            }
            return;
        }
        // An ordinary indicator shows just the line under the cursor. Without a hit line the title
        // is set and the body stays empty.
        if (!(kind & (CExpression::kCondition | CExpression::kTradingSystem | CExpression::kColourKLine))) {
            record.title.Format("%s 指标", indicator->GetName().GetString());
            if (hitLine)
                record.body.Format(LineFormat("%%s:%%-10.%dlf ", m_nDecimals).GetString(),
                                   hitLine->m_strName.GetString(), ValueAt(*hitLine, bar));
            return;
        }
        if (kind & CExpression::kTradingSystem) {
            // The last line valid at the bar decides.
            for (int i = 0; i < indicator->GetLineCount(); ++i) {
                const COutputLine* line = indicator->GetLine(i);
                if (!line || !ShowsInDataWindow(*line) || !FormulaNumber(ValueAt(*line, bar)).IsValid()) continue;
                record.body = line->m_strName == "EXITLONG" ? "多头/空头卖出" : "多头/空头买入";
            }
            record.title = indicator->GetName() + "交易系统";
            return;
        }
        // Condition and colour formulas show their note instead of numbers. If both bits are set,
        // the condition's title is used.
        if (const CExpression* formula = indicator->GetFormula()) {
            record.body = formula->m_strNote;
            record.title = formula->GetName() + ((kind & CExpression::kCondition) ? "条件选股" : "五彩K线");
        }
        return;
    }
    const CCutTechAnalysis* page = GetPage();
    // In this page mode a price figure leaves the title and body empty, though GetCursorDataText
    // still counts the figure as the one that answered.
    if (page && page->IsPageMode(1)) return;
    FillBarCursorData(record, bars, bar);
}

// Expects a valid bar, non-null bars and an indicator; FillCursorData checks all three before
// calling. An amount of 12345 thousand is printed as 1234 in units of ten thousand, cut and not
// rounded.
void CDrawTechKLine::FillBarCursorData(CursorDataRecord& record, const BarRecord* bars, int bar) const {
    const BarRecord& b = bars[bar];
    const CCutTechAnalysis* page = GetPage();
    record.title = m_pIndicator->GetName();
    // Prices are integers scaled by the divisor: 1234 with 100 prints as 12.34 at two decimals. A
    // zero divisor counts as 1 so that the division below stays defined.
    const double divisor = m_nPriceDivisor ? m_nPriceDivisor : 1;
    const CString price = LineFormat("%%s%%-10.%dlf  \r\n", m_nDecimals);
    // Minute bars keep the lower six digits only. 12345678 shows as 345678, and a leading zero is
    // lost: 12034567 shows as 34567.
    const uint32_t date = page && page->IsMinutePeriod() ? b.m_dwDate % 1000000u : b.m_dwDate;
    CString body, line;
    body.Format("日   期:%i \r\n", static_cast<int>(date));
    const struct {
        const char* caption;
        int32_t value;
    } prices[] = {{"开   盘: ", b.m_nOpen}, {"最   高: ", b.m_nHigh}, {"最   低: ", b.m_nLow}, {"收   盘: ", b.m_nClose}};
    for (const auto& p : prices) {
        line.Format(price.GetString(), p.caption, p.value / divisor);
        body += line;
    }
    line.Format("%s%d  \r\n", "成交量: ", static_cast<int>(b.m_dwVolume));
    body += line;
    // The amount is held in thousands.
    line.Format(price.GetString(), "成交额(万): ", static_cast<double>(static_cast<int64_t>(b.m_nAmount / 10)));
    body += line;
    CString change = GetEmptyValueText();
    // The first bar, and a bar after a zero close, have no base for a percentage and keep the
    // empty text. From 1000 to 1025 the change is 25 * 100.0 / 1000 = 2.5.
    if (bar > 0 && bars[bar - 1].m_nClose != 0) {
        const int32_t previous = bars[bar - 1].m_nClose;
        change = FormatSignedDoubleText((b.m_nClose - previous) * 100.0 / previous, 0, 1, 2, kFmtPercent);
    }
    line.Format("%s%s  \r\n", "涨跌幅: ", change.GetString());
    body += line;
    CString turnover;
    CVqDataSource* source = page ? page->m_pDataSource : nullptr;
    const double capital = source ? source->GetCapital().m_dValue : kMissingCapital;
    // A missing or zero capital leaves the turnover blank. A volume of 5000 on a capital of 200000
    // gives 2.500%.
    if (capital != kMissingCapital && capital != 0) turnover.Format("%.3f%%", b.m_dwVolume / capital * 100.0);
    line.Format("%s%s  \r\n", "换手率: ", turnover.GetString());
    body += line;
    // Drops the final line break, two characters, so that the body ends with its last value line.
    record.body = body.Left(body.GetLength() - 2);
}
