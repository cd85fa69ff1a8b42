#include "app/ServerCapability.h"

#include <atomic>

namespace {
// Written by the login thread, read by the GUI thread.
std::atomic<WORD> g_serverCapabilityWord{0};
}

WORD GetServerCapabilityWord() { return g_serverCapabilityWord.load(); }
void SetServerCapabilityWord(WORD word) { g_serverCapabilityWord.store(word); }
