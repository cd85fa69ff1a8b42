// The interval statistics record of an indicator figure: the bar range of
// the caller's dates (or of the figure's last zoomed interval, or the first
// bars in view), its prices with the times of their dates, and the sums.
#include <algorithm>
#include <cstring>

#include "app/BarTime.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/figures/IntervalRecord.h"
#include "chart/indicators/BarBuffer.h"
#include "chart/regions/CutTechAnalysis.h"
#include "formula/CVqDataSource.h"

namespace {

constexpr int32_t kEarliestDate = 19900101;

// The bar of a date, else the last bar before it; -1 when none.
int BarAtOrBefore(const CDrawTechKLine& figure, int32_t date) {
    int before = -1;
    const int at = figure.FindBarIndexByDate(static_cast<uint32_t>(date), before);
    return at >= 0 ? at : at == -1 ? before : -1;
}

}  // namespace

int CDrawTechKLine::GetIntervalStats(void* record) { return FillIntervalRecord(static_cast<IntervalRecord*>(record)); }

BOOL CDrawTechKLine::IntervalRange(const IntervalRecord& record, int& s, int& n) const {
    const int count = m_pBarBuffer->m_nBarCount;
    const int lastVisible = LastVisibleBar();
    if (record.m_byMode == kIntervalModeFirstBars) {
        s = 0;
        n = std::min(m_nVisibleCount, count);
    } else if (record.m_nStartDate == -1 && record.m_nEndDate == -1) {
        // The interval of the figure's last zoom: value1 bars ending at bar
        // value2, within the view.
        if (m_zoomRecord.m_nKind != 1) return FALSE;
        n = static_cast<int>(m_zoomRecord.m_fValue1);
        int e = static_cast<int>(m_zoomRecord.m_fValue2);
        if (n < 1) return FALSE;
        s = e - n + 1;
        if (s >= lastVisible) return FALSE;
        s = std::max(s, 0);
        e = std::min(e, lastVisible - 1);
        if (e - s + 1 < n) n = std::min(e - s + 1, count);
    } else {
        if (record.m_nEndDate < record.m_nStartDate) return FALSE;
        int e = BarAtOrBefore(*this, record.m_nEndDate);
        if (e < 0) e = lastVisible;
        s = std::max(BarAtOrBefore(*this, record.m_nStartDate), 0);
        if (s >= lastVisible) return FALSE;
        n = e - s + 1;
        if (n < 1) return FALSE;
    }
    if (n <= 0 || s < 0 || s >= count) return FALSE;
    if (s + n > count) n = count - s;
    return TRUE;
}

int CDrawTechKLine::FillIntervalRecord(IntervalRecord* record) const {
    if (!record || !m_pBarBuffer || !m_pBarBuffer->GetBars()) return 0;
    int s = 0, n = 0;
    if (!IntervalRange(*record, s, n)) return 0;
    const BarRecord* bars = m_pBarBuffer->GetBars();
    CCutTechAnalysis* page = GetPage();
    int period = -1, kind = -1;
    if (page) page->GetPeriodInfo(period, kind);
    auto timeOf = [&](int bar) {
        return static_cast<int32_t>(BarTimeToCTime(bars[bar].m_dwDate, 0, period, kind).GetTime() & 0xFFFFFFFF);
    };
    std::memset(&record->m_code, 0, sizeof(IntervalRecord) - offsetof(IntervalRecord, m_code));
    record->m_nCount = n;
    record->m_code = m_pBarBuffer->m_code;
    const int last = s + n - 1;
    if (record->m_nStartDate < kEarliestDate) record->m_nStartDate = static_cast<int32_t>(bars[s].m_dwDate);
    if (record->m_nEndDate < kEarliestDate) record->m_nEndDate = static_cast<int32_t>(bars[last].m_dwDate);
    record->m_nFirstBar = s;
    record->m_nEndBar = s + n;
    record->m_nReference = s == 0 ? bars[0].m_nOpen : bars[s - 1].m_nClose;
    record->m_nFirstOpen = bars[s].m_nOpen;
    record->m_nFirstTime = timeOf(s);
    ExtremeRecord highest, lowest;
    BarRangeSums sums;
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
