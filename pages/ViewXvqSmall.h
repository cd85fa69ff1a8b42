// The large quote page: one quote panel (CDrawNewsQuote) of the page's
// stock filling the page: code and name, the price, the day's change in
// words and the high, low, open and previous close. The panel asks for
// the quote itself and takes every answer the page gets.
#pragma once

#include "pages/ViewCutPage.h"

class CDrawNewsQuote;

class CViewXvqSmall : public CViewCutPage {
    DECLARE_DYNCREATE(CViewXvqSmall)
public:
    // The panel, made on first use as the page's main object.
    CDrawNewsQuote* GetQuotePanel();

    void OnInitialUpdate() override;
    // The stock goes to the panel (made when missing); 1, 0 without one.
    int ShowStockRecord(const StockInfo* stock, DWORD flags) override;
    using CViewCutPage::ShowStockRecord;
    // Every answer goes to the panel; 0.
    LRESULT DispatchAnswer(WPARAM wParam, LPARAM lParam) override;
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    // Inside the main window only: the description's stock goes to the panel.
    int ShowPage(const CStockParam& request, BOOL withStock, BOOL activate, int c, BOOL forceIntraday) override;
    void* AllowsEmptyPage() override { return this; }

protected:
    void OnSize(UINT type, int cx, int cy) override;

private:
    CDrawNewsQuote* m_pPanel = nullptr;  // owned by the host's objects
};
