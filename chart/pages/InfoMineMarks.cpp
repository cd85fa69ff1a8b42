/*
 * Sets flag bits on bars that information records fall on, comparing record times with
 * neighbouring bar keys.
 */
#include "chart/pages/InfoMineMarks.h"

namespace {
constexpr DWORD kMarkAny = 0x2000;
}  // namespace

bool FetchInfoMineList(const StockCode&, WORD, WORD, DWORD, int, InfoMineList& out) {
    out.clear();
    return false;
}

void MarkInfoMineBars(BarRecord* bars, int count, const InfoMineList& list, DWORD flag) {
    if (!bars || list.empty()) return;
    for (int i = 0; i < count; ++i) {
        const uint32_t key = bars[i].m_dwDate;
        for (const InfoMineRecord& r : list) {
            // With bar keys 10 and 20, a record at 15 marks the second bar and one at 5 marks
            // neither.
            const bool after = i > 0 && r.m_dwTime > bars[i - 1].m_dwDate && r.m_dwTime <= key;
            if (after || r.m_dwTime == key) {
                bars[i].m_dwFlags |= flag | kMarkAny;
                break;
            }
        }
    }
}
