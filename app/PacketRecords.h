// The records that connections, requests and answers are built from, and
// the rules that tie a request to a server class.
//
// Records stored in files or sent on the wire (CommSettings, ServerEntry,
// the compressed-answer wrapper) are packed little-endian with fixed sizes.
// CommSettings keeps three 32-bit slots that the wire format calls pointers
// (notify window, handle address, login data); they hold handles from the
// process-wide registry, are written to files as 0 and ignored when read.
// CommNotify, RelayRecord, SendBlock and LocalChannelRecord never leave the
// process: they are native structs with real pointers, fields in order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/DataRequest.h"
#include "app/RequestHeader.h"
#include "app/StockCode.h"
#include "platform/WinTypes.h"

// ---- Server classes ----------------------------------------------------------
// A small signed number: 1 quotes, 2 futures, 3 information, 4 foreign
// exchange, 5 Hong Kong, 6 foreign markets, 7 trading (server lists only).
// -1 stands for no class.
constexpr int kNoServerClass = -1;
constexpr int kServerClassQuotes = 1;
constexpr int kServerClassFutures = 2;
constexpr int kServerClassInfo = 3;
constexpr int kServerClassForex = 4;
constexpr int kServerClassHongKong = 5;
constexpr int kServerClassForeign = 6;
constexpr int kServerClassTrading = 7;

// The 16-bit server type codes of classes 1 to 6.
constexpr int kServerTypeQuotes = 258;
constexpr int kServerTypeFutures = 264;
constexpr int kServerTypeInfo = 267;
constexpr int kServerTypeForex = 265;
constexpr int kServerTypeHongKong = 263;
constexpr int kServerTypeForeign = 266;

// "行情", "期货", "资讯", "外汇", "港股", "外盘", "交易" for classes 1 to 7;
// null for any other class.
const char* ServerClassName(int serverClass);
// The type code of classes 1 to 6, else 0.
int ServerTypeOfClass(int serverClass);
// The class of a type code (258 -> 1 ...), else 0.
int ServerClassOfType(int typeCode);

// ---- Served-market masks and connected flags ---------------------------------
// Bits: 0x01 stocks (class 1), 0x02 Hong Kong (5), 0x04 foreign markets (6),
// 0x08 futures (2), 0x10 foreign exchange (4); class 3 has no bit.
using ServedMarketMask = uint32_t;
bool MarketMaskHasClass(int serverClass, ServedMarketMask mask);
// Index 0..7; index -1 clears both tables; other indexes are ignored.
void SetServedMarketMask(int index, ServedMarketMask mask);
ServedMarketMask GetServedMarketMask(int index);
void SetClassConnected(int index, int flag);
int IsClassConnected(int index);
// Whether the mask the class's own login answer delivered holds its bit.
bool IsServerClassServed(int serverClass);

// ---- Records -----------------------------------------------------------------
#pragma pack(push, 1)
struct CommSettings {
    char m_szName[128];      // 0: also the section and key of the stored record
    char m_szProtocol[64];   // 128
    BYTE m_byLoginOption;    // 192
    char m_szUser[64];       // 193
    char m_szPassword[64];   // 257
    BYTE m_reserved321[17];  // 321
    WORD m_wPort;            // 338
    WORD m_wOptions;         // 340: 8, ORed with the low 16 bits of the connect flags
    DWORD m_hNotifyWindow;   // 342: window handle (0 in files)
    DWORD m_hConnection;     // 346: handle of the connection that receives the handle (0 in files)
    BYTE m_reserved350[2];   // 350
    short m_nSaveMarker;     // 352: 100 after an explicit server choice
    DWORD m_dwServerType;    // 354
    char m_szOldAddress[128];  // 358: address of the older layout
    short m_nPluginNumber;   // 486: shown after "连接" when nonzero
    BYTE m_reserved488[2];   // 488
    WORD m_wLoginDataLength;   // 490
    DWORD m_hLoginData;      // 492: handle of the login data block (0 in files)
    WORD m_wCreateValue;     // 496
    DWORD m_dwEntryValue;    // 498: from a ServerEntry at 419
    DWORD m_dwConnectFlags;  // 502
    BYTE m_reserved506[324];  // 506: the plug-in's own settings
    DWORD m_dwAddressMoved;  // 830: 1 once the address moved from 358 to 834
    char m_szAddress[128];   // 834
};
static_assert(sizeof(CommSettings) == 962);
static_assert(offsetof(CommSettings, m_wPort) == 338);
static_assert(offsetof(CommSettings, m_hNotifyWindow) == 342);
static_assert(offsetof(CommSettings, m_nSaveMarker) == 352);
static_assert(offsetof(CommSettings, m_nPluginNumber) == 486);
static_assert(offsetof(CommSettings, m_dwConnectFlags) == 502);
static_assert(offsetof(CommSettings, m_szAddress) == 834);

struct ServerEntry {
    BYTE m_reserved[6];
    char m_szUser[64];        // 6
    char m_szPassword[64];    // 70
    DWORD m_dwPort;           // 134 (a 16-bit port stored as 32 bits)
    char m_szAddress[128];    // 138
    BYTE m_oldSiteBlock[153];  // 266: the older layout of the site block's plug-in block
    DWORD m_dwValue;          // 419
    ServerEntry() { Reset(); }
    void Reset();
};
static_assert(sizeof(ServerEntry) == 423);

