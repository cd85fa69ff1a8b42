// DataRequest: the 28-byte request of one stock, a RequestHeader with room
// for its first StockCode.
#pragma once

#include <cstring>

#include "app/RequestHeader.h"
#include "app/StockCode.h"

#pragma pack(push, 1)
struct DataRequest {
    RequestHeader m_header;
    StockCode m_code;  // the first code, bytes 20 to 27

    DataRequest() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }
    // Zeroes all but the header's index byte (a request rebuilt in place
    // keeps its serial).
    void Reset() {
        const uint8_t index = m_header.m_byIndex;
        std::memset(static_cast<void*>(this), 0, sizeof(*this));
        m_header.m_byIndex = index;
    }
};
#pragma pack(pop)
static_assert(sizeof(DataRequest) == 28);
