// The large-order records: the size class the large-order tables keep and
// send, the 0x0901 request and the records of its answer and of the
// large-order push, and the class kept in the profile.
//
// Sizes are in hundreds of lots ("百手"): class begin 4 and end 8 list the
// trades of at least 400 and under 800 lots. A valid class has
// 4 <= begin < end <= 30000.
//
// The 0x0901 answer: the 16-byte head, the 128-byte answer block at 16, the
// i32 count at 144 and count 24-byte records from 148. The large-order push
// is a 0x0A01 packet whose key field holds 0x0A01 itself (no request key
// ever equals it), its i16 count at 16 and count 20-byte records from 18.
#pragma once

#include <cstdint>

#include "app/StockCode.h"

#pragma pack(push, 1)
struct MassSetting {
    int16_t classBegin;
    int16_t classEnd;
    uint8_t answerBlock[128];
    int32_t requestMark;
    int16_t market;
};
static_assert(sizeof(MassSetting) == 138);

struct MassRequest {
    uint16_t type;
    uint8_t serial;
    uint8_t op;
    uint32_t key;
    StockCode code;
    int16_t count;  // payload in 8-byte units
    int16_t option;
    MassSetting setting;
    uint8_t padding[6];
};
static_assert(sizeof(MassRequest) == 164);

struct MassAnswerRecord {
    int32_t minute;
    StockCode code;
    int32_t price;
    int32_t lots;
    int32_t trades;
};
static_assert(sizeof(MassAnswerRecord) == 24);

struct MassPushRecord {
    StockCode code;
    uint16_t unused;
    int16_t minute;
    int32_t price;
    uint32_t shares;
};
static_assert(sizeof(MassPushRecord) == 20);
#pragma pack(pop)

constexpr uint16_t kMassRequestType = 0x0901;
constexpr uint16_t kMassPushType = 0x0A01;
constexpr uint32_t kMassPushKey = 0x0A01;
constexpr int kMassAnswerHead = 148;
constexpr int kMassAnswerCount = 144;
constexpr int kMassAnswerBlock = 16;
constexpr int kMassPushHead = 18;
constexpr int kMassPushCount = 16;

constexpr int kMassDefaultBegin = 4;
constexpr int kMassDefaultEnd = 8;
constexpr int kMassLowestBegin = 4;
constexpr int kMassHighestEnd = 30000;

// The class check of the settings dialogs: null for a valid class, else
// the message the trader is shown.
const char* MassRangeError(int begin, int end);

// The class of the profile ("UserData": "MassClassBegin", "MassClassEnd";
// defaults 4 and 8) and its writing.
void ReadMassClass(int16_t& begin, int16_t& end);
void WriteMassClass(int begin, int end);

// The market word a request names: a market of kind 0, 3 or 4 asks as kind
// 1 of its class (0x1100, 0x1103, 0x1104 become 0x1101).
int16_t MassRequestMarket(uint16_t market);
