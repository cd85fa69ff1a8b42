/*
 * Rescales price bars across a stock's ex-rights events and flags the bars an event falls on.
 * AdjustBarsForExRights finds the stock's list under the map's lock and hands each bar to
 * AdjustBarForExRights, which walks the list once and rewrites the bar in place for the events
 * that apply. Marking needs a chain store, and the bulk call passes none. Results overwrite the
 * old values, so a second run over the same bars scales them again.
 */
#include "data/ExRightsAdjust.h"

#include <cmath>
#include <mutex>
#include <shared_mutex>

#include "app/BarInfoChain.h"
#include "app/NumericUtil.h"
#include "data/ExRightsMap.h"
#include "data/PriceRules.h"

namespace {

constexpr uint32_t kFlagExRights = 0x80;
constexpr uint32_t kFlagExRightsSeen = 0x2000;

// The day (yyyymmdd) of a packed minute date, 0 for a day bar.
int64_t MinuteBarDay(uint32_t date) {
    // The last four digits of a packed date are dropped and the year counts from 1990: 3407150931
    // gives q = 340715 and the day 20240715.
    if (date <= 99999999u) return 0;
    const uint32_t q = date / 10000;
    return (int64_t{q / 10000} + 1990) * 10000 + q % 10000;
}

uint32_t SaturateVolume(double v) {
    // Converting a double outside the range of uint32_t is undefined in C++, so both ends are cut
    // off before the cast.
    if (!(v > 0.0)) return 0;  // NaN too
    if (v >= 4294967295.0) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(v);
}

void ScaleQuantities(BarRecord* bar, double factor) {
    bar->m_dwVolume = SaturateVolume(static_cast<double>(bar->m_dwVolume) * factor);
    bar->m_nAmount = TruncateToInt32(static_cast<double>(bar->m_nAmount) * factor);
}

void AdjustForward(BarRecord* bar, const ExRightsRecord& r, double unit) {
    const double factor = r.m_fMultiplier, offset = r.m_fAddend;
    // With unit 100, factor 2 and offset -0.5 (one bonus share per share, 0.5 dividend), a stored
    // 1000 becomes (10 - 0.5) / 2 * 100 = 475.
    auto price = [&](int32_t p) { return TruncateToInt32((static_cast<double>(p) / unit + offset) / factor * unit); };
    bar->m_nOpen = price(bar->m_nOpen);
    bar->m_nHigh = price(bar->m_nHigh);
    bar->m_nLow = price(bar->m_nLow);
    bar->m_nClose = price(bar->m_nClose);
    bar->m_nExtra = price(bar->m_nExtra);
    ScaleQuantities(bar, factor);
}

void AdjustBackward(BarRecord* bar, const ExRightsRecord& r, double unit) {
    const double factor = r.m_fMultiplier;
    const double rights = r.m_fRights, rightsPrice = r.m_fRightsPrice, dividend = r.m_fDividend;
    auto price = [&](int32_t p) {
        // Undoes the forward step: 475 with the same event gives (4.75 * 2 - 0 + 0.5) * 100 =
        // 1000. Truncation at each step can lose a fraction of a stored unit, so a round trip need
        // not be exact.
        return TruncateToInt32((static_cast<double>(p) / unit * factor - rights * rightsPrice + dividend) * unit);
    };
    bar->m_nOpen = price(bar->m_nOpen);
    bar->m_nHigh = price(bar->m_nHigh);
    bar->m_nLow = price(bar->m_nLow);
    bar->m_nClose = price(bar->m_nClose);
    ScaleQuantities(bar, factor);
}

// Node 1 of the bar's live chain, or null; a slot that resolves to no
// chain (a bar read from disk, a cleared page) counts as none.
BarInfoChain* EventNodeOf(const BarRecord* bar, BarInfoChain** chain) {
    *chain = BarInfoChainList::Resolve(bar->m_dwExtraHandle);
    return *chain ? (*chain)->GetFollowing(1) : nullptr;
}

void MarkBar(BarRecord* bar, const ExRightsRecord* record, BarInfoChainList* store) {
    bar->m_dwFlags |= kFlagExRights | kFlagExRightsSeen;
    BarInfoChain* chain = nullptr;
    BarInfoChain* node = EventNodeOf(bar, &chain);
    // A chain the bar already has is reused, so what its other nodes hold stays; a new one is tied
    // to the bar through its handle.
    if (!chain) {
        chain = store->NewChain();
        bar->m_dwExtraHandle = BarInfoChainList::HandleOf(chain);
        node = chain->GetFollowing(1);
    }
    // The node borrows the map's record and does not own it. Retired records live until exit, so
    // the pointer outlasts a reload of the map.
    if (node) node->m_pValue = const_cast<ExRightsRecord*>(record);
}

void UnmarkBar(BarRecord* bar) {
    // Only 0x80 is cleared; 0x2000 stays on a bar that was marked once. No chain is created just
    // to be emptied.
    bar->m_dwFlags &= ~kFlagExRights;
    BarInfoChain* chain = nullptr;
    if (BarInfoChain* node = EventNodeOf(bar, &chain)) node->m_pValue = nullptr;
}

}  // namespace

