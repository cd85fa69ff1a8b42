// The current real-time quote of one stock as the formula data source gets
// it from its host, and the quote values that formulas read from it by code
// (the buy and sell levels, inner and outer volume ...).
#pragma once

#include <cstdint>

#include "app/StockCode.h"

struct RealtimeQuote {
    // Prices are integers in price units of the stock's market.
    int32_t m_nPrevClose = 0;
    int32_t m_nOpen = 0;
    int32_t m_nHigh = 0;
    int32_t m_nLow = 0;
    int32_t m_nLast = 0;
    int32_t m_nBuyPrice[5] = {};
    int32_t m_nSellPrice[5] = {};
    // Volumes are share counts.
    uint32_t m_dwTotalVolume = 0;
    uint32_t m_dwCurrentVolume = 0;
    uint32_t m_dwOuterVolume = 0;
    uint32_t m_dwInnerVolume = 0;
    uint32_t m_dwBuyVolume[5] = {};
    uint32_t m_dwSellVolume[5] = {};
    uint32_t m_dwAverageVolume5 = 0;
    float m_fAmount = 0;
    int32_t m_nTradingUnit = 0;   // shares per volume unit; below 1 counts as 100
    int32_t m_nMinutesTraded = 0;
    int32_t m_nMinutesPerDay = 0;
    double m_dCapital = 0;
    double m_dEarningsPerShare = 0;
    // The stock the record belongs to (its code-table entry's code); the
    // price unit is that of its market.
    StockCode m_code{};
};

// Quote value `code` of the quote (the short codes 3 to 43 and the quote
// table's column ids): prices divided by the price unit (0 or
// below counts as 1), volumes divided by the trading unit as whole numbers.
// Codes: 22 inner volume, 23 outer volume, 18/25..27 buy volume 1..3,
// 20/28..30 buy price 1..3, 19/31..33 sell volume 1..3, 21/34..36 sell
// price 1..3. Any code it does not know gives -2147483648.
double QuoteValue(const RealtimeQuote& quote, int code, double priceUnit);
