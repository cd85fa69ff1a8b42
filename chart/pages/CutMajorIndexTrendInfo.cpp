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
#include "chart/regions/CutTechAnalysis.h"
#include "chart/painter/ChartPainter.h"
#include "data/TradingSessions.h"

namespace {
constexpr int kIntradayInfoKind = 96;
constexpr int kItemTime = 7;  // i32 hhmmss
constexpr uint16_t kMarkedMinute = 0x1;
constexpr int kMarkStrip = 17;
constexpr int kMarkReach = 3;
constexpr UINT kShowTipCommand = 30010;
constexpr const char* kIntradayInfoKey = "%s分时资讯路径";
constexpr const char* kInfoPathFile = "infopath.ini";

int32_t ItemClock(const InfoItem& item) {
    int32_t time = 0;
    std::memcpy(&time, item.data() + kItemTime, sizeof time);
    return time / 100;
}
}  // namespace

bool CCutMajorIndexTrend::TakeInfoIndex(const CommNotify* answer) {
    const StockInfo* stock = GetStockRecord();
    if (!stock || answer->m_dwTotal < 16) return false;
    StockCode code;
    std::memcpy(&code, answer->m_pData + 8, sizeof code);
    if (!IsSameStockCode(&code, &m_indexRecord.m_code) && !IsSameStockCode(&code, &stock->m_code)) return false;
    std::vector<InfoItemGroup> groups;
    if (!ProcessInfoIndexReply(kIntradayInfoKind, answer, nullptr, &groups)) return false;
    m_bInfoReceived = 1;
    m_infoGroups = std::move(groups);
    MarkInfoMinutes();
    if (CVqView* host = GetOwnHost()) host->RedrawObject(this);
    return true;
}

void CCutMajorIndexTrend::OnInfoAnswer(const CommNotify* answer, CVqView*) {
    if (!answer || answer->m_state != 4 || !answer->m_pData || answer->m_dwTotal < 4) return;
    if (answer->m_pData[2] != InfoRequestSerial()) return;
    WORD type = 0;
    std::memcpy(&type, answer->m_pData, sizeof type);
    if ((type & 0xF) != 3 || (type & 0xF00) != 0x100) return;
    const DWORD length = std::min(answer->m_dwReceived ? answer->m_dwReceived : answer->m_dwTotal, answer->m_dwTotal);
    std::vector<InfoItemGroup> groups;
    if (!ReadInfoAnswerGroups(answer->m_pData, static_cast<int>(std::min<DWORD>(length, 0x7FFFFFFF)), &groups)) return;
    m_infoGroups = std::move(groups);
    MarkInfoMinutes();
    if (CVqView* host = GetOwnHost()) host->RedrawObject(this);
}

// Every minute loses its old mark first, so no minute keeps a group of an
// earlier list. A minute refers to its group by number (1-based).
void CCutMajorIndexTrend::MarkInfoMinutes() {
    if (m_points.empty() || !m_pStock) return;
    for (PriceSlot& point : m_points) {
        point.flags &= static_cast<uint16_t>(~kMarkedMinute);
        std::memset(point.rest, 0, sizeof point.rest);
    }
    const int capacity = static_cast<int>(m_points.size());
    for (size_t g = 0; g < m_infoGroups.size(); ++g) {
        const uint32_t number = static_cast<uint32_t>(g + 1);
        for (const InfoItem& item : m_infoGroups[g].items) {
            const int minute = std::max(ClockToMinuteIndex(m_indexRecord.m_code.m_wMarket, ItemClock(item)), 0);
            if (minute >= capacity) continue;
            m_points[static_cast<size_t>(minute)].flags |= kMarkedMinute;
            std::memcpy(m_points[static_cast<size_t>(minute)].rest, &number, sizeof number);
        }
    }
}

const InfoItemGroup* CCutMajorIndexTrend::GroupOfMinute(int minute) const {
    if (minute < 0 || minute >= static_cast<int>(m_points.size())) return nullptr;
    const PriceSlot& point = m_points[static_cast<size_t>(minute)];
    uint32_t number = 0;
    std::memcpy(&number, point.rest, sizeof number);
    if (!(point.flags & kMarkedMinute) || number == 0 || number > m_infoGroups.size()) return nullptr;
    return &m_infoGroups[number - 1];
}