int AdjustBarForExRights(BarRecord* bar, const ExRightsList& events, int mode, int unit, BarInfoChainList* store) {
    if (!bar) return 1;
    const double u = unit;
    const int64_t minuteDay = MinuteBarDay(bar->m_dwDate);
    const bool minute = bar->m_dwDate > 99999999u;
    const ExRightsRecord* marked = nullptr;
    bool didMark = false;
    auto markIfOn = [&](const ExRightsRecord* r) {
        if (store && static_cast<uint32_t>(r->m_nDate) == bar->m_dwDate) {
            marked = r;
            didMark = true;
        }
    };
    if (mode & kExRightsForward) {
        for (const ExRightsRecord* r : events) {
            if (!r) continue;
            const bool before = minute ? (minuteDay > 0 && minuteDay < r->m_nDate)
                                       : bar->m_dwDate < static_cast<uint32_t>(r->m_nDate);
            // An event that moves the bar lies after it and cannot share its date, so marking is
            // needed only in the other branch.
            if (r->m_byKind == 1 && before) AdjustForward(bar, *r, u);
            else markIfOn(r);
        }
    } else if (mode & kExRightsBackward) {
        for (const ExRightsRecord* r : events) {
            if (!r) continue;
            const bool onOrAfter = minute ? minuteDay >= r->m_nDate
                                          : bar->m_dwDate >= static_cast<uint32_t>(r->m_nDate);
            if (r->m_byKind == 1 && onOrAfter) AdjustBackward(bar, *r, u);
            // Here the event's own day is adjusted too, so marking is tried whether or not the bar
            // was changed. With several events on one date the last one is kept, whereas the walk
            // without a mode stops at the first.
            markIfOn(r);
        }
    } else if (store) {
        for (const ExRightsRecord* r : events) {
            if (r && static_cast<uint32_t>(r->m_nDate) == bar->m_dwDate) {
                marked = r;
                didMark = true;
                break;
            }
        }
    }
    if (!store) return 1;
    if (didMark) MarkBar(bar, marked, store);
    else UnmarkBar(bar);
    return 1;
}

int AdjustBarsForExRights(BarRecord* bars, int count, const StockCode* code, int mode) {
    if (!bars || !code || !mode) return -1;
    const int adjustMode = mode == 1 ? kExRightsForward : mode;
    const int unit = GetPriceUnitOfCode(code);
    {
        // The shared lock covers the whole loop, so no edit can change the list between two bars.
        // It must be released before the exclusive lock below, since a std::shared_mutex cannot be
        // upgraded and the thread would block itself.
        std::shared_lock lock(GetExRightsMapLock());
        if (const ExRightsList* list = FindExRightsList(code)) {
            for (int i = 0; i < count; ++i) AdjustBarForExRights(&bars[i], *list, adjustMode, unit, nullptr);
            return count;
        }
    }
    std::unique_lock lock(GetExRightsMapLock());
    if (!GetOrCreateExRightsList(code)) return -1;
    return count;  // a new list holds no events
}
