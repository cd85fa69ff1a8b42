// The intraday page's information marks: the intraday information index of
// its stock and the information service's answers, the minutes their items
// fall on, the tip of a marked minute and the opening of its first item.
#include <algorithm>
#include <cstring>

#include "app/InfoService.h"
#include "app/PacketRecords.h"
#include "chart/framework/VqView.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/pages/IntradayInfoMarks.h"
#include "chart/painter/ChartPainter.h"
#include "chart/regions/CutTechAnalysis.h"
#include "data/TradingSessions.h"

using namespace trendstate;

namespace {
constexpr int kIntradayInfoKind = 96;
// Pages that take no information answers: mini, several days, tick chart, past day.
constexpr DWORD kNoInfoStates = 0xE04000;
// The marks sit in a band under the price plot.
constexpr int kMarkBand = 17;
}  // namespace

// A negative index becomes 0, so an item timed before the first trading minute is marked on that
// minute, and a page without a stock also answers 0. Callers never get a negative minute from
// here.
int CCutStockTrend::GetMinuteOfTime(int hhmm) const {
    if (!m_pStock) return 0;
    return std::max(ClockToMinuteIndex(m_pStock->m_code.m_wMarket, hhmm), 0);
}

// Takes an index reply only when it is long enough to hold the code compared below and parses in
// full. The groups are read into a local list, so a rejected or unreadable reply leaves the
// present groups and marks as they were.
bool CCutStockTrend::TakeInfoIndex(const CommNotify* answer) {
    if (!m_pStock || !answer || !answer->m_pData || answer->m_dwTotal < 16) return false;
    // The reply carries its stock code from byte 8. The compare drops a reply for another stock,
    // such as one arriving after the page has moved on.
    if (std::memcmp(answer->m_pData + 8, &m_pStock->m_code, sizeof(StockCode)) != 0) return false;
    std::vector<InfoItemGroup> groups;
    if (!ProcessInfoIndexReply(kIntradayInfoKind, answer, nullptr, &groups)) return false;
    m_bInfoLoaded = m_bInfoShown = 1;
    m_infoGroups = std::move(groups);
    MarkInfoMinutes();
    return true;
}

// Rebuilds the marks from m_infoGroups, clearing the old ones first so that repeated calls do not
// add up. A slot's mark is the group's position plus one, which InfoGroupOfSlot later resolves
// against the same list, so a change of that list must be followed by marking again.
void CCutStockTrend::ApplyInfoMarks() {
    if (TestState(kTick) || m_priceSlots.empty()) return;
    const int count = static_cast<int>(m_priceSlots.size());
    ClearInfoMarks(m_priceSlots);
    for (size_t g = 0; g < m_infoGroups.size(); ++g) {
        const uint32_t number = static_cast<uint32_t>(g + 1);
        const int base = InfoDayBase(m_infoGroups[g].date);
        if (base < 0) continue;
        for (const InfoItem& item : m_infoGroups[g].items) {
            // In the multi-day view the day's first slot is added: with 240 minutes a day, minute
            // 30 of the third listed day is slot 2 * 240 + 30 = 510. Slots beyond the page's data
            // get no mark.
            const int m = base + GetMinuteOfTime(InfoItemClock(item));
            if (m >= 0 && m < count) MarkInfoSlot(m_priceSlots[static_cast<size_t>(m)], number);
        }
    }
}

// Gives the slot where a date's minutes begin, or -1 when the page has no place for it. With three
// past days of 240 minutes, the second listed day starts at 240 and today at 720. The single-day
// view puts every group at 0, whatever its date.
int CCutStockTrend::InfoDayBase(int32_t date) const {
    if (!TestState(kMultiDay)) return 0;
    const int m = std::max(m_nDayMinutes, 0);
    const int days = static_cast<int>(m_dayList.size());
    for (int i = 0; i < days; ++i)
        if (m_dayList[static_cast<size_t>(i)]->head.date == date) return i * m;
    // Undated items and today's go on today's minutes after the past days;
    // an earlier day the page does not show has no place.
    if (date > 0 && date < MarketDate()) return -1;
    return days * m;
}

