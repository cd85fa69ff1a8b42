/*
 * Builds the fixed-size packet that asks for a condition's stocks, then notes it with the owner of
 * the key, if there is one, and sends it.
 */
#include "chart/framework/ConditionStockRequest.h"

#include <cstring>

#include "app/RequestSerial.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/PaneRequests.h"
#include "comm/RequestSending.h"

namespace {
constexpr int kNameOffset = 24;
constexpr size_t kNameSize = 32;
constexpr int kSendFlags = 1;
constexpr int kQuotesClass = 1;
}  // namespace

std::vector<BYTE> BuildConditionStocksRequest(const char* conditionName, int32_t key, int serial) {
    std::vector<BYTE> packet(kConditionStocksSize, 0);
    const WORD type = kConditionStocksType;
    std::memcpy(packet.data(), &type, sizeof type);
    // Only the low byte of the serial travels: serial 300 goes out as 44.
    packet[2] = static_cast<BYTE>(serial);
    std::memcpy(packet.data() + 4, &key, sizeof key);
    const WORD size = kConditionStocksSize;
    std::memcpy(packet.data() + 16, &size, sizeof size);
    // A name of 32 bytes or more fills the field up to offset 56 without a closing NUL; a shorter
    // one is followed by the packet's zeros.
    if (conditionName) std::memcpy(packet.data() + kNameOffset, conditionName, strnlen(conditionName, kNameSize));
    return packet;
}

int RequestConditionStocks(const char* conditionName, int32_t key) {
    if (!GetActivePageHost()) return 0;
    const std::vector<BYTE> packet = BuildConditionStocksRequest(conditionName, key, NextRequestSerial(1));
    // A key without an owner is no error: the request is still sent, only not noted.
    if (CPaneRequests* owner = CPaneRequests::OwnerOfKey(static_cast<uint32_t>(key))) owner->Note(packet);
    return SendServerRequest(packet.data(), kConditionStocksSize, kSendFlags, kQuotesClass);
}
