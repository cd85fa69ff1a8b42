// The interval statistics record of an indicator figure: the bar range of
// the caller's dates (or of the figure's last zoomed interval, or the first
// bars in view), its prices with the times of their dates, and the sums.
#include <algorithm>
#include <cstring>

#include "app/BarTime.h"
#include "app/NumberFormat.h"
#include "data/PriceRules.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/figures/IntervalRecord.h"
#include "chart/indicators/BarBuffer.h"
#include "chart/regions/CutTechAnalysis.h"
#include "formula/CVqDataSource.h"
#include "formula/FormulaText.h"
#include "chart/framework/FrameDataAccess.h"

namespace {

// Start or end dates below this, -1 included, count as not given: FillIntervalRecord replaces them
// with dates from the bars it measured.
constexpr int32_t kEarliestDate = 19900101;
constexpr double kMissingCapital = -2147483648.0;
constexpr int kBarCountEntry = 19;

// Empties every entry, so a table used before does not keep showing the figures of an earlier
// interval.
void ClearTexts(IntervalStatisticsTable& table) {
    for (CString& text : table.texts) text.Empty();
}

// The amount sum (thousands) in 万, 亿 or 千亿.
CString AmountText(double amount, int decimals) {
    CString text;
    if (amount > 99999999) text.Format("%.*f千亿", decimals, amount / 100000000);
    else if (amount > 99999) text.Format("%.*f亿", decimals, amount / 100000);
    else text.Format("%.0f万", amount / 10);
    return text;
}

// The bar of a date, else the last bar before it; -1 when none.
int BarAtOrBefore(const CDrawTechKLine& figure, int32_t date) {
    int before = -1;
    const int at = figure.FindBarIndexByDate(static_cast<uint32_t>(date), before);
    return at >= 0 ? at : at == -1 ? before : -1;
}

}  // namespace

// The pointer is cast unchecked, so it must point to an IntervalRecord or be null.
int CDrawTechKLine::GetIntervalStats(void* record) { return FillIntervalRecord(static_cast<IntervalRecord*>(record)); }

// Picks the source of the range in order: first-bars mode, then the last zoom when both dates are
// -1, then the dates. On success s is a bar of the buffer and n is at least 1; on FALSE both may
// already have been changed. The bar buffer must exist.
BOOL CDrawTechKLine::IntervalRange(const IntervalRecord& record, int& s, int& n) const {
    const int count = m_pBarBuffer->m_nBarCount;
    const int lastVisible = LastVisibleBar();
    if (record.m_byMode == kIntervalModeFirstBars) {
        s = 0;
        n = std::min(m_nVisibleCount, count);
    } else if (record.m_nStartDate == -1 && record.m_nEndDate == -1) {
        if (!SelectionRange(s, n)) return FALSE;
    } else {
        if (record.m_nEndDate < record.m_nStartDate) return FALSE;
        int e = BarAtOrBefore(*this, record.m_nEndDate);
        if (e < 0) e = lastVisible;
        // A start date before the first bar finds nothing (-1) and is raised to bar 0.
        s = std::max(BarAtOrBefore(*this, record.m_nStartDate), 0);
        if (s >= lastVisible) return FALSE;
        n = e - s + 1;
        if (n < 1) return FALSE;
    }
    if (n <= 0 || s < 0 || s >= count) return FALSE;
    // Cuts a range that runs past the buffer: s = 90, n = 20 with 100 bars leaves n = 10.
    if (s + n > count) n = count - s;
    return TRUE;
}

// Works only after an interval zoom: ZoomToRange stores kind 1 for it but kind 3 for a drag, which
// therefore ends the selection. With value1 = 20, value2 = 119 and LastVisibleBar() = 110, s is
// 100, e drops to 109 and n becomes 10.
BOOL CDrawTechKLine::SelectionRange(int& s, int& n) const {
    // The interval of the figure's last zoom: value1 bars ending at bar
    // value2, within the view.
    if (m_zoomRecord.m_nKind != 1) return FALSE;
    const int lastVisible = LastVisibleBar();
    n = static_cast<int>(m_zoomRecord.m_fValue1);
    int e = static_cast<int>(m_zoomRecord.m_fValue2);
    if (n < 1) return FALSE;
    s = e - n + 1;
    if (s >= lastVisible) return FALSE;
    s = std::max(s, 0);
    e = std::min(e, lastVisible - 1);
    if (e - s + 1 < n) n = std::min(e - s + 1, m_pBarBuffer->m_nBarCount);
    return n > 0;
}

