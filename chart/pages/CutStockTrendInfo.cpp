// The intraday page's information marks: the intraday information index of
// its stock and the minutes its items fall on.
#include <cstring>

#include "app/PacketRecords.h"
#include "chart/framework/VqView.h"
#include "chart/pages/CutStockTrend.h"
#include "data/TradingSessions.h"

using namespace trendstate;

namespace {
constexpr int kIntradayInfoKind = 96;
constexpr int kItemTime = 7;  // i32 hhmmss
constexpr uint16_t kMarkedMinute = 0x1;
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
        for (const InfoItem& item : m_infoGroups[g].items) {
            int32_t time = 0;
            std::memcpy(&time, item.data() + kItemTime, sizeof time);
            const int m = GetMinuteOfTime(time / 100);
            if (m < 0 || m >= count) continue;
            m_priceSlots[static_cast<size_t>(m)].flags |= kMarkedMinute;
            std::memcpy(m_priceSlots[static_cast<size_t>(m)].rest, &number, sizeof number);
        }
    }
}

void CCutStockTrend::MarkInfoMinutes() {
    if (m_infoGroups.empty() || m_priceSlots.empty()) return;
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
