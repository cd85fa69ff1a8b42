// An information index answer (0x0501) for a code, as the information
// service sends it: the reply head with the path pattern, then the items.
#pragma once

#include <cstring>
#include <vector>

#include "app/InfoIndexReply.h"
#include "app/RequestSerial.h"
#include "app/StockCode.h"

namespace charttest {

inline std::vector<BYTE> InfoIndexAnswer(const StockCode& code, const std::vector<std::vector<BYTE>>& items,
                                         const char* path) {
    std::vector<BYTE> b(420, 0);
    const WORD type = 0x0501;
    std::memcpy(b.data(), &type, 2);
    b[2] = static_cast<BYTE>(NextRequestSerial(0));
    std::memcpy(b.data() + 8, &code, 8);
    std::memcpy(b.data() + 32, path, std::strlen(path));
    const int32_t length = static_cast<int32_t>(items.size() * kInfoItemSize);
    std::memcpy(b.data() + 416, &length, 4);
    for (const auto& item : items) b.insert(b.end(), item.begin(), item.end());
    return b;
}

}  // namespace charttest
