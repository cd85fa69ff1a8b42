/*
 * Keeps one signed byte that wraps: at 127 a step of 1 gives -128.
 */
#include "app/RequestSerial.h"

#include <cstdint>

namespace {
int8_t g_requestSerial = 0;
}

int NextRequestSerial(int step) {
    g_requestSerial = static_cast<int8_t>(static_cast<uint8_t>(g_requestSerial + step));
    return g_requestSerial;
}

void SetRequestSerialForTesting(int value) { g_requestSerial = static_cast<int8_t>(static_cast<uint8_t>(value)); }
