// RequestHeader: the 20-byte head of every request and answer packet. The
// count counts eight-byte units of the body that follows; a negative count
// is the body's length in bytes.
#pragma once

#include <cstdint>

#include "app/StockCode.h"

#pragma pack(push, 1)
struct RequestHeader {
    uint16_t m_wType;
    uint8_t m_byIndex;
    uint8_t m_byOperator;
    int32_t m_lKey;
    StockCode m_code;
    int16_t m_nCount;
    int16_t m_nOption;

    // The body length the count announces, in bytes.
    int BodyLength() const { return m_nCount >= 0 ? 8 * m_nCount : -static_cast<int>(m_nCount); }
};
#pragma pack(pop)
static_assert(sizeof(RequestHeader) == 20);
