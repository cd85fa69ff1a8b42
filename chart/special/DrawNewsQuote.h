// CDrawNewsQuote: the quote beside the small news page: one stock's code and
// name, the two prices of its quote, the day's change in words and a table
// of high, low, open and previous close. It asks for the stock's quote
// itself (0x0201) and keeps the body of the last real-time record it got.
#pragma once

#include <array>
#include <memory>

#include "chart/panels/DrawRTable.h"

class CFont;

class CDrawNewsQuote : public CDrawRTable {
public:
    static constexpr int kQuoteBytes = 145;
    static constexpr int kBodyOffset = 32;

    CDrawNewsQuote();
    ~CDrawNewsQuote() override;

    int SetRectOnHost(const CRect& rect, CVqView* host) override;
    void SetStock(const StockInfo* records, int count, CVqView* host) override;
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    void OnData(const CommNotify* answer, CVqView* host) override;
    void DrawContent(CDC* dc, int mode) override;

    const std::array<BYTE, kQuoteBytes>& Quote() const { return m_quote; }

private:
    // The body of a real-time record after the head, cut to the buffer.
    void TakeBody(const BYTE* record, int bodySize, CVqView* host);
    int32_t Word(int offset) const;
    CString Price(LONG value) const;
    void DrawLabelRow(CDC* dc, CRect& row, const CRect& area, int cellWidth, const char* label1, LONG value1,
                      const char* label2, LONG value2);

    std::unique_ptr<CFont> m_nameFont;
    std::unique_ptr<CFont> m_firstPriceFont;
    std::unique_ptr<CFont> m_secondPriceFont;
    std::unique_ptr<CFont> m_changeFont;
    std::unique_ptr<CFont> m_labelFont;
    std::unique_ptr<CFont> m_valueFont;
    std::array<BYTE, kQuoteBytes> m_quote{};
};