// The wrapper of a zlib-compressed answer (type 0x8001); the stream follows.
struct CompressedAnswerHead {
    WORD m_wType;
    BYTE m_unused[2];
    int32_t m_nPacked;    // P: bytes of zlib stream at 12
    int32_t m_nUnpacked;  // U
};
static_assert(sizeof(CompressedAnswerHead) == 12);
#pragma pack(pop)

// Resets an entry: the older-layout block, then all 423 bytes.
void ResetServerEntry(ServerEntry& entry);

// Settings with the notify window, handle address and login data slots
// cleared, as they are written to files.
CommSettings StorableSettings(const CommSettings& settings);

// The descriptor handed to the plug-in's send export.
struct SendBlock {
    DWORD m_dwSize = sizeof(SendBlock);
    const void* m_pData = nullptr;
    DWORD m_dwLength = 0;  // 0xFFFFFFFF with null data: a probe
};
constexpr DWORD kProbeLength = 0xFFFFFFFFu;

// Event codes of CommNotify.
enum CommEvent : DWORD {
    kCommEventLoggingIn = 1,
    kCommEventText = 2,
    kCommEventConnected = 4,
    kCommEventDisconnected = 8,
    kCommEventData = 32,
    kCommEventConnecting = 256,
    kCommEventIdle = 512,
};
// Field 16 of a data event when the packet is complete.
constexpr DWORD kCommDataComplete = 4;

// The event record of "NUV Comm Data" (wParam 0). Valid only during the
// message: receivers copy what they keep.
struct CommNotify {
    DWORD m_dwSize = sizeof(CommNotify);
    DWORD m_hConnection = 0;  // the connection handle
    DWORD m_dwEvent = 0;
    DWORD m_dwServerType = 0;  // events 2 and 4: the type code (or class, see the manager)
    uintptr_t m_state = 0;     // 32: 4 complete; 8: release; 2: final; 256: status text pointer
    uintptr_t m_text = 0;      // 2: failure text pointer; 4: login answer length
    DWORD m_dwTotal = 0;       // 32: total length
    DWORD m_dwReceived = 0;    // 32: received so far
    const BYTE* m_pData = nullptr;   // 32: the data
    const BYTE* m_pLogin = nullptr;  // 4: the login answer

    const char* StatusText() const { return reinterpret_cast<const char*>(m_state); }
    const char* FailureText() const { return reinterpret_cast<const char*>(m_text); }
};

// The same fields as the first part of CommNotify, carried between windows;
// code 1024 asks the receiver to send (handle, length and data set).
struct RelayRecord {
    DWORD m_dwSize = 36;
    DWORD m_hConnection = 0;
    DWORD m_dwCode = 0;
    DWORD m_dwValue = 0;
    uintptr_t m_state = 0;
    uintptr_t m_text = 0;
    DWORD m_dwTotal = 0;
    DWORD m_dwReceived = 0;
    const BYTE* m_pData = nullptr;
};
// Zeroes the record.
void RelayRecordInit(RelayRecord& record);

// What the local data channel's send operation receives.
struct LocalChannelRecord {
    WORD m_wCode = 0;      // 0x0C11 store an answer, 0x0C12 answer a request
    DWORD m_dwValue = 0;
    DWORD m_dwLength = 0;
    const void* m_pData = nullptr;
    DWORD m_dwExtra = 0;
};
constexpr WORD kLocalStoreAnswer = 0x0C11;
constexpr WORD kLocalAnswerRequest = 0x0C12;

// ---- Request routing -----------------------------------------------------------
// The class of a market: 0x1000 -> 1, 0x4000 -> 2, 0x8000 -> 4, 0x2000 -> 5,
// 0x5000 -> 6, else -1; null gives -1. The result passes through the
// connected-class picker when one is installed.
int GetServerClassOfMarket(const StockCode* code);
// The process-wide connection manager installs its PickConnectedClass here.
using ConnectedClassPicker = int (*)(int serverClass);
void SetConnectedClassPicker(ConnectedClassPicker picker);

// The class a request packet goes to, or -1.
int GetRequestServerClass(const void* packet, int length);
// Stores the class of a type code in bits 2-7 of the operator (unknown
// codes give 0), keeping bits 0-1; packets under 28 bytes are left alone.
void SetRequestServerClass(void* packet, int length, int serverTypeCode);

// ---- Answers --------------------------------------------------------------------
constexpr WORD kCompressedAnswerType = 0x8001;
// The largest uncompressed size a compressed answer may claim.
constexpr int32_t kMaxUnpackedAnswer = 64 * 1024 * 1024;

// For a compressed answer: inflates it into a new buffer (delete[] by the
// caller when ownsBuffer is set), points the event's data at it and sets its
// total and received lengths; null for a bad wrapper or stream (nothing is
// allocated for a size over the cap). Other answers come back unchanged.
BYTE* UnpackCompressedAnswer(const BYTE* answer, CommNotify* event, bool* ownsBuffer);

// Index codes of stocks: class 0x1000, exchange bits set, kind 0 or 14.
bool IsIndexKindCode(WORD marketType);
// The body that follows a 32-byte real-time record head, by market class.
int RealtimeBodySize(const StockCode& code);
constexpr int kRealtimeRecordHead = 32;
// The position after the real-time record at position; the body size is
// bodySize or, when 0, RealtimeBodySize of the record's code. The position
// comes back unchanged when there is no record, the body size is 0, or the
// head or body would pass end. runningTotal (optional) grows by the step.
const BYTE* NextAnswerRecord(const BYTE* position, const BYTE* end, int* outBodySize, int* runningTotal,
                             int bodySize = 0);
