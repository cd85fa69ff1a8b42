// The market notice request (0x0F01): tells the server that the user asked
// for a market he may not view. No answer is awaited.
#pragma once

#include <cstdint>
#include <string>

#include "app/StockCode.h"

// The 297-byte packet: type, serial, the code (market 0x1000 without one),
// the body length in 8-byte units plus one, and the value at payload byte 260.
std::string BuildMarketNoticePacket(const StockCode* code, int32_t value, uint8_t serial);
// Builds the packet with the next serial and sends it by its own class.
void SendMarketNotice(const StockCode* code, int32_t value);
