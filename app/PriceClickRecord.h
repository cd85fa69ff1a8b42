// The record a quote table hands its page when a price cell is clicked.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/StockCode.h"
#include "platform/WinTypes.h"

// A click on a price cell: the record the table hands to its host's page
// command with kPriceClickCommand (the trading bar forwards it to the
// trading program). Kind 4, the table's stock record, the shown price.
#pragma pack(push, 1)
struct PriceClickRecord {
    uint8_t m_kind = 4;
    StockInfoRecord m_stock{};  // 1: its StockCode at 5
    float m_fPrice = 0;         // 53
    uint8_t m_zero[4]{};        // 57
};
static_assert(sizeof(PriceClickRecord) == 61);
static_assert(offsetof(PriceClickRecord, m_fPrice) == 53);
#pragma pack(pop)
constexpr UINT kPriceClickCommand = 0x0D10;