// Returns 1 when filled. Every return of 0 comes before the first write, so the record is then
// unchanged.
int CDrawTechKLine::FillIntervalRecord(IntervalRecord* record) const {
    if (!record || !m_pBarBuffer || !m_pBarBuffer->GetBars()) return 0;
    int s = 0, n = 0;
    if (!IntervalRange(*record, s, n)) return 0;
    const BarRecord* bars = m_pBarBuffer->GetBars();
    CCutTechAnalysis* page = GetPage();
    int period = -1, kind = -1;
    if (page) page->GetPeriodInfo(period, kind);
    // Keeps the low 32 bits of the bar's time, to fit the record's time fields.
    auto timeOf = [&](int bar) {
        return static_cast<int32_t>(BarTimeToCTime(bars[bar].m_dwDate, 0, period, kind).GetTime() & 0xFFFFFFFF);
    };
    // Clears from m_code to the end of the record. The += sums below need this zero start, and the
    // high and low fields keep it when no extreme is found; fields declared before m_code survive.
    std::memset(&record->m_code, 0, sizeof(IntervalRecord) - offsetof(IntervalRecord, m_code));
    record->m_nCount = n;
    record->m_code = m_pBarBuffer->m_code;
    const int last = s + n - 1;
    if (record->m_nStartDate < kEarliestDate) record->m_nStartDate = static_cast<int32_t>(bars[s].m_dwDate);
    if (record->m_nEndDate < kEarliestDate) record->m_nEndDate = static_cast<int32_t>(bars[last].m_dwDate);
    record->m_nFirstBar = s;
    // One past the last bar: s = 10 and n = 5 give 15, while last is 14.
    record->m_nEndBar = s + n;
    // The close before the range is the reference; bar 0 has no predecessor, so its own open
    // stands in.
    record->m_nReference = s == 0 ? bars[0].m_nOpen : bars[s - 1].m_nClose;
    record->m_nFirstOpen = bars[s].m_nOpen;
    record->m_nFirstTime = timeOf(s);
    ExtremeRecord highest, lowest;
    BarRangeSums sums;
    // Only the two extremes are used from this call; the totals are added up in the loop below.
    GetHighLowIndex(s, s + n, highest, lowest, sums);
    if (highest.m_nBar >= 0) {
        record->m_nHigh = static_cast<int32_t>(highest.m_dValue);
        record->m_nHighTime = timeOf(highest.m_nBar);
    }
    if (lowest.m_nBar >= 0) {
        record->m_nLow = static_cast<int32_t>(lowest.m_dValue);
        record->m_nLowTime = timeOf(lowest.m_nBar);
    }
    record->m_nLastClose = bars[last].m_nClose;
    record->m_nLastTime = timeOf(last);
    for (int i = s; i <= last; ++i) {
        record->m_dVolume += bars[i].m_dwVolume;
        record->m_dAmount += bars[i].m_nAmount;
        record->m_dCloseSum += bars[i].m_nClose;
    }
    if (page && page->m_pDataSource) record->m_dCapital = page->m_pDataSource->GetCapital().m_dValue;
    return 1;
}

// Packs the date as year, month, day digits: 5 March 2024 becomes 20240305. A zero time gives 0,
// which StatisticsDateText turns into an empty text.
int32_t CDrawTechKLine::StatisticsDate(uint32_t barTime) const {
    int period = -1, kind = -1;
    if (CCutTechAnalysis* page = GetPage()) page->GetPeriodInfo(period, kind);
    const CTime time = BarTimeToCTime(barTime, 0, period, kind);
    return time.GetTime() != 0 ? time.GetYear() * 10000 + time.GetMonth() * 100 + time.GetDay() : 0;
}

CString CDrawTechKLine::StatisticsDateText(uint32_t barTime) const {
    const int32_t date = StatisticsDate(barTime);
    CString text;
    if (date != 0) text.Format("%04d-%02d-%02d", date / 10000, date / 100 % 100, date % 100);
    return text;
}

