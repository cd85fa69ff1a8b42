/*
 * Holds the result lines of an indicator, measures their value range, and supplies the two
 * variants that work without a formula. Lines are sized for a data length first, then calculated,
 * then measured; a range outside that length is ignored. The base class measures its lines or,
 * when it has none, its integer series. The price object takes its range straight from the
 * figure's bars, while MIKE fills integer series from the bars passed to it. A factory at the end
 * picks the price object or a formula object by name.
 */
#include "chart/indicators/TechAnalysisObj.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "chart/figures/DrawTechKLine.h"
#include "chart/figures/VqMinuteFigure.h"
#include "chart/indicators/IndicatorCompanion.h"
#include "chart/indicators/BarBuffer.h"

namespace {

constexpr DWORD kLineDrawn = 0x200000;
constexpr DWORD kLineOutOfRange = 0x40000000;
constexpr int kMikeDefaultPeriod = 25;

// The comparison v == v is false only for NaN, so NaN is refused together with the two "none"
// marks.
bool IsValidValue(double v) { return v != kNoMinimum && v != kNoMaximum && v == v; }

struct StyleName {
    const char* name;
    int code;
};
constexpr StyleName kMainChartStyles[] = {
    {"KLINE", 28724}, {"CLOSE", 28725}, {"BAR", 28726},      {"TWR", 28727},
    {"CNDEQV", 28728}, {"NEWPRICE", 28730}, {"XO", 28731},
};

}  // namespace

CTechAnalysisObj::CTechAnalysisObj(const char* name) { SetName(name); }

CTechAnalysisObj::~CTechAnalysisObj() { Clear(); }

// Null for an index out of range is relied on: the binding and sizing loops add a line when they
// get it.
COutputLine* CTechAnalysisObj::GetLine(int n) const {
    return n >= 0 && n < GetLineCount() ? m_lines[n].get() : nullptr;
}

// The new line is sized to the current data length at once, to match its neighbours. The returned
// pointer stays good while more lines are added, because the vector holds owning pointers, but it
// dies when TrimLines removes the line.
COutputLine* CTechAnalysisObj::AddLine(const char* name) {
    auto line = std::make_unique<COutputLine>();
    line->m_strName = name ? name : "";
    line->m_dwFlags = kLineDrawn;
    if (m_nDataLength > 0) line->Reserve(m_nDataLength, 0);
    m_lines.push_back(std::move(line));
    return m_lines.back().get();
}

void CTechAnalysisObj::TrimLines(int n) {
    while (GetLineCount() > std::max(n, 0)) m_lines.pop_back();
}

// Drops lines, parameters and values, but the descriptor with the object's name and type stays.
void CTechAnalysisObj::Clear() {
    FreeLines();
    m_parameters.clear();
    m_integerSeries.clear();
    m_nDataLength = 0;
    ResetRange();
}

// When either end is missing, neither output is written.
BOOL CTechAnalysisObj::GetRange(FormulaNumber& min, FormulaNumber& max) const {
    if (!IsValidValue(m_min.m_dValue) || !IsValidValue(m_max.m_dValue)) return FALSE;
    min = m_min.m_dValue;
    max = m_max.m_dValue;
    return TRUE;
}

int CTechAnalysisObj::GetMaxParameter() const {
    return m_parameters.empty() ? 0 : *std::max_element(m_parameters.begin(), m_parameters.end());
}

