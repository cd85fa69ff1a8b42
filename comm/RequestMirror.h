// CRequestMirror: the relay target, another window to which the program
// relays a stock chosen for a page view, instead of or besides showing it.
// GUI thread only; the send is synchronous, so the relay block and the
// message record live while the target handles them.
#pragma once

#include <cstdint>

#include "app/StockCode.h"
#include "platform/WinTypes.h"
#include "platform/ui/Messages.h"

class IPageStockView;
struct StockInfo;

// The chosen stock as relayed: a 4-byte head, then the stock's entry field
// by field.
#pragma pack(push, 1)
struct RelayStockBlock {
    int32_t m_lHead;
    StockCode m_code;
    char m_szName[16];
    char m_szShortCode[16];
    int32_t m_lPrevClose;
    int32_t m_lFiveDayVolume;
};
#pragma pack(pop)
static_assert(sizeof(RelayStockBlock) == 52);

// The record sent with "NUV Comm Data": the main window's handle, the key
// code, and the relay block's handle (a 32-bit slot; resolve it with
// handles::Resolve while the send lasts).
#pragma pack(push, 1)
struct RelayMessageRecord {
    uint32_t m_hMainWindow;
    uint32_t m_nKey;
    uint32_t m_hBlock;
};
#pragma pack(pop)
static_assert(sizeof(RelayMessageRecord) == 12);

class CRequestMirror {
public:
    CRequestMirror();

    // Option bit: page views take a chosen stock themselves while a target exists.
    static constexpr uint32_t kViewsTakeStock = 4;

    // Gives the view the stock unless a target is set that keeps it (status
    // bytes all 0 and option bit 4 clear: 0); while a target is set, relays
    // the stock to it (0 without a main window). The view's result.
    LRESULT SendViewRequest(IPageStockView* view, UINT key, const StockInfo* stock, const char* text);

    HWND m_hTarget = nullptr;
    uint32_t m_dwOptions = 0;
    uint8_t m_options[90];
    uint8_t m_status[6];
};

// The one relay target of the program.
CRequestMirror& GetRequestMirror();
