// The day-file small page: asks the server for its stock's day records
// (0x0402), merges each answer into the stock's file below LMEDATA (see
// pages/DayFile.h) and tells the window that embeds it. On screen it shows
// one right-aligned line: the stock's code, or the name the embedding
// window gave.
#pragma once

#include <cstdint>

#include "pages/ViewCutPage.h"

class CViewRavSmall : public CViewCutPage {
    DECLARE_DYNCREATE(CViewRavSmall)
public:
    CViewRavSmall();
    ~CViewRavSmall() override;

    static constexpr size_t kNameBufferSize = 25;

    // Set by the embedding window when it makes the page: the window told
    // of each write ("NUV Comm Data" posted with wParam and the name buffer
    // as lParam), a buffer of 25 bytes for the file's name (shown instead of
    // the code while set), and the first day wanted (0: the whole history).
    void SetEmbedding(HWND notify, char* nameBuffer, WPARAM wParam, int32_t startDate);

    // The number of records written; 0 for an answer that is not the page's
    // or when the file cannot be written.
    LRESULT DispatchAnswer(WPARAM wParam, LPARAM lParam) override;
    // The stock's code becomes the page's; 0 for none.
    int ShowStockRecord(const StockInfo* stock, DWORD flags) override;
    using CViewCutPage::ShowStockRecord;
    // The day request of the page's stock (44 bytes); empty without one.
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    void OnDraw(CDC* pDC) override;

    // The day file of the page's stock.
    CString DayFilePath() const;
    uint32_t RequestKey() const { return m_key; }

private:
    HWND m_hNotify = nullptr;
    char* m_pNameBuffer = nullptr;
    WPARAM m_notifyWParam = 0;
    int32_t m_startDate = 0;
    uint32_t m_key = 0;
};
