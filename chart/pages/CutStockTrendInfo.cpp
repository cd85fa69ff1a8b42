// The intraday page's information marks: the intraday information index of
// its stock and the information service's answers, the minutes their items
// fall on, the tip of a marked minute and the opening of its first item.
#include <algorithm>
#include <cstring>

#include "app/InfoService.h"
#include "app/PacketRecords.h"
#include "chart/framework/VqView.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/painter/ChartPainter.h"
#include "chart/regions/CutTechAnalysis.h"
#include "data/TradingSessions.h"

using namespace trendstate;

namespace {
constexpr int kIntradayInfoKind = 96;
constexpr int kItemTime = 7;  // i32 hhmmss
constexpr uint16_t kMarkedMinute = 0x1;
// Pages that take no information answers: mini, several days, tick chart, past day.
constexpr DWORD kNoInfoStates = 0xE04000;
// The marks sit in a band under the price plot.
constexpr int kMarkBand = 17;
// A click finds a marked minute this many minutes either side.
constexpr int kMarkReach = 3;
constexpr UINT kShowTipCommand = 30010;
constexpr const char* kIntradayInfoKey = "%s分时资讯路径";
constexpr const char* kInfoPathFile = "infopath.ini";

int32_t ItemClock(const InfoItem& item) {
    int32_t time = 0;
    std::memcpy(&time, item.data() + kItemTime, sizeof time);
    return time / 100;
}

CString Trimmed(const std::string& text) {
    CString s(text.c_str());
    s.Trim();
    return s;
}
}  // namespace

int CCutStockTrend::GetMinuteOfTime(int hhmm) const {
    if (!m_pStock) return 0;
    return std::max(ClockToMinuteIndex(m_pStock->m_code.m_wMarket, hhmm), 0);
}

bool CCutStockTrend::TakeInfoIndex(const CommNotify* answer) {
    if (!m_pStock || !answer || !answer->m_pData || answer->m_dwTotal < 16) return false;
    if (std::memcmp(answer->m_pData + 8, &m_pStock->m_code, sizeof(StockCode)) != 0) return false;
    std::vector<InfoItemGroup> groups;
    if (!ProcessInfoIndexReply(kIntradayInfoKind, answer, nullptr, &groups)) return false;
    m_bInfoLoaded = m_bInfoShown = 1;
    m_infoGroups = std::move(groups);
    MarkInfoMinutes();
    return true;
}

void CCutStockTrend::ApplyInfoMarks() {
    if (TestState(kTick) || m_priceSlots.empty()) return;
    const int count = static_cast<int>(m_priceSlots.size());
    for (PriceSlot& slot : m_priceSlots) {
        slot.flags &= static_cast<uint16_t>(~kMarkedMinute);
        std::memset(slot.rest, 0, sizeof slot.rest);
    }
    for (size_t g = 0; g < m_infoGroups.size(); ++g) {
        const uint32_t number = static_cast<uint32_t>(g + 1);
        const int base = InfoDayBase(m_infoGroups[g].date);
        if (base < 0) continue;
        for (const InfoItem& item : m_infoGroups[g].items) {
            const int m = base + GetMinuteOfTime(ItemClock(item));
            if (m < 0 || m >= count) continue;
            m_priceSlots[static_cast<size_t>(m)].flags |= kMarkedMinute;
            std::memcpy(m_priceSlots[static_cast<size_t>(m)].rest, &number, sizeof number);
        }
    }
}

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
    if (m_priceSlots.empty()) return;
    ApplyInfoMarks();
    if (CVqView* host = GetOwnHost()) host->RedrawObject(this);
}

const InfoItemGroup* CCutStockTrend::InfoGroupOfSlot(int slot) const {
    if (TestState(kTick) || slot < 0 || slot >= static_cast<int>(m_priceSlots.size())) return nullptr;
    const PriceSlot& s = m_priceSlots[static_cast<size_t>(slot)];
    uint32_t number = 0;
    std::memcpy(&number, s.rest, sizeof number);
    if (!(s.flags & kMarkedMinute) || number == 0 || number > m_infoGroups.size()) return nullptr;
    return &m_infoGroups[number - 1];
}

