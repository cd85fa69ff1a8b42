/*
 * Builds the unusual-movement subscription, either when requests are collected or at once when the
 * kind mask changes, with one pending flag serving both paths.
 */
#include "chart/panels/DrawRAlarmPane.h"

#include "comm/RequestSending.h"
#include "platform/ByteReader.h"
#include "platform/ui/Dc.h"

namespace {
constexpr WORD kUnusualMovementRequest = 0x0A0C;
constexpr int kUnusualMovementKey = 40038;
constexpr int kRequestSize = 36;
constexpr BYTE kQuoteClassOperator = 1 << 2;
constexpr int kQuoteServerClass = 1;
}  // namespace

CDrawRAlarmPane::CDrawRAlarmPane(int key) : CVqDrawObj(CRect()), m_nKey(key) {}

RequestPacket CDrawRAlarmPane::BuildRequests(int serial, RequestStockList&, RequestPacketList&) {
    if (!m_bPending || m_nKey != kUnusualMovementKey) return {};
    // Cleared before the packet is built, so further calls return nothing until SetKindMask sets
    // the flag again.
    m_bPending = 0;
    RequestPacket p(kRequestSize, 0);
    StoreUnaligned<WORD>(&p[0], kUnusualMovementRequest);
    p[2] = static_cast<BYTE>(serial);
    p[3] = kQuoteClassOperator;
    StoreUnaligned<DWORD>(&p[4], GetKeyHandle());
    StoreUnaligned<int16_t>(&p[16], 2);
    StoreUnaligned<int32_t>(&p[24], m_nKindMask);
    StoreUnaligned<int32_t>(&p[32], 100);
    return p;
}

void CDrawRAlarmPane::SetKindMask(int mask) {
    m_nKindMask = mask;
    // Without this a subscription already handed out would make BuildRequests return an empty
    // packet, and the new mask would not be sent.
    m_bPending = 1;
    RequestStockList codes;
    RequestPacketList packets;
    const RequestPacket p = BuildRequests(0, codes, packets);
    if (!p.empty()) SendServerRequest(p.data(), static_cast<int>(p.size()), 0, kQuoteServerClass);
}

void CDrawRAlarmPane::DrawContent(CDC* dc, int) {
    if (!dc) return;
    // Later drawing through the same context is clipped away from the list's rectangle.
    dc->ExcludeClipRect(&m_rect);
    dc->SetBkMode(TRANSPARENT);
}

int CDrawRAlarmPane::ChangeStock(const StockInfo* stock) {
    if (stock) m_stock = *stock;
    return 0;
}