void CTechAnalysisObj::GetMinMax(CVqMinuteFigure* figure, int from, int to, BOOL reset) {
    m_nVisibleLines = 0;
    if (m_nDataLength == 0) {
        ResetRange();
        return;
    }
    if (!InDataRange(from, to)) return;
    if (reset) ResetRange();
    // Starting from the stored range is what lets a call without reset widen it.
    double max = m_max.m_dValue, min = m_min.m_dValue;
    if (!m_lines.empty()) {
        // Reference values start the range afresh and the lines then widen it: references 20 and
        // 80 with a line running from 35 to 90 give 20 to 90.
        if (!m_referenceLines.empty()) {
            max = kNoMaximum;
            min = kNoMinimum;
            for (double v : m_referenceLines) {
                max = std::max(max, v);
                min = std::min(min, v);
            }
        }
        for (auto& line : m_lines) {
            if (line->HasNoValues() || !line->TestFlags(kLineDrawn) || line->TestFlags(kLineOutOfRange)) continue;
            ++m_nVisibleLines;
            double lo = 0, hi = 0;
            int loAt = -1, hiAt = -1;
            // A series may be shorter than the data length, so the end is cut to its own count.
            ScanNumberSeriesAt(line->GetValues(), from, std::min(to, line->GetCount()), lo, hi, loAt, hiAt);
            // Testing to == 1 is enough for a single bar, since InDataRange has already forced
            // from to be 0.
            if (hi == lo && IsValidValue(lo) && to == 1 && lo == 0) {
                lo = -1.0;
                hi = 1.0;
            }
            // Each line keeps its own extremes, valid or not; only valid ones go into the common
            // range.
            line->m_Upper = hi;
            line->m_Lower = lo;
            if (IsValidValue(hi)) max = std::max(max, hi);
            if (IsValidValue(lo)) min = std::min(min, lo);
        }
    } else {
        for (const auto& series : m_integerSeries) {
            // Converting a double outside the int range is undefined, hence the clamp; the "none"
            // marks are exactly INT_MAX and INT_MIN and pass unchanged.
            int seriesMin = static_cast<int>(std::clamp(min, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
            int top = static_cast<int>(std::clamp(max, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
            top = ScanIntMax(series.data(), from, std::min(to, static_cast<int>(series.size())), top, seriesMin);
            max = top;
            min = seriesMin;
        }
    }
    m_max = max;
    m_min = min;
    CalcBarExtremes(figure, from, to);
}

// ---- price object ----

CTechAnalysisKLine::CTechAnalysisKLine() { SetName("KLINE"); }

// The range is replaced on each measured call, not widened as in the base class, because it is
// built from the bars alone.
void CTechAnalysisKLine::GetMinMax(CVqMinuteFigure* figure, int from, int to, BOOL reset) {
    m_nVisibleLines = 0;
    if (m_nDataLength == 0) {
        ResetRange();
        return;
    }
    if (!InDataRange(from, to)) return;
    if (reset) ResetRange();
    const BarRecord* bars = figure ? figure->GetBars() : nullptr;
    int count = figure ? figure->GetBarCount() : 0;
    double high = INT_MIN, low = INT_MAX;
    for (int i = from; bars && i < std::min(to, count); ++i) {
        if (!IsDrawableBar(bars[i])) continue;
        high = std::max<double>(high, bars[i].m_nHigh);
        low = std::min<double>(low, bars[i].m_nLow);
    }
    // Without a drawable bar both ends become 0, so the start marks never reach the scale.
    if (high == INT_MIN) high = 0;
    if (low == INT_MAX) low = 0;
    // Room above the highest high and below the lowest low.
    if (IsValidValue(high)) high += (high - low) * 0.05;
    // The raised high counts here: a high of 1100 and a low of 1000 give 1105 and then 1000 - 0.05
    // * 105 = 994.75.
    if (IsValidValue(low)) low -= (high - low) * 0.05;
    m_max = high;
    m_min = low;
    // The labelled extremes are those of the bars in view, unless the whole
    // measured range was asked for.
    auto* kline = dynamic_cast<CDrawTechKLine*>(figure);
    if (reset == 2 || !kline) CalcBarExtremes(figure, from, to);
    else CalcBarExtremes(figure, kline->m_nFirstBar, kline->LastVisibleBar());
}

// There is no series to fill, so calculating means measuring, from scratch, and only when a figure
// is given.
void CTechAnalysisKLine::CalcRange(const BarRecord*, int from, int to, int* mode, CVqMinuteFigure* figure, int) {
    if (mode) *mode = 0;
    if (figure) GetMinMax(figure, from, to, TRUE);
}

// ---- native bands ----

CTechAnalysisMIKE::CTechAnalysisMIKE() {
    SetName("MIKE");
    m_nObjectKind = 5;
    m_parameters.assign(1, kMikeDefaultPeriod);
    // Seven empty series; SetDataLength gives them their length.
    m_integerSeries.assign(kSeriesCount, {});
}

void CTechAnalysisMIKE::CalcRange(const BarRecord* bars, int from, int to, int* mode, CVqMinuteFigure*, int) {
    if (mode) *mode = 0;
    if (!bars || !InDataRange(from, to)) return;
    // The period is a divisor below, so zero or less must stop here.
    for (int p : m_parameters)
        if (p <= 0) return;
    const int64_t n = m_parameters[0];
    for (int i = from; i < to; ++i) {
        // Bars before index n have no full window, and all seven series hold 0 there.
        int64_t value[kSeriesCount] = {};
        if (i >= n) {
            int64_t hh = INT64_MIN, ll = INT64_MAX, s = 0;
            // The window is the n bars before bar i, without bar i itself.
            for (int64_t k = i - n; k < i; ++k) {
                const BarRecord& b = bars[k];
                hh = std::max<int64_t>(hh, b.m_nHigh);
                ll = std::min<int64_t>(ll, b.m_nLow);
                s += (int64_t{b.m_nHigh} + b.m_nLow + b.m_nClose) / 3;
            }
            // Multiplying by n first leaves one truncating division per band. With n = 2, hh = 20,
            // ll = 10 and s = 30 the six bands are 20, 25, 30, 10, 5 and 0.
            value[0] = (2 * s - n * ll) / n;
            value[1] = (n * (hh - ll) + s) / n;
            value[2] = (2 * n * hh - n * ll) / n;
            value[3] = (2 * s - n * hh) / n;
            value[4] = (s - n * (hh - ll)) / n;
            value[5] = (2 * n * ll - n * hh) / n;
            value[6] = bars[i].m_nClose;
        }
        // The bands can reach beyond the prices they come from, so each is clamped before it is
        // narrowed to 32 bits.
        for (int k = 0; k < kSeriesCount; ++k)
            if (i < static_cast<int>(m_integerSeries[k].size()))
                m_integerSeries[k][i] = static_cast<int32_t>(std::clamp<int64_t>(value[k], INT_MIN, INT_MAX));
    }
}

std::unique_ptr<CTechAnalysisObj> CreateTechAnalysisObj(const char* name, int strict) {
    if (!name) return std::make_unique<CTechAnalysisObj>();
    for (const StyleName& style : kMainChartStyles) {
        if (CString(name).CompareNoCase(style.name) != 0) continue;
        auto price = std::make_unique<CTechAnalysisKLine>();
        price->SetStyle(style.code);
        return price;
    }
    // Only an unknown name is affected by strict; a null name has already returned a formula
    // object.
    if (strict) return nullptr;
    // A formula object gets its name when it binds (LoadIndicator).
    return std::make_unique<CTechAnalysisObj>();
}
