#include "chart/panels/DrawRHKBrokerQueue.h"

#include <cstring>

#include "chart/framework/AnswerTests.h"
#include "platform/ByteReader.h"

namespace {
constexpr WORD kBrokerQueueType = 0x0A05;
constexpr int kRecordHead = 20;
constexpr int kEntrySize = 8;
constexpr int kAnswerHead = 20;
}  // namespace

CDrawRHKBrokerQueue::CDrawRHKBrokerQueue(int side) : m_nSide(side) {
    SetState(0x10001000);
    SetName("[港股-经纪龙虎榜]");
}

void CDrawRHKBrokerQueue::BuildTable(CVqView* host, int mode) {
    SetHost(host);
    m_nDisplayMode = mode;
}

void CDrawRHKBrokerQueue::CopyFrom(const CDrawRHKBrokerQueue* other) {
    if (!other || other->m_list.empty()) return;
    if (other != this) {
        m_list.clear();
        const StockInfo* stock = GetStockRecord();
        const StockCode listed = LoadUnaligned<StockCode>(other->m_list.data());
        if (stock && IsSameStockCode(&listed, &stock->m_code)) m_list = other->m_list;
    }
    Rebuild();
}

void CDrawRHKBrokerQueue::TakeAnswer(const BYTE* packet, int length) {
    const StockInfo* stock = GetStockRecord();
    if (!packet || length < kAnswerHead || !stock || LoadUnaligned<int32_t>(packet + 16) <= 0) return;
    const int at = FindCodeEntryIn(packet, length, stock->m_code);
    if (at < 0) return;
    const BYTE* record = packet + kAnswerHead + at;
    m_list.clear();
    const int32_t count = LoadUnaligned<int32_t>(record + 16);
    const int size = kRecordHead + kEntrySize * count;
    if (count >= 1 && count <= kMaxEntries && record + size <= packet + length) m_list.assign(record, record + size);
    Rebuild();
}

RequestPacket CDrawRHKBrokerQueue::BuildRequests(int serial, RequestStockList&, RequestPacketList&) {
    return GetStockRecord() ? MakeStockRequest(kBrokerQueueType, serial) : RequestPacket{};
}

void CDrawRHKBrokerQueue::OnData(const CommNotify* answer, CVqView*) {
    const int length = UsableAnswerLength(answer);
    if (length < 0 || !IsSameStock(answer, nullptr)) return;
    if (LoadUnaligned<WORD>(answer->m_pData) == kBrokerQueueType) TakeAnswer(answer->m_pData, length);
}