// The caller must pass a range inside the buffer with n at least 1, since the mean divides by n.
// Entries 0 to 3 hold open, high, low and last close, and the date of each sits 13 entries further
// on. An entry without a value is left as it was, not emptied.
void CDrawTechKLine::FillStatisticsTexts(IntervalStatisticsTable& table, int s, int n) const {
    const BarRecord* bars = m_pBarBuffer->GetBars();
    const StockCode& code = m_pBarBuffer->m_code;
    // Keeps the unit at 1 or more, whatever the lookup returns.
    const LONG unit = std::max(GetPriceUnitOfCode(&code), 1);
    const SHORT decimals = static_cast<SHORT>(GetPriceDecimalsEx(&code));
    auto price = [&](double value) { return FormatSignedDoubleText(value, 0, unit, decimals, kFmtBlankPlus); };
    const int last = s + n - 1;
    const BarRecord& first = bars[s];
    table.texts[0] = price(first.m_nOpen);
    table.texts[13] = StatisticsDateText(first.m_dwDate);
    ExtremeRecord highest, lowest;
    BarRangeSums sums;
    GetHighLowIndex(s, s + n, highest, lowest, sums);
    if (highest.m_nBar >= 0) {
        table.texts[1] = price(highest.m_dValue);
        table.texts[14] = StatisticsDateText(bars[highest.m_nBar].m_dwDate);
    }
    if (lowest.m_nBar >= 0) {
        table.texts[2] = price(lowest.m_dValue);
        table.texts[15] = StatisticsDateText(bars[lowest.m_nBar].m_dwDate);
    }
    table.texts[3] = price(bars[last].m_nClose);
    table.texts[16] = StatisticsDateText(bars[last].m_dwDate);
    // Held as double so that long ranges do not overflow an integer and closes / n keeps its
    // fraction.
    double volume = 0, amount = 0, closes = 0;
    for (int i = s; i <= last; ++i) {
        volume += bars[i].m_dwVolume;
        amount += bars[i].m_nAmount;
        closes += bars[i].m_nClose;
    }
    table.texts[4].Format("%.0f", volume);
    table.texts[5] = AmountText(amount, decimals);
    table.texts[10] = price(closes / n);
    // The average traded price: amount 500 over volume 400 gives 12500 before formatting. Without
    // volume there is nothing to divide by.
    if (volume != 0) table.texts[11] = price(amount / volume * 10000);
    CCutTechAnalysis* page = GetPage();
    const double capital = page && page->m_pDataSource ? page->m_pDataSource->GetCapital().m_dValue : kMissingCapital;
    // Capital is the divisor of the turnover in entry 12, so zero is excluded along with the
    // missing marker.
    if (capital != kMissingCapital && capital != 0) {
        CString text;
        text.Format("%.3f", capital);
        table.texts[6] = TrimTrailingZeros(text);
        // Volume 500 on capital 20000 gives "2.500" before trimming.
        text.Format("%.3f", volume / capital * 100);
        table.texts[12] = TrimTrailingZeros(text) + "%";
    }
    // Entries 7 and 8 are percentages of the first open, so an open of 0 skips them, and the plain
    // difference in entry 9 too.
    if (first.m_nOpen != 0) {
        const double open = first.m_nOpen;
        // The double open keeps the division fractional: from 10000 to 10500 is 5 percent.
        table.texts[7] = FormatSignedDoubleText((bars[last].m_nClose - open) * 100 / open, 0, 1, 2, kFmtPercent);
        if (highest.m_nBar >= 0 && lowest.m_nBar >= 0)
            table.texts[8] =
                FormatSignedDoubleText((highest.m_dValue - lowest.m_dValue) * 100 / open, 0, 1, 3, kFmtBlankPlus);
        table.texts[9] = FormatSignedLongText(bars[last].m_nClose - first.m_nOpen, 0, unit, decimals, 0);
    }
}

// Empties all texts when there are no bars or the end date precedes them; a range rejected for its
// start or order returns 0 with the texts untouched.
int CDrawTechKLine::FillIntervalStatistics(IntervalStatisticsTable* table) const {
    if (!table) return 0;
    if (!m_pBarBuffer || !m_pBarBuffer->GetBars() || m_pBarBuffer->m_nBarCount <= 0) {
        ClearTexts(*table);
        return 0;
    }
    const int s = std::max(BarAtOrBefore(*this, table->m_nStartDate), 0);
    const int e = BarAtOrBefore(*this, table->m_nEndDate);
    if (e < 0) {
        ClearTexts(*table);
        return 0;
    }
    if (s >= LastVisibleBar() || e < s) return 0;
    const int n = std::min(e - s + 1, m_pBarBuffer->m_nBarCount - s);
    // Written before the sink check, so the bar count can be new even when the result is 0.
    table->texts[kBarCountEntry].Format("共%d组数据", n);
    if (!GetFrameDataSink()) return 0;
    FillStatisticsTexts(*table, s, n);
    return 1;
}

// Takes the range from the last zoom instead of the table's dates, and on success writes the dates
// of the measured bars back into the table.
int CDrawTechKLine::FillSelectionStatistics(IntervalStatisticsTable* table) const {
    if (!table || !m_pBarBuffer || !m_pBarBuffer->GetBars() || m_pBarBuffer->m_nBarCount <= 0) return 0;
    int s = 0, n = 0;
    if (!SelectionRange(s, n)) return 0;
    n = std::min(n, m_pBarBuffer->m_nBarCount - s);
    table->texts[kBarCountEntry].Format("共%d组数据", n);
    if (!GetFrameDataSink()) return 0;
    FillStatisticsTexts(*table, s, n);
    const BarRecord* bars = m_pBarBuffer->GetBars();
    table->m_nStartDate = StatisticsDate(bars[s].m_dwDate);
    table->m_nEndDate = StatisticsDate(bars[s + n - 1].m_dwDate);
    return 1;
}
