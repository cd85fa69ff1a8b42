// Preparing the K-line page's working bars from the received ones: bar
// marks (information items, memos, ex-rights events, information-mine
// records) and the direction grouping of the bars.
#include <algorithm>

#include "chart/figures/DrawTechKLine.h"
#include "chart/pages/InfoMineMarks.h"
#include "chart/regions/CutTechAnalysis.h"
#include "data/ExRightsAdjust.h"
#include "data/ExRightsMap.h"
#include "formula/CVqDataSource.h"

namespace {

constexpr DWORD kMarkInfo = 0x01;
constexpr DWORD kMarkMemo = 0x400;
constexpr DWORD kMarkAny = 0x2000;

// The calendar day (yyyymmdd) of a bar key of any period.
uint32_t DayOf(uint32_t key) {
    if (key <= 99999999u) return key;
    const uint32_t d = key / 10000;
    return (1990 + d / 10000) * 10000 + d % 10000;
}

}  // namespace

int MergeBarsByKey(BarRecord* bars, int count) {
    if (!bars || count <= 0) return 0;
    int written = 0;
    int last = 0;  // the last non-zero direction
    BarRecord group = bars[0];
    for (int i = 1; i < count; ++i) {
        const BarRecord& bar = bars[i];
        const int32_t previous = bars[i - 1].m_nClose;
        const int direction = bar.m_nClose == 0 || bar.m_nClose == previous ? 0 : bar.m_nClose > previous ? 1 : -1;
        if (direction == 0 || direction == last) {
            group.m_dwDate = bar.m_dwDate;
            group.m_nClose = bar.m_nClose;
            group.m_nHigh = std::max(group.m_nHigh, bar.m_nHigh);
            group.m_nLow = std::min(group.m_nLow, bar.m_nLow);
            group.m_nAmount += bar.m_nAmount;
            group.m_dwVolume += bar.m_dwVolume;
        } else {
            bars[written++] = group;
            group = bar;
        }
        if (direction != 0) last = direction;
    }
    bars[written++] = group;
    return written;
}

void CCutTechAnalysis::MapInfoToBars(BarRecord* bars, int count) {
    m_markStore.Clear();
    if (!bars || count <= 0) return;
    int mode = 0;
    if (m_pDataSource && m_pDataSource->HasFlag(kExRightsBackward)) mode = kExRightsBackward;
    else if (m_pDataSource && m_pDataSource->HasFlag(kExRightsForward)) mode = kExRightsForward;
    for (int i = 0; i < count; ++i) {
        BarRecord& bar = bars[i];
        bar.m_dwFlags = 0;
        bar.m_dwExtraHandle = 0;
        const uint32_t day = DayOf(bar.m_dwDate);
        // The day's information items hang from node 0 of the bar's chain.
        auto group = std::find_if(m_infoGroups.begin(), m_infoGroups.end(),
                                  [&](const InfoItemGroup& g) { return static_cast<uint32_t>(g.date) == day; });
        if (group != m_infoGroups.end() && !group->items.empty()) {
            BarInfoChain* chain = m_markStore.NewChain();
            chain->m_pValue = &*group;
            bar.m_dwExtraHandle = BarInfoChainList::HandleOf(chain);
            bar.m_dwFlags |= kMarkInfo | kMarkAny;
        }
        for (const Memo& memo : m_memos)
            if (static_cast<uint32_t>(memo.date) == day) {
                bar.m_dwFlags |= kMarkMemo | kMarkAny;
                break;
            }
        // The day period's bars are adjusted for the stock's ex-rights
        // events, and the bar of an event's day is marked.
        if (m_nPeriodCode == 6 && !m_exRights.empty())
            AdjustBarForExRights(&bar, m_exRights, mode, m_nPriceUnit, &m_markStore);
    }
    const StockInfo* stock = GetStockRecord();
    if (!stock) return;
    for (const InfoMineCategory& c : kInfoMineCategories) {
        InfoMineList list;
        FetchInfoMineList(stock->m_code, m_barRequest.m_wMultiple, m_barRequest.m_wUnit, c.category, c.list, list);
        MarkInfoMineBars(bars, count, list, c.flag);
    }
}
