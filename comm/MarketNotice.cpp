/*
 * Builds a fixed-size binary market notice for a stock code and a value, and sends it with a
 * running serial. The packet starts out zeroed, so bytes not set explicitly go out as 0. The
 * serial is one byte and returns to 0 after 255.
 */
#include "comm/MarketNotice.h"

#include <cstring>

#include "comm/RequestSending.h"

namespace {

constexpr uint16_t kMarketNoticeType = 0x0F01;
constexpr size_t kPayloadSize = 269;
constexpr size_t kValueOffset = 260;
constexpr size_t kPayloadOffset = 20;
constexpr size_t kHeadSize = 28;

uint8_t g_noticeSerial = 0;

void PutU16(std::string& out, size_t at, uint16_t v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>(v >> 8);
}

}  // namespace

std::string BuildMarketNoticePacket(const StockCode* code, int32_t value, uint8_t serial) {
    size_t body = kPayloadSize - 8;
    // 261 leaves a remainder of 5, so body becomes 269, the packet 297 bytes, and the field at
    // offset 16 holds 269 / 8 + 1 = 34.
    if (body % 8) body += 8;
    std::string packet(body + kHeadSize, '\0');
    PutU16(packet, 0, kMarketNoticeType);
    packet[2] = static_cast<char>(serial);
    StockCode target{};
    if (code) target = *code;
    else target.m_wMarket = 0x1000;
    PutU16(packet, 8, target.m_wMarket);
    std::memcpy(&packet[10], target.m_szCode, sizeof(target.m_szCode));
    PutU16(packet, 16, static_cast<uint16_t>(body / 8 + 1));
    // Shifting an unsigned copy keeps negative values well defined: -1 goes out as four 0xFF bytes
    // at 280 to 283.
    const uint32_t v = static_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i) packet[kPayloadOffset + kValueOffset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return packet;
}

void SendMarketNotice(const StockCode* code, int32_t value) {
    const std::string packet = BuildMarketNoticePacket(code, value, ++g_noticeSerial);
    SendRequestAuto(packet.data(), static_cast<int>(packet.size()), 0, -1);
}