void CCutStockTrend::MarkInfoMinutes() {
    // Without slots the groups just stay stored; a later ApplyInfoMarks can still place them.
    if (m_priceSlots.empty()) return;
    ApplyInfoMarks();
    if (CVqView* host = GetOwnHost()) host->RedrawObject(this);
}

const InfoItemGroup* CCutStockTrend::InfoGroupOfSlot(int slot) const {
    if (TestState(kTick) || slot < 0 || slot >= static_cast<int>(m_priceSlots.size())) return nullptr;
    return InfoGroupOfMark(m_priceSlots[static_cast<size_t>(slot)], m_infoGroups);
}

void CCutStockTrend::OnInfoAnswer(const CommNotify* answer, CVqView* view) {
    if (!answer || answer->m_state != 4 || !answer->m_pData || answer->m_dwTotal < 4) return;
    if (!TakesInfoAnswer(answer)) return;
    CVqView* host = view ? view : GetOwnHost();
    if (!host || host->TestHostFlag(kHostEmbedded) || TestState(kNoInfoStates)) return;
    std::vector<InfoItemGroup> groups;
    // Parsing into a local list keeps the old groups when the answer cannot be read.
    if (!ReadInfoServiceAnswer(answer, groups)) return;
    // Whatever the plug-in read, even nothing, is the page's list now.
    m_infoGroups = std::move(groups);
    MarkInfoMinutes();
}

// With always false, a minute that is itself marked is returned at once; otherwise the search
// helper picks a marked minute near it. Callers treat a negative result as no mark found.
int CCutStockTrend::FindMarkedMinute(int minute, bool always) const {
    if (!always && InfoGroupOfSlot(minute)) return minute;
    return FindMarkedMinuteNear(minute, m_nSlotCount, [this](int m) { return InfoGroupOfSlot(m) != nullptr; });
}

bool CCutStockTrend::InMarkArea(int x, int y) const {
    CChartPainter* painter = m_pPriceFigure ? m_pPriceFigure->GetPainter() : nullptr;
    if (!painter) return false;
    const RECT plot = painter->GetPlotRect();
    // The area reaches below the plot to take in the marks themselves: with the plot's bottom at
    // 300, y up to 316 counts.
    CRect area(plot.left, plot.top, plot.right, plot.bottom + kMarkBand);
    return area.PtInRect(CPoint(x, y)) != FALSE;
}

CString CCutStockTrend::InfoTipText(int minute) const {
    const InfoItemGroup* group = InfoGroupOfSlot(minute);
    if (!group) return CString();
    int dayMinute = minute;
    // GetMinuteOfTime counts within one day, so a multi-day slot is folded back to its day before
    // the two are matched: 510 % 240 is 30.
    if (TestState(kMultiDay) && m_nDayMinutes > 0) dayMinute = minute % m_nDayMinutes;
    return InfoTipLines(*group, dayMinute, [this](int32_t clock) { return GetMinuteOfTime(clock); });
}

int CCutStockTrend::ShowTipAt(int, int x, int y, int, int) {
    CVqView* host = GetOwnHost();
    if (!host || !m_pPriceFigure || m_priceSlots.empty() || !InMarkArea(x, y)) return 0;
    const int minute = FindMarkedMinute(m_pPriceFigure->HitTestBar(x, y, FALSE), true);
    if (minute < 0) return 0;
    return ShowInfoTip(*host, InfoTipText(minute), "个股信息地雷");
}

int CCutStockTrend::OnLButtonDblClk(UINT flags, int x, int y, int extra) {
    if (CCutBase::OnLButtonDblClk(flags, x, y, extra)) return 1;
    if (!m_pPriceFigure || m_priceSlots.empty() || !InMarkArea(x, y)) return 0;
    // The lookup starts from the cursor's bar, not from the clicked point; x and y only decide
    // whether the click lies in the mark area.
    const int minute = FindMarkedMinute(m_nCursorBar, false);
    const InfoItemGroup* group = minute >= 0 ? InfoGroupOfSlot(minute) : nullptr;
    if (!group || group->items.empty()) return 0;
    OpenInfoItem(GetOwnHost(), GetStockRecord(), &group->items.front(), m_infoGroups);
    return 1;
}
