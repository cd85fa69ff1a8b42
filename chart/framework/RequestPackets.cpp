/*
 * Builds code-list requests and folds them, with the caller's packets, into one multi-request
 * buffer that is sent or handed back. PackRequests runs the steps in a fixed order: append the
 * code lists, empty the packets too large for a slot entry, lay out the buffer, clear the list.
 * The size check and the layout both read the sub-header switch, so it must keep its value between
 * them. MakeQuotedCodesRequest stands apart and returns its packet unsent.
 */
#include "chart/framework/RequestPackets.h"

#include <cstring>
#include <string>
#include <unordered_set>

#include "app/PacketRecords.h"
#include "app/RunLog.h"
#include "app/ServerCapability.h"
#include "chart/framework/AnswerTests.h"
#include "data/StockInfo.h"
#include "comm/RequestSending.h"
#include "platform/ByteReader.h"
#include "platform/Time.h"

namespace {

BYTE g_subHeaderSwitch = 0;

constexpr int kHeadSize = 20;
constexpr int kPackHead = 18;

// The identity IsSameStockCode compares: market and lower-case code.
std::string CodeKey(const StockCode& code) {
    // The key has a fixed length and stays zero after the code's end, so leftover bytes behind the
    // terminator cannot make equal codes differ.
    std::string key(2 + sizeof(code.m_szCode), '\0');
    std::memcpy(key.data(), &code.m_wMarket, 2);
    for (size_t i = 0; i < sizeof(code.m_szCode) && code.m_szCode[i]; ++i) {
        const char c = code.m_szCode[i];
        key[2 + i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return key;
}

template <typename Accept>
std::vector<StockCode> FilterCodes(const RequestStockList& codes, Accept accept) {
    std::vector<StockCode> taken;
    std::unordered_set<std::string> seen;
    for (const StockInfo* stock : codes) {
        if (!stock || !accept(stock->m_code)) continue;
        // The insert fails for a repeated key, so the first occurrence stays and the caller's
        // order is kept.
        if (seen.insert(CodeKey(stock->m_code)).second) taken.push_back(stock->m_code);
    }
    return taken;
}

RequestPacket CodeListPacket(WORD type, const StockCode* codes, int count, int serial, int serverClass) {
    RequestPacket packet(kHeadSize + 8 * static_cast<size_t>(count) + 8, 0);
    StoreUnaligned<WORD>(packet.data(), type);
    packet[2] = static_cast<BYTE>(serial);
    // The class sits above the two flag bits: class 5 gives 0x14.
    packet[3] = static_cast<BYTE>((serverClass & 0x3F) << 2);
    StoreUnaligned<int16_t>(packet.data() + 16, static_cast<int16_t>(count));
    if (count > 0) std::memcpy(packet.data() + kHeadSize, codes, 8 * static_cast<size_t>(count));
    return packet;
}

RequestPacketList CodeListPackets(WORD type, const std::vector<StockCode>& codes, int serial, int serverClass) {
    RequestPacketList packets;
    size_t from = 0;
    // The body runs once even for no codes, giving the 28-byte empty request that
    // SendCodeListReset relies on; 5000 codes give lists of 4092 and 908.
    do {
        const size_t count = std::min(codes.size() - from, static_cast<size_t>(kMaxCodesPerList));
        packets.push_back(
            CodeListPacket(type, codes.data() + from, static_cast<int>(count), serial, serverClass));
        from += count;
    } while (from < codes.size());
    return packets;
}

void AppendAll(RequestPacketList& to, RequestPacketList&& from) {
    for (RequestPacket& packet : from) to.push_back(std::move(packet));
}

RequestPacket Pack(RequestPacketList& packets, int operatorValue) {
    const bool subHeaders = g_subHeaderSwitch != 0;
    const size_t slots = packets.size();
    size_t total = kPackHead + 2 * slots;
    // Empty slots also count a sub-header here. With the switch on, a 28-byte packet and an empty
    // slot take 18 + 4 + 44 + 16 = 82 bytes; writing stops at 66 and the last 16 stay zero.
    for (const RequestPacket& packet : packets) total += packet.size() + (subHeaders ? kSubHeaderSize : 0);
    RequestPacket buffer(total, 0);
    StoreUnaligned<WORD>(buffer.data(), kMultiRequestType);
    if (!subHeaders) buffer[3] = static_cast<BYTE>(operatorValue);
    StoreUnaligned<int16_t>(buffer.data() + 16, static_cast<int16_t>(slots));
    size_t at = kPackHead + 2 * slots;
    for (size_t i = 0; i < slots; ++i) {
        const RequestPacket& packet = packets[i];
        // An empty slot keeps its zero size entry and does not advance the write position.
        if (packet.empty()) continue;
        int size = static_cast<int>(packet.size());
        if (subHeaders) {
            BYTE* head = buffer.data() + at;
            StoreUnaligned<WORD>(head, kSubHeaderType);
            StoreUnaligned<DWORD>(head + 4, static_cast<DWORD>(packet.size()));
            StoreUnaligned<DWORD>(head + 8, GetTickCount());
            at += kSubHeaderSize;
            size += kSubHeaderSize;
        }
        // The size fits in 16 signed bits only because DropOversizedPackets ran before.
        StoreUnaligned<int16_t>(buffer.data() + kPackHead + 2 * i, static_cast<int16_t>(size));
        std::memcpy(buffer.data() + at, packet.data(), packet.size());
        at += packet.size();
    }
    return buffer;
}

// Empties the slots whose packets cannot be sized in a slot entry.
void DropOversizedPackets(RequestPacketList& packets) {
    for (RequestPacket& packet : packets) {
        // The sub-header counts toward the limit, so with the switch on the largest packet kept is
        // 32751 bytes.
        if (static_cast<int64_t>(packet.size()) + (g_subHeaderSwitch ? kSubHeaderSize : 0) <= kMaxSlotSize) continue;
        const std::string line = "请求包超过32767字节，未发送: 类型 " +
                                 std::to_string(packet.size() >= 2 ? LoadUnaligned<WORD>(packet.data()) : 0) +
                                 ", 长度 " + std::to_string(packet.size());
        AppendRunLog(line.c_str());
        // Clearing instead of erasing keeps the slot count and the positions of the later packets.
        packet.clear();
    }
}

}  // namespace

BYTE GetMultiPacketSubHeaderSwitch() { return g_subHeaderSwitch; }
void SetMultiPacketSubHeaderSwitch(BYTE value) { g_subHeaderSwitch = value; }

RequestPacketList BuildCodeListRequest(const RequestStockList& codes, int serial, int serverClass) {
    const auto taken = FilterCodes(codes, [serverClass](const StockCode& code) {
        return serverClass == 0 || GetServerClassOfMarket(&code) == serverClass;
    });
    return CodeListPackets(kCodeListRequestType, taken, serial, serverClass);
}

RequestPacketList BuildCodeListRequestEx(const RequestStockList& codes, int serial, int serverClass) {
    const bool capable = serverClass == 0 || ServerClassHasCapability(serverClass);
    const auto taken = FilterCodes(codes, [serverClass, capable](const StockCode& code) {
        // For class 0 or a capable class the stock's own class is not compared, so stocks of other
        // classes are taken too.
        return IsExtendedListMarket(code.m_wMarket) && (capable || GetServerClassOfMarket(&code) == serverClass);
    });
    return CodeListPackets(kExtendedCodeListRequestType, taken, serial, serverClass);
}

int PackRequests(int key, RequestPacketList& packets, const RequestStockList& codes, bool build, int flags,
                 int serverClass, int operatorValue, RequestPacket* out) {
    if (build) {
        // The code lists take the slots after the caller's packets.
        AppendAll(packets, BuildCodeListRequest(codes, key, serverClass));
        AppendAll(packets, BuildCodeListRequestEx(codes, key, serverClass));
    }
    // With build set the list cannot be empty here, since each builder returns at least one
    // packet.
    if (packets.empty()) return 0;
    DropOversizedPackets(packets);
    RequestPacket buffer = Pack(packets, operatorValue);
    packets.clear();
    if (out) {
        *out = std::move(buffer);
    } else {
        SendServerRequest(buffer.data(), static_cast<int>(buffer.size()), flags, serverClass);
    }
    return 1;
}

void SendCodeListReset() {
    RequestPacketList none;
    // An empty list with build set yields two 28-byte requests, one of each code-list type, in a
    // single send.
    PackRequests(0, none, RequestStockList{}, true, 0, 1, 0);
}

RequestPacket MakeQuotedCodesRequest(const std::vector<StockCode>& codes) {
    if (codes.empty()) return {};
    // Unlike the code lists, this packet has no trailing zero bytes: 3 codes make 44 bytes.
    RequestPacket packet(20 + 8 * codes.size(), 0);
    PutPacketField<WORD>(packet, 0, kQuotedCodesRequestType);
    packet[3] = 1 << 2;  // server class 1
    PutPacketField<DWORD>(packet, 4, 3);
    PutPacketField<DWORD>(packet, 8, 0x3F);
    PutPacketField<DWORD>(packet, 12, 1);
    PutPacketField<WORD>(packet, 16, static_cast<WORD>(codes.size()));
    PutPacketField<WORD>(packet, 18, 3);
    std::memcpy(packet.data() + 20, codes.data(), 8 * codes.size());
    return packet;
}
