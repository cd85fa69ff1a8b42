/*
 * Hosts one quote panel that fills the page and passes the stock, the answers and the building of
 * requests on to it. GetQuotePanel makes the panel on first need, from OnInitialUpdate or
 * ShowStockRecord; resizing, answers and requests that come earlier find no panel and leave it at
 * that.
 */
#include "pages/ViewXvqSmall.h"

#include <memory>

#include "app/PacketRecords.h"
#include "chart/special/DrawNewsQuote.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "chart/framework/MainFrameHost.h"

IMPLEMENT_DYNCREATE(CViewXvqSmall, CViewCutPage)

CDrawNewsQuote* CViewXvqSmall::GetQuotePanel() {
    if (m_pPanel) return m_pPanel;
    auto panel = std::make_unique<CDrawNewsQuote>();
    panel->SetHost(this);
    // AddObject takes the ownership, so the member is a plain pointer that must not be deleted
    // here.
    m_pPanel = static_cast<CDrawNewsQuote*>(AddObject(std::move(panel)));
    m_pCurrentCut = m_pPanel;
    return m_pPanel;
}

void CViewXvqSmall::OnInitialUpdate() {
    CViewCutPage::OnInitialUpdate();
    GetQuotePanel();
}

void CViewXvqSmall::OnSize(UINT type, int cx, int cy) {
    CViewCutPage::OnSize(type, cx, cy);
    if (m_pPanel) m_pPanel->SetRectOnHost(GetContentRect(), this);
}

int CViewXvqSmall::ShowStockRecord(const StockInfo* stock, DWORD) {
    CDrawNewsQuote* panel = GetQuotePanel();
    if (!panel || !stock) return 0;
    GetPageRequest().m_code = stock->m_code;
    panel->SetStock(stock, 1, this);
    // The panel may have been made just now, after the last OnSize, so it is placed here as well.
    panel->SetRectOnHost(GetContentRect(), this);
    Invalidate(FALSE);
    return 1;
}

LRESULT CViewXvqSmall::DispatchAnswer(WPARAM, LPARAM lParam) {
    const auto* answer = reinterpret_cast<const CommNotify*>(lParam);
    if (m_pPanel && answer) {
        m_pPanel->OnData(answer, this);
        Invalidate(FALSE);
    }
    return 0;
}

RequestPacket CViewXvqSmall::BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) {
    return m_pPanel ? m_pPanel->BuildRequests(serial, codes, packets) : RequestPacket{};
}

int CViewXvqSmall::ShowPage(const CStockParam& request, BOOL, BOOL, int, BOOL) {
    bool inMain = false;
    for (CWnd* parent = GetParent(); parent && !inMain; parent = parent->GetParent())
        inMain = dynamic_cast<CMainFrameHost*>(parent) != nullptr;
    // Outside the main window the call ends before the request is stored, leaving the page
    // unchanged.
    if (!inMain) return 0;
    SetPageRequest(request);
    const StockInfo* stock = FindStock(&request.m_code, false);
    // The panel's answer keeps only its high word.
    return stock ? ShowStockRecord(stock, 1) & ~0xFFFF : 0;
}
