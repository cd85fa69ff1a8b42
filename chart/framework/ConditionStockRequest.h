// The request for the stocks of a server-side condition (type 0x0408, 64
// bytes): the serial at 2, the key at 4 (27190 for the frame's system stock
// pool), 64 at 16, the condition's name (GBK, at most 32 bytes) at 24. The
// pool's answer is filed as a block by the answer road (ReceivedFiles).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/WinTypes.h"

constexpr WORD kConditionStocksType = 0x0408;
constexpr int kConditionStocksSize = 64;

std::vector<BYTE> BuildConditionStocksRequest(const char* conditionName, int32_t key, int serial);
// Sends the request on the quotes class when there is a page frame; 0 when
// nothing was sent.
int RequestConditionStocks(const char* conditionName, int32_t key);
