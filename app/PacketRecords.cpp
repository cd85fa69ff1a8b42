/*
 * Ties requests to server classes and takes answer packets apart. One constant table maps a class
 * to its name, type code and mask bit, and the lookups search it. Served masks, connected flags
 * and the picker are process-wide atomics, each readable from any thread but not as one consistent
 * set. A request goes to the class stored in its operator byte, or else to the class of its
 * market. For answers, the code inflates the compressed wrapper and steps through real-time
 * records.
 */
#include "app/PacketRecords.h"

#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/ByteReader.h"
#include "platform/Zlib.h"

namespace {

struct ClassRow {
    int serverClass;
    const char* name;
    int typeCode;
    ServedMarketMask bit;
};
// A 0 in the last two columns means none: class 3 has no mask bit, so MarketMaskHasClass is false
// for it under any mask, and class 7 has neither bit nor type code.
constexpr std::array<ClassRow, 7> kClasses{{
    {kServerClassQuotes, "行情", kServerTypeQuotes, 0x01},
    {kServerClassFutures, "期货", kServerTypeFutures, 0x08},
    {kServerClassInfo, "资讯", kServerTypeInfo, 0},
    {kServerClassForex, "外汇", kServerTypeForex, 0x10},
    {kServerClassHongKong, "港股", kServerTypeHongKong, 0x02},
    {kServerClassForeign, "外盘", kServerTypeForeign, 0x04},
    {kServerClassTrading, "交易", 0, 0},
}};

const ClassRow* RowOfClass(int serverClass) {
    for (const ClassRow& row : kClasses)
        if (row.serverClass == serverClass) return &row;
    return nullptr;
}

// Written by the process-wide manager on the GUI thread, read anywhere.
std::array<std::atomic<uint32_t>, 8> g_servedMasks{};
std::array<std::atomic<int>, 8> g_connected{};
std::atomic<ConnectedClassPicker> g_picker{nullptr};

bool InTable(int index) { return index >= 0 && index < 8; }

}  // namespace

const char* ServerClassName(int serverClass) {
    const ClassRow* row = RowOfClass(serverClass);
    return row ? row->name : nullptr;
}

int ServerTypeOfClass(int serverClass) {
    const ClassRow* row = RowOfClass(serverClass);
    return row ? row->typeCode : 0;
}

int ServerClassOfType(int typeCode) {
    // The test for 0 keeps the trading row, which has no type code, from answering for type code
    // 0.
    for (const ClassRow& row : kClasses)
        if (row.typeCode != 0 && row.typeCode == typeCode) return row.serverClass;
    return 0;
}

bool MarketMaskHasClass(int serverClass, ServedMarketMask mask) {
    const ClassRow* row = RowOfClass(serverClass);
    return row && (mask & row->bit) != 0;
}

void SetServedMarketMask(int index, ServedMarketMask mask) {
    if (index == -1) {
        // Entries are cleared one by one, so a concurrent reader can meet some old and some
        // cleared values.
        for (auto& m : g_servedMasks) m = 0;
        for (auto& c : g_connected) c = 0;
        return;
    }
    if (InTable(index)) g_servedMasks[index] = mask;
}

ServedMarketMask GetServedMarketMask(int index) { return InTable(index) ? g_servedMasks[index].load() : 0; }

void SetClassConnected(int index, int flag) {
    if (index == -1) {
        for (auto& c : g_connected) c = 0;
        return;
    }
    if (InTable(index)) g_connected[index] = flag;
}

int IsClassConnected(int index) { return InTable(index) ? g_connected[index].load() : 0; }

bool IsServerClassServed(int serverClass) {
    return MarketMaskHasClass(serverClass, GetServedMarketMask(serverClass));
}

void ResetServerEntry(ServerEntry& entry) {
    std::memset(entry.m_oldSiteBlock, 0, sizeof(entry.m_oldSiteBlock));
    std::memset(static_cast<void*>(&entry), 0, sizeof(entry));
}

void ServerEntry::Reset() { ResetServerEntry(*this); }

CommSettings StorableSettings(const CommSettings& settings) {
    CommSettings stored = settings;
    stored.m_hNotifyWindow = 0;
    stored.m_hConnection = 0;
    stored.m_hLoginData = 0;
    return stored;
}

// The explicit 0 replaces the default size of 36; the remaining fields take their defaults, which
// are all zero.
void RelayRecordInit(RelayRecord& record) { record = RelayRecord{0}; }

// ---- Routing ----------------------------------------------------------------

void SetConnectedClassPicker(ConnectedClassPicker picker) { g_picker = picker; }

int GetServerClassOfMarket(const StockCode* code) {
    if (!code) return kNoServerClass;
    int serverClass = kNoServerClass;
    switch (code->m_wMarket & 0xF000) {
    case 0x1000: serverClass = kServerClassQuotes; break;
    case 0x4000: serverClass = kServerClassFutures; break;
    case 0x8000: serverClass = kServerClassForex; break;
    case 0x2000: serverClass = kServerClassHongKong; break;
    case 0x5000: serverClass = kServerClassForeign; break;
    default: break;
    }
    // Read once into a local so that the test and the call use the same pointer. The picker is
    // also asked when the market is unknown and the class is -1.
    ConnectedClassPicker picker = g_picker;
    return picker ? picker(serverClass) : serverClass;
}

