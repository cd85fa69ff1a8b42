/*
 * Chooses the statistics form by the runtime type of the region and runs it as a modal window.
 * Both forms start from a fresh record, let the chart fill in its interval, and hand the record to
 * the dialog before DoModal. They differ when the chart cannot fill it: the bar form gives up and
 * returns 0, while the tick form opens with other times.
 */
#include "dialogs/tools/IntervalStatisticsOpener.h"

#include "chart/figures/DrawTechKLine.h"
#include "chart/figures/IntervalRecord.h"
#include "chart/indicators/BarBuffer.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/regions/CutTechAnalysis.h"
#include "data/MarketRegistry.h"
#include "dialogs/tools/AreaStatisticsDlg.h"

namespace {

constexpr UINT kWholeShownCommand = 30065;
// Minute bars carry (year - 1990)MMDDhhmm, day bars yyyymmdd.
constexpr uint32_t kMinuteDateFloor = 100000000;

int32_t DayOf(int32_t date) {
    return static_cast<uint32_t>(date) >= kMinuteDateFloor ? date / 10000 + 19900000 : date;
}

IntervalRecord FreshRecord(UINT command) {
    IntervalRecord record;
    record.m_nStartDate = record.m_nEndDate = -1;
    record.m_nStartTime = record.m_nEndTime = -1;
    record.m_byMode = command == kWholeShownCommand ? 1 : 0;
    return record;
}

int OpenBarForm(CCutTechAnalysis& page, UINT command, CWnd* owner) {
    CDrawTechKLine* figure = page.m_pContextFigure;
    // m_pContextFigure goes first while it is visible. Otherwise the main figure serves, and the
    // cast leaves null when that is no K-line figure.
    if (!figure || !figure->IsVisible()) figure = dynamic_cast<CDrawTechKLine*>(page.GetMainFigure());
    CBarBuffer* buffer = figure ? figure->GetBarBuffer() : nullptr;
    if (!buffer || !buffer->GetBars() || buffer->m_nBarCount <= 0) return 0;
    IntervalRecord record = FreshRecord(command);
    if (!figure->FillIntervalRecord(&record)) return 0;
    const BarRecord* bars = buffer->GetBars();
    // The first bar decides for the whole buffer; the count check above guarantees that it exists.
    const bool minutes = bars[0].m_dwDate >= kMinuteDateFloor;
    record.m_nStartDate = DayOf(record.m_nStartDate);
    record.m_nEndDate = DayOf(record.m_nEndDate);
    const StockInfo* stock = FindStock(&buffer->m_code, false);
    CAreaStatisticsDlg dialog(stock, bars, buffer->m_nBarCount, minutes ? 2 : 1, owner);
    dialog.SetInterval(record);
    dialog.DoModal();
    return 1;
}

int OpenTickForm(CCutStockTrend& page, UINT command, CWnd* owner) {
    const StockInfo* stock = page.GetStockRecord();
    if (!stock) return 0;
    IntervalRecord record = FreshRecord(command);
    // Times of 0 stand for the whole day in the tick statistics, so a page without an interval
    // still gets its window.
    if (!page.GetIntervalStats(&record)) record.m_nStartTime = record.m_nEndTime = 0;
    CAreaStatisticsDlg dialog(stock, nullptr, owner);
    dialog.SetInterval(record);
    dialog.DoModal();
    return 1;
}

}  // namespace

int OpenIntervalStatistics(CVqBase* region, UINT command, CWnd* owner) {
    if (auto* kline = dynamic_cast<CCutTechAnalysis*>(region)) return OpenBarForm(*kline, command, owner);
    if (auto* trend = dynamic_cast<CCutStockTrend*>(region)) return OpenTickForm(*trend, command, owner);
    // A null region also ends here, since both casts give null for it.
    return 0;
}
