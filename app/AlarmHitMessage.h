// AlarmHitMessage: the 144-byte record sent to the server for one alarm hit.
// Text fields are cut at the last whole character and carry no terminator
// when they fill their field.
#pragma once

#include <string>
#include <string_view>

#include "app/StockCode.h"
#include "platform/WinTypes.h"

#pragma pack(push, 1)
struct AlarmHitMessage {
    StockCode m_code;
    char m_szCondition[64];  // the alarm condition
    char m_szTime[32];       // the hit time, "%02d:%02d:%02d" for server hits
    char m_szPrice[32];      // the price as shown in the list
    LONG m_lFlag;
    WORD m_wValues[2];       // copied unchanged from the alarm row

    AlarmHitMessage();

    void Fill(const StockCode& code, std::string_view condition, std::string_view time, std::string_view price,
              LONG flag, const WORD values[2]);
    // The 144 wire bytes, and back; Decode fails on fewer than 144 bytes.
    std::string Encode() const;
    static bool Decode(const void* data, size_t length, AlarmHitMessage& out);
};
static_assert(sizeof(AlarmHitMessage) == 144);
static_assert(offsetof(AlarmHitMessage, m_szCondition) == 8);
static_assert(offsetof(AlarmHitMessage, m_szTime) == 72);
static_assert(offsetof(AlarmHitMessage, m_szPrice) == 104);
static_assert(offsetof(AlarmHitMessage, m_lFlag) == 136);
static_assert(offsetof(AlarmHitMessage, m_wValues) == 140);
#pragma pack(pop)