int GetRequestServerClass(const void* packet, int length) {
    if (!packet || length < 16) return kNoServerClass;
    ByteReader reader(packet, static_cast<size_t>(length));
    const WORD type = reader.U16();
    reader.Skip(1);
    // The class sits in the upper six bits of byte 3 and is signed: 0x0B gives 2 and 0xFC gives
    // -1. Only 0 falls through to routing by market.
    const int classField = static_cast<int8_t>(reader.U8()) >> 2;
    if (classField != 0) return classField;
    if (type == 0x8FFE || length < 28) return kNoServerClass;
    reader.Seek(8);
    StockCode code = reader.Read<StockCode>();
    if (code.m_wMarket == 0) {
        reader.Seek(20);
        code = reader.Read<StockCode>();
    }
    return GetServerClassOfMarket(&code);
}

void SetRequestServerClass(void* packet, int length, int serverTypeCode) {
    if (!packet || length < 28) return;
    auto* op = static_cast<BYTE*>(packet) + 3;
    // An unknown type code gives class 0, so GetRequestServerClass then goes by market. For type
    // 264 the class is 2, and an operator byte of 0x81 becomes 0x09.
    const int serverClass = ServerClassOfType(serverTypeCode);
    *op = static_cast<BYTE>((*op & 0x03) | (serverClass << 2));
}

// ---- Answers ------------------------------------------------------------------

BYTE* UnpackCompressedAnswer(const BYTE* answer, CommNotify* event, bool* ownsBuffer) {
    if (ownsBuffer) *ownsBuffer = false;
    // An answer too short for its type is no wrapper (and its type is not
    // read past its end).
    if (!answer || !event || event->m_dwTotal < sizeof(WORD)) return const_cast<BYTE*>(answer);
    WORD type;
    std::memcpy(&type, answer, sizeof type);
    if (type != kCompressedAnswerType) return const_cast<BYTE*>(answer);

    const DWORD total = event->m_dwTotal;
    if (total < 13) return nullptr;
    ByteReader reader(answer, total);
    const auto head = reader.Read<CompressedAnswerHead>();
    const int64_t packed = head.m_nPacked;
    const int64_t unpacked = head.m_nUnpacked;
    // The stream starts at 12 and one byte follows it, so a total of 113 needs P = 100. The sum is
    // formed in 64 bits because a large P would overflow an int.
    if (packed <= 0 || unpacked <= 0 || static_cast<int64_t>(total) != packed + 13) return nullptr;
    if (unpacked > kMaxUnpackedAnswer) return nullptr;

    std::string out;
    const std::string_view stream(reinterpret_cast<const char*>(answer) + sizeof head, static_cast<size_t>(packed));
    // One byte over U is enough to tell a stream that yields more.
    if (zlib::Inflate(stream, out, static_cast<size_t>(unpacked) + 1) != zlib::InflateResult::Ok ||
        out.size() != static_cast<size_t>(unpacked))
        return nullptr;
    auto* buffer = new (std::nothrow) BYTE[out.size()];
    if (!buffer) return nullptr;
    std::memcpy(buffer, out.data(), out.size());
    // The event changes only after everything has succeeded; on a null return it still describes
    // the packed answer.
    event->m_pData = buffer;
    event->m_dwTotal = static_cast<DWORD>(unpacked);
    event->m_dwReceived = static_cast<DWORD>(unpacked);
    if (ownsBuffer) *ownsBuffer = true;
    return buffer;
}

// 0x1100 and 0x110E qualify; 0x1101 has another kind, and 0x1000 has no exchange bits.
bool IsIndexKindCode(WORD marketType) {
    const int kind = marketType & 0x000F;
    return (marketType & 0xF000) == 0x1000 && (marketType & 0x0F00) != 0 && (kind == 0 || kind == 14);
}

int RealtimeBodySize(const StockCode& code) {
    switch (code.m_wMarket & 0xF000) {
    case 0x1000: return IsIndexKindCode(code.m_wMarket) ? 80 : 112;
    case 0x2000: return 108;
    case 0x4000:
    case 0x5000: return 96;
    case 0x8000: return 24;
    default: return 0;
    }
}

// Moves over one record: market 0x1101 has a body of 112, so the step is 144 and needs at least
// 144 bytes before end. A loop over records must stop when the returned position equals the one
// passed in. runningTotal is added to, so the caller sets its start value.
const BYTE* NextAnswerRecord(const BYTE* position, const BYTE* end, int* outBodySize, int* runningTotal,
                             int bodySize) {
    if (outBodySize) *outBodySize = 0;
    if (!position || !end || end <= position) return position;
    const size_t left = static_cast<size_t>(end - position);
    if (left < kRealtimeRecordHead) return position;
    StockCode code;
    std::memcpy(&code, position, sizeof code);
    const int body = bodySize > 0 ? bodySize : RealtimeBodySize(code);
    if (body <= 0) return position;
    const uint16_t step = static_cast<uint16_t>(kRealtimeRecordHead + body);
    if (step < kRealtimeRecordHead || step > left) return position;
    if (outBodySize) *outBodySize = body;
    if (runningTotal) *runningTotal += step;
    return position + step;
}
