/*
 * Turns a menu command into the two option bits and pushes the resulting mode outwards. The bits
 * are the shared state: they are changed first, read back as -1, 0 or 1, given to the data source
 * chain, and only then does each page mark its stock's records and reload its bars. Pages reload
 * through ReapplyExRights, so the bits must be final before the first page is touched.
 */
#include "pages/ExRightsModes.h"

#include <mutex>

#include "app/Environment.h"
#include "app/ExRightsChain.h"
#include "chart/regions/CutTechAnalysis.h"
#include "data/ExRightsMap.h"
#include "data/MarketType.h"
#include "data/StockInfo.h"
#include "chart/framework/PageHostFrame.h"
#include "pages/ViewCutPage.h"
#include "platform/ui/Frame.h"

namespace {

constexpr DWORD kExRightsOn = 0x40000, kExRightsBackward = 0x80000;
constexpr UINT kForward = 29925, kBackward = 29926, kNone = 29928;

// The mode the option bits stand for: -1 forward, 1 backward, 0 none.
int ChainModeOfOptions(const CEnvironment& env) {
    // The backward bit counts only together with the on bit; alone it still means no mode.
    if (!env.TestOptionMask(kExRightsOn, 0)) return 0;
    return env.TestOptionMask(kExRightsBackward, 0) ? 1 : -1;
}

}  // namespace

int ApplyExRightsRecords(CViewCutPage* page, const StockInfo* stock, int value) {
    if (!page || !::IsWindow(page->GetSafeHwnd())) return 3;
    if (!stock) {
        page->Invalidate();
        return -1;
    }
    {
        // The lock covers the lookup and the marking, and is released before any call into the
        // page.
        std::unique_lock lock(GetExRightsMapLock());
        const ExRightsList* list =
            MarketClassOf(stock->m_code.m_wMarket) == kMarketClassStocks ? FindExRightsList(&stock->m_code) : nullptr;
        if (!list || list->empty()) {
            lock.unlock();
            page->Invalidate();
            return -2;
        }
        for (ExRightsRecord* record : *list)
            if (record) record->m_byKind = static_cast<uint8_t>(value);
    }
    ReloadExRightsBars(page);
    return 0;
}

void ReloadExRightsBars(CViewCutPage* page) {
    if (!page || !::IsWindow(page->GetSafeHwnd())) return;
    if (auto* kline = dynamic_cast<CCutTechAnalysis*>(page->GetKLineCut(kPageKLine))) {
        kline->ReapplyExRights();
        page->RerequestData();
    }
    page->Invalidate();
}

int ApplyExRightsModeToAllPages(UINT command) {
    CEnvironment* env = GetEnvironment();
    if (!env || (command != kForward && command != kBackward && command != kNone)) return 0;
    if (command == kForward) {
        // Read before the bits are cleared, as the command is a toggle. From 0x40000 it ends with
        // neither bit; from 0xC0000, which is backward, it ends with 0x40000.
        const bool forwardOn = ChainModeOfOptions(*env) == -1;
        env->ClearOptionMask(kExRightsOn | kExRightsBackward, 0);
        if (!forwardOn) env->SetOptionMask(kExRightsOn, 0);
    } else if (command == kBackward) {
        env->SetOptionMask(kExRightsOn | kExRightsBackward, 0);
    } else {
        env->ClearOptionMask(kExRightsOn | kExRightsBackward, 0);
    }
    // Read back rather than taken from the command, because the forward command can end in either
    // of two modes.
    const int mode = ChainModeOfOptions(*env);
    ApplyExRightsModeToChain(mode);
    for (HWND window : AfxSnapshotFrameWindows()) {
        auto* frame = dynamic_cast<CPageHostFrame*>(CWnd::FromHandlePermanent(window));
        if (!frame || !::IsWindow(window)) continue;
        // Records only know on or off, so -1 and 1 both become 1; the direction stays in the
        // option bits.
        for (CViewCutPage* page : frame->GetLinkedObject())
            ApplyExRightsRecords(page, page->GetCurrentStock(), mode != 0 ? 1 : 0);
    }
    return 1;
}
