// The trading program's login, one record for the whole program: the
// trading bar copies the program's kind-312 message into it, and the title
// bar's links read it for their "%ExchangeAddress%" and
// "%ExchangeUserAccount%" macros. Zero (not logged in) until the first
// message. GUI thread only.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct TradeLoginRecord {
    uint8_t m_reserved[4];
    int32_t m_nState;          // 4: 0 not logged in, 1 the real system, else a simulated account
    char m_szAddress[128];     // 8: "%ExchangeAddress%"
    char m_szAccount[132];     // 136: "%ExchangeUserAccount%"
};
static_assert(sizeof(TradeLoginRecord) == 268);
#pragma pack(pop)

TradeLoginRecord& GetTradeLoginRecord();
