// CDrawROrderSize: the order-size panel (龙) of the bottom panel's tab
// 40035. It asks for one stock's volumes by order size (extra-large, large,
// medium, small, for buys and for sells) and hands the eight volumes with
// their colours to the pie window the host keeps for the tab, which draws
// them; the panel itself only keeps the window on its rectangle.
#pragma once

#include <array>
#include <cstdint>

#include "chart/framework/VqDrawObj.h"

// The eight class colours: buys extra-large to small, then sells. Every
// panel made re-reads them from "龙虎榜颜色" of AdvanceFile.cfg.
std::array<COLORREF, 8>& OrderSizeColors();

// What the pie window gets with "NUV Comm Data" (wParam: the answer type,
// 0 for a cleared pie). Valid only during the call.
struct OrderSizeNotice {
    int32_t classes = 4;
    const int32_t* buy = nullptr;   // extra-large first
    const int32_t* sell = nullptr;
    const COLORREF* buyColours = nullptr;
    const COLORREF* sellColours = nullptr;
};

// One side's four classes, extra-large first.
struct OrderSizeSide {
    int32_t volume[4] = {};
    float amount[4] = {};
};

class CDrawROrderSize : public CVqDrawObj {
public:
    static constexpr int kPanelId = 40035;
    static constexpr WORD kSnapshot = 0x0B07;
    static constexpr WORD kPush = 0x0A0E;

    explicit CDrawROrderSize(const CRect& rect);

    StockInfo* GetStockRecord() const override { return m_pStock.get(); }
    // A new stock clears the pie at once; null changes nothing.
    void SetStockRecord(const StockInfo* stock) override;
    int ChangeStock(const StockInfo* stock) override {
        SetStockRecord(stock);
        return 0;
    }
    // 0x0B07 goes to packets; the 0x0A0E push request is the result.
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    void OnData(const CommNotify* answer, CVqView* view) override;
    // Keeps the pie window on the panel's rectangle and out of the painting.
    void DrawContent(CDC* dc, int extra) override;

    const OrderSizeSide& Buy() const { return m_buy; }
    const OrderSizeSide& Sell() const { return m_sell; }

private:
    void TakeBlock(const BYTE* block, WORD type);
    void SendNotice(WPARAM type);
    OrderSizeSide m_buy;
    OrderSizeSide m_sell;
};
