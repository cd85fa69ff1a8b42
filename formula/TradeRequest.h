// TradeRequest: the 64-byte record of one program-trading request, handed
// to the external trading program and answered in the same layout. A
// request carries the trading window at 36-39 and the integer parameter at
// 40-43; an answer carries its result, a double, at 36-43.
#pragma once

#include <cstdint>
#include <cstring>

#include "app/DataRequest.h"

enum TradeRequestKind : int32_t {
    kTradeBuyHold = 1,
    kTradeBuyK = 2,
    kTradeBuyP = 3,
    kTradeBuyPrice = 4,
    kTradeCancel = 5,
    kTradeCash = 6,
    kTradeConfirm = 7,  // never sent
    kTradeDPrice = 8,
    kTradeDVol = 9,
    kTradeEquity = 10,
    kTradeMargin = 11,
    kTradeMpl = 12,
    kTradeOpenProfit = 13,
    kTradeSellHold = 14,
    kTradeSellK = 15,
    kTradeSellP = 16,
    kTradeSellPrice = 17,
    kTradeTotalProfit = 18,
};

#pragma pack(push, 1)
struct TradeRequest {
    int32_t m_nKind;
    DataRequest m_stock;   // the data source's stock request
    int32_t m_nLink;       // written by the host
    int32_t m_nWindow;     // written by the host; the answer's double starts here
    int32_t m_nParam;      // count, cancel type or query parameter
    char m_szCode[8];      // not terminated when 8 long
    double m_dPrice;
    int32_t m_nVolume;

    TradeRequest() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

    static constexpr int kResultOffset = 36;
    double GetResult() const {
        double value;
        std::memcpy(&value, reinterpret_cast<const char*>(this) + kResultOffset, sizeof(value));
        return value;
    }
    void SetResult(double value) { std::memcpy(reinterpret_cast<char*>(this) + kResultOffset, &value, sizeof(value)); }
};
#pragma pack(pop)
static_assert(sizeof(TradeRequest) == 64);
static_assert(offsetof(TradeRequest, m_nLink) == 32);
static_assert(offsetof(TradeRequest, m_nParam) == 40);
static_assert(offsetof(TradeRequest, m_szCode) == 44);
static_assert(offsetof(TradeRequest, m_dPrice) == 52);
static_assert(offsetof(TradeRequest, m_nVolume) == 60);
