// Request packets as pages, grids and panels hand them to the sender: the
// code-list requests 0x0A01 and 0x0A0A and the multi-request packet 0x8FFE
// that carries every packet of one server class in one send.
//
// Layouts (little-endian):
// - code list: the 20-byte request head (type, serial, class in bits 2-7
//   of the operator, count n at 16), n 8-byte codes, 8 zero bytes: 28 + 8n.
//   A list above 4092 codes goes out as several requests, so no length
//   passes the 16-bit limit.
// - multi-request: type 0x8FFE, operator value at 3, slot count n at 16,
//   n signed 16-bit slot sizes at 18 (0 for an empty slot), then the
//   packets of the non-empty slots in order. With the sub-header switch on,
//   each non-empty packet follows a 16-byte head {0x0904, 0, length, tick,
//   0}, its size entry counts the head, the operator byte is 0, and 16 zero
//   bytes per empty slot end the packet.
// A member packet above 32767 bytes cannot be sized in 16 bits: it is
// dropped with a line in the run log.
#pragma once

#include <cstring>
#include <vector>

#include "app/StockCode.h"
#include "platform/WinTypes.h"

struct StockInfo;

using RequestPacket = std::vector<BYTE>;
// Packet slots in order; an empty packet is an empty (cleared) slot.
using RequestPacketList = std::vector<RequestPacket>;
// The caller's stock list: entries of the stock tables (nulls are skipped).
using RequestStockList = std::vector<StockInfo*>;

constexpr WORD kMultiRequestType = 0x8FFE;
constexpr WORD kCodeListRequestType = 0x0A01;
constexpr WORD kExtendedCodeListRequestType = 0x0A0A;
constexpr WORD kSubHeaderType = 0x0904;
constexpr int kSubHeaderSize = 16;
constexpr int kMaxCodesPerList = 4092;
constexpr int kMaxSlotSize = 32767;

// The program-wide sub-header switch (off at start); the child frame turns
// it on through its connection.
BYTE GetMultiPacketSubHeaderSwitch();
void SetMultiPacketSubHeaderSwitch(BYTE value);

// The 0x0A01 request of the stocks of codes that map to serverClass (every
// stock for class 0), each code once. One request of 28 bytes for none;
// more than one only above 4092 codes.
RequestPacketList BuildCodeListRequest(const RequestStockList& codes, int serial, int serverClass);
// The 0x0A0A request: stocks of the extended-list markets, for class 0, a
// class whose server has the extended-list capability, or a class their
// market maps to.
RequestPacketList BuildCodeListRequestEx(const RequestStockList& codes, int serial, int serverClass);

// Packs the slots (with build, first the code-list requests of codes for
// key and serverClass) into one multi-request packet; empties packets. With
// out the packet is handed back, else sent to serverClass with flags.
// 0 when there was no slot.
int PackRequests(int key, RequestPacketList& packets, const RequestStockList& codes, bool build, int flags,
                 int serverClass, int operatorValue, RequestPacket* out = nullptr);

// Sends the code-list requests of an empty list on class 1, which tells the
// server to forget the stocks it pushes.
void SendCodeListReset();

// Writes value's bytes at offset (the packet must hold them).
template <typename T>
void PutPacketField(RequestPacket& packet, size_t offset, T value) {
    std::memcpy(packet.data() + offset, &value, sizeof value);
}

// The code list (type 0x0A10) whose quotes the server keeps pushing: the
// request head with server class 1, key 3, 0x3F at 8, 1 at 12, the count at
// 16 and option 3 at 18, then the codes: 20 + 8n bytes; empty for no code.
constexpr WORD kQuotedCodesRequestType = 0x0A10;
RequestPacket MakeQuotedCodesRequest(const std::vector<StockCode>& codes);