void CCutStockTrend::OnInfoAnswer(const CommNotify* answer, CVqView* view) {
    if (!answer || answer->m_state != 4 || !answer->m_pData || answer->m_dwTotal < 4) return;
    if (answer->m_pData[2] != InfoRequestSerial()) return;
    CVqView* host = view ? view : GetOwnHost();
    if (!host || host->TestHostFlag(kHostEmbedded) || TestState(kNoInfoStates)) return;
    WORD type = 0;
    std::memcpy(&type, answer->m_pData, sizeof type);
    if ((type & 0xF) != 3 || (type & 0xF00) != 0x100) return;
    const DWORD length = std::min(answer->m_dwReceived ? answer->m_dwReceived : answer->m_dwTotal, answer->m_dwTotal);
    std::vector<InfoItemGroup> groups;
    if (!ReadInfoAnswerGroups(answer->m_pData, static_cast<int>(std::min<DWORD>(length, 0x7FFFFFFF)), &groups)) return;
    // Whatever the plug-in read, even nothing, is the page's list now.
    m_infoGroups = std::move(groups);
    MarkInfoMinutes();
}

int CCutStockTrend::FindMarkedMinute(int minute, bool always) const {
    if (!always && InfoGroupOfSlot(minute)) return minute;
    const int end = std::min(minute + kMarkReach, m_nSlotCount);
    for (int m = std::max(minute - kMarkReach, 0); m < end; ++m)
        if (InfoGroupOfSlot(m)) return m;
    return -1;
}

bool CCutStockTrend::InMarkArea(int x, int y) const {
    CChartPainter* painter = m_pPriceFigure ? m_pPriceFigure->GetPainter() : nullptr;
    if (!painter) return false;
    const RECT plot = painter->GetPlotRect();
    CRect area(plot.left, plot.top, plot.right, plot.bottom + kMarkBand);
    return area.PtInRect(CPoint(x, y)) != FALSE;
}

CString CCutStockTrend::InfoTipText(int minute) const {
    const InfoItemGroup* group = InfoGroupOfSlot(minute);
    CString text;
    if (!group) return text;
    int dayMinute = minute;
    if (TestState(kMultiDay) && m_nDayMinutes > 0) dayMinute = minute % m_nDayMinutes;
    int number = 0;
    for (const InfoItem& item : group->items) {
        if (GetMinuteOfTime(ItemClock(item)) != dayMinute) continue;
        if (number > 0) text += "\r\n";
        CString line;
        line.Format("%i、%s", ++number, Trimmed(InfoItemTitle(item)).GetString());
        text += line;
    }
    return text;
}

int CCutStockTrend::ShowTipAt(int, int x, int y, int, int) {
    CVqView* host = GetOwnHost();
    if (!host || !m_pPriceFigure || m_priceSlots.empty() || !InMarkArea(x, y)) return 0;
    const int minute = FindMarkedMinute(m_pPriceFigure->HitTestBar(x, y, FALSE), true);
    if (minute < 0) return 0;
    TipWindowInfo tip;
    tip.m_strText = InfoTipText(minute);
    if (tip.m_strText.IsEmpty()) return 0;
    tip.m_strTitle = "个股信息地雷";
    return host->OnPageCommand(kShowTipCommand, &tip);
}

int CCutStockTrend::OnLButtonDblClk(UINT flags, int x, int y, int extra) {
    if (CCutBase::OnLButtonDblClk(flags, x, y, extra)) return 1;
    if (!m_pPriceFigure || m_priceSlots.empty() || !InMarkArea(x, y)) return 0;
    const int minute = FindMarkedMinute(m_nCursorBar, false);
    const InfoItemGroup* group = minute >= 0 ? InfoGroupOfSlot(minute) : nullptr;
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
