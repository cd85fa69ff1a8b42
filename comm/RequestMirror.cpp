/*
 * Passes a chosen stock to a page view and, when a relay target window is set, sends the same
 * stock on to that window. The view is served first and the target second, through one static
 * block that is refilled for each relay. The block's handle is registered just for the length of
 * the synchronous send, so the target must read the block before it returns.
 */
#include "comm/RequestMirror.h"

#include <algorithm>
#include <cstring>

#include "app/PageStockView.h"
#include "data/StockInfo.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace {
RelayStockBlock g_relayBlock{};

bool AnyStatus(const uint8_t (&status)[6]) {
    return std::any_of(std::begin(status), std::end(status), [](uint8_t b) { return b != 0; });
}

void FillRelayBlock(const StockInfo& stock) {
    g_relayBlock.m_code = stock.m_code;
    std::memcpy(g_relayBlock.m_szName, stock.m_szName, sizeof g_relayBlock.m_szName);
    std::memcpy(g_relayBlock.m_szShortCode, stock.m_szShortCode, sizeof g_relayBlock.m_szShortCode);
    g_relayBlock.m_lPrevClose = stock.m_lPrevClose;
    g_relayBlock.m_lFiveDayVolume = stock.m_lAvgVolume5;
}
}  // namespace

CRequestMirror::CRequestMirror() {
    std::memset(m_options, 0, sizeof m_options);
    std::memset(m_status, 0, sizeof m_status);
}

LRESULT CRequestMirror::SendViewRequest(IPageStockView* view, UINT key, const StockInfo* stock, const char*) {
    if (!view) return 0;
    // With a target set, one nonzero status byte or option bit 4 is enough to go on; with neither,
    // the view isn't called and nothing is relayed.
    if (m_hTarget && !AnyStatus(m_status) && !(m_dwOptions & kViewsTakeStock)) return 0;
    const LRESULT result = view->SetPageStock(key, stock, 1, 0);
    if (!m_hTarget) return result;
    CWnd* main = AfxGetMainWnd();
    // The view has already been called by now, so this 0 tells only of the relay.
    if (!main) return 0;
    if (stock) {
        FillRelayBlock(*stock);
        static const UINT commData = RegisterWindowMessage("NUV Comm Data");
        const uint32_t block = handles::Register(&g_relayBlock);
        RelayMessageRecord record{HandleFromHwnd(main->GetSafeHwnd()), key, block};
        ::SendMessage(m_hTarget, commData, commData, reinterpret_cast<LPARAM>(&record));
        handles::Release(block);
    }
    return result;
}

CRequestMirror& GetRequestMirror() {
    static CRequestMirror mirror;
    return mirror;
}
