// The index trend page's information markers: the minutes on which the
// index's intraday information items fall, their tooltip ("大盘信息地雷")
// and the opening of a marked minute's first item.
#include <algorithm>
#include <cstring>

#include "app/InfoService.h"
#include "app/PacketRecords.h"
#include "chart/framework/AnswerTests.h"
#include "chart/framework/VqView.h"
#include "chart/pages/CutMajorIndexTrend.h"
#include "chart/pages/IntradayInfoMarks.h"
#include "chart/regions/CutTechAnalysis.h"
#include "chart/painter/ChartPainter.h"
#include "data/TradingSessions.h"

namespace {
constexpr int kIntradayInfoKind = 96;
// Height of the strip along the top of the plot that reacts to the mouse. PtInRect leaves out the
// bottom edge, so with the plot's top at 100 the rows 100 to 116 count.
constexpr int kMarkStrip = 17;
}  // namespace

// True means the packet was an information reply and OnData stops there; false lets it go on as
// trend data. The groups are read into a local list, so a reply that fails to parse leaves the
// current marks alone.
bool CCutMajorIndexTrend::TakeInfoIndex(const CommNotify* answer) {
    const StockInfo* stock = GetStockRecord();
    if (!stock || answer->m_dwTotal < 16) return false;
    StockCode code;
    // Copied out because a packet offers no alignment for reading the structure in place.
    std::memcpy(&code, answer->m_pData + 8, sizeof code);
    if (!IsSameStockCode(&code, &m_indexRecord.m_code) && !IsSameStockCode(&code, &stock->m_code)) return false;
    std::vector<InfoItemGroup> groups;
    if (!ProcessInfoIndexReply(kIntradayInfoKind, answer, nullptr, &groups)) return false;
    // Set even when the list is empty: the answer has come, and BuildRequests need not ask again.
    m_bInfoReceived = 1;
    m_infoGroups = std::move(groups);
    // Marks are numbers into m_infoGroups, so they have to be renewed whenever the list is
    // replaced.
    MarkInfoMinutes();
    if (CVqView* host = GetOwnHost()) host->RedrawObject(this);
    return true;
}

// The second way in for the list, by the information service. It leaves m_bInfoReceived alone,
// which is why OpenInfoOfCursor tests the list as well as the flag.
void CCutMajorIndexTrend::OnInfoAnswer(const CommNotify* answer, CVqView*) {
    if (!answer || answer->m_state != 4 || !answer->m_pData || answer->m_dwTotal < 4) return;
    if (!TakesInfoAnswer(answer)) return;
    std::vector<InfoItemGroup> groups;
    if (!ReadInfoServiceAnswer(answer, groups)) return;
    m_infoGroups = std::move(groups);
    MarkInfoMinutes();
    if (CVqView* host = GetOwnHost()) host->RedrawObject(this);
}

// Every minute loses its old mark first, so no minute keeps a group of an
// earlier list. A minute refers to its group by number (1-based).
void CCutMajorIndexTrend::MarkInfoMinutes() {
    if (m_points.empty() || !m_pStock) return;
    ClearInfoMarks(m_points);
    // Runs over all slots and not just m_nCount, so an item on a minute the trend has not reached
    // yet is marked too.
    const int capacity = static_cast<int>(m_points.size());
    for (size_t g = 0; g < m_infoGroups.size(); ++g) {
        const uint32_t number = static_cast<uint32_t>(g + 1);
        for (const InfoItem& item : m_infoGroups[g].items) {
            // A clock that maps below 0 is put on minute 0 instead of being lost; one past the
            // last slot is skipped.
            const int minute = std::max(ClockToMinuteIndex(m_indexRecord.m_code.m_wMarket, InfoItemClock(item)), 0);
            if (minute < capacity) MarkInfoSlot(m_points[static_cast<size_t>(minute)], number);
        }
    }
}

const InfoItemGroup* CCutMajorIndexTrend::GroupOfMinute(int minute) const {
    if (minute < 0 || minute >= static_cast<int>(m_points.size())) return nullptr;
    return InfoGroupOfMark(m_points[static_cast<size_t>(minute)], m_infoGroups);
}

int CCutMajorIndexTrend::FindMarkedNear(int minute) const {
    return FindMarkedMinuteNear(minute, m_nCount, [this](int m) { return GroupOfMinute(m) != nullptr; });
}

bool CCutMajorIndexTrend::InMarkStrip(int x, int y) const {
    CChartPainter* painter = m_pUpperFigure ? m_pUpperFigure->GetPainter() : nullptr;
    if (!painter) return false;
    const RECT plot = painter->GetPlotRect();
    return CRect(plot.left, plot.top, plot.right, plot.top + kMarkStrip).PtInRect(CPoint(x, y)) != FALSE;
}

// The lambda must map clocks just as MarkInfoMinutes does, including the floor at 0. Otherwise an
// item marked on minute 0 would not match that minute when the tip is put together.
CString CCutMajorIndexTrend::InfoTipText(int minute) const {
    const InfoItemGroup* group = GroupOfMinute(minute);
    if (!group || !m_pStock) return CString();
    const WORD market = m_indexRecord.m_code.m_wMarket;
    return InfoTipLines(*group, minute,
                        [market](int32_t clock) { return std::max(ClockToMinuteIndex(market, clock), 0); });
}

int CCutMajorIndexTrend::ShowTipAt(int, int x, int y, int, int) {
    CVqView* host = GetOwnHost();
    if (!host || !m_pUpperFigure || m_points.empty() || !InMarkStrip(x, y)) return 0;
    int minute = m_pUpperFigure->HitTestBar(x, y, FALSE);
    // The hit need not be exact: a marked minute found near the mouse replaces it. With none near,
    // the minute stays as hit and the group test below ends the call.
    const int near = FindMarkedNear(minute);
    if (near >= 0) minute = near;
    if (minute < 0 || minute >= m_nCount || !GroupOfMinute(minute)) return 0;
    return ShowInfoTip(*host, InfoTipText(minute), "大盘信息地雷");
}

int CCutMajorIndexTrend::OnLButtonDblClk(UINT, int x, int y, int) {
    if (!m_pUpperFigure || m_points.empty() || !InMarkStrip(x, y)) return 0;
    // The position only decides whether the click lies in the strip; the minute comes from the
    // cursor, and if that carries no mark, from a marked one near it.
    int minute = m_nCursorBar >= 0 && m_nCursorBar < m_nCount && GroupOfMinute(m_nCursorBar) ? m_nCursorBar : -1;
    if (minute < 0) minute = FindMarkedNear(m_nCursorBar);
    const InfoItemGroup* group = minute >= 0 ? GroupOfMinute(minute) : nullptr;
    if (!group || group->items.empty()) return 0;
    OpenInfoItem(GetOwnHost(), GetStockRecord(), &group->items.front(), m_infoGroups);
    return 1;
}

// Returns 2 in either case, so OnKey reports the key as taken. When the cursor minute has no item,
// a null item is passed on together with the whole list.
int CCutMajorIndexTrend::OpenInfoOfCursor(CVqView* host) {
    if (!m_bInfoReceived && m_infoGroups.empty()) return 2;
    const InfoItemGroup* group = m_nCursorBar >= 0 && m_nCursorBar < m_nCount ? GroupOfMinute(m_nCursorBar) : nullptr;
    OpenInfoItem(host, GetStockRecord(), group && !group->items.empty() ? &group->items.front() : nullptr, m_infoGroups);
    return 2;
}
