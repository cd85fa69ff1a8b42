#include "app/ServerCapability.h"

#include <atomic>

namespace {
// Written by the login thread, read by the GUI thread.
std::atomic<WORD> g_serverCapabilityWord{0};
}

WORD GetServerCapabilityWord() { return g_serverCapabilityWord.load(); }
void SetServerCapabilityWord(WORD word) { g_serverCapabilityWord.store(word); }

namespace {
std::atomic<DWORD> g_classCapabilityBits{0};
// The bit of each server class 0-7; -1: the class has none.
constexpr int kClassCapabilityBit[8] = {-1, 0, 3, -1, 4, 1, 2, -1};
}  // namespace

DWORD GetClassCapabilityBits() { return g_classCapabilityBits.load(); }
void SetClassCapabilityBits(DWORD bits) { g_classCapabilityBits.store(bits); }

int ServerClassHasCapability(int serverClass) {
    if (serverClass < 0 || serverClass > 7) return 0;
    const int bit = kClassCapabilityBit[serverClass];
    return bit >= 0 && (g_classCapabilityBits.load() >> bit & 1) ? 1 : 0;
}