int CCutMajorIndexTrend::FindMarkedNear(int minute) const {
    const int end = std::min(minute + kMarkReach, m_nCount);
    for (int m = std::max(minute - kMarkReach, 0); m < end; ++m)
        if (GroupOfMinute(m)) return m;
    return -1;
}

bool CCutMajorIndexTrend::InMarkStrip(int x, int y) const {
    CChartPainter* painter = m_pUpperFigure ? m_pUpperFigure->GetPainter() : nullptr;
    if (!painter) return false;
    const RECT plot = painter->GetPlotRect();
    return CRect(plot.left, plot.top, plot.right, plot.top + kMarkStrip).PtInRect(CPoint(x, y)) != FALSE;
}

CString CCutMajorIndexTrend::InfoTipText(int minute) const {
    const InfoItemGroup* group = GroupOfMinute(minute);
    CString text;
    if (!group || !m_pStock) return text;
    int number = 0;
    for (const InfoItem& item : group->items) {
        if (std::max(ClockToMinuteIndex(m_indexRecord.m_code.m_wMarket, ItemClock(item)), 0) != minute) continue;
        CString title(InfoItemTitle(item).c_str());
        title.Trim();
        CString line;
        line.Format("%i、%s", ++number, title.GetString());
        if (number > 1) text += "\r\n";
        text += line;
    }
    return text;
}

int CCutMajorIndexTrend::ShowTipAt(int, int x, int y, int, int) {
    CVqView* host = GetOwnHost();
    if (!host || !m_pUpperFigure || m_points.empty() || !InMarkStrip(x, y)) return 0;
    int minute = m_pUpperFigure->HitTestBar(x, y, FALSE);
    const int near = FindMarkedNear(minute);
    if (near >= 0) minute = near;
    if (minute < 0 || minute >= m_nCount || !GroupOfMinute(minute)) return 0;
    TipWindowInfo tip;
    tip.m_strText = InfoTipText(minute);
    if (tip.m_strText.IsEmpty()) return 0;
    tip.m_strTitle = "大盘信息地雷";
    return host->OnPageCommand(kShowTipCommand, &tip);
}

int CCutMajorIndexTrend::OnLButtonDblClk(UINT, int x, int y, int) {
    if (!m_pUpperFigure || m_points.empty() || !InMarkStrip(x, y)) return 0;
    int minute = m_nCursorBar >= 0 && m_nCursorBar < m_nCount && GroupOfMinute(m_nCursorBar) ? m_nCursorBar : -1;
    if (minute < 0) minute = FindMarkedNear(m_nCursorBar);
    const InfoItemGroup* group = minute >= 0 ? GroupOfMinute(minute) : nullptr;
    if (!group || group->items.empty()) return 0;
    CVqView* host = GetOwnHost();
    InfoContentRequest request;
    request.owner = host ? host->GetWindow() : nullptr;
    request.stock = GetStockRecord();
    request.item = &group->items.front();
    request.groups = &m_infoGroups;
    request.keyFormat = kIntradayInfoKey;
    request.iniFile = kInfoPathFile;
    ShowInfoContent(request);
    return 1;
}

int CCutMajorIndexTrend::OpenInfoOfCursor(CVqView* host) {
    if (!m_bInfoReceived && m_infoGroups.empty()) return 2;
    const InfoItemGroup* group = m_nCursorBar >= 0 && m_nCursorBar < m_nCount ? GroupOfMinute(m_nCursorBar) : nullptr;
    InfoContentRequest request;
    request.owner = host ? host->GetWindow() : nullptr;
    request.stock = GetStockRecord();
    request.item = group && !group->items.empty() ? &group->items.front() : nullptr;
    request.groups = &m_infoGroups;
    request.keyFormat = kIntradayInfoKey;
    request.iniFile = kInfoPathFile;
    ShowInfoContent(request);
    return 2;
}
