#include "app/RequestSwitch.h"

namespace {
int32_t g_requestSending = 1;
}

int32_t IsRequestSendingEnabled() { return g_requestSending; }
// Stores the value unchanged, so a pause can restore it exactly.
void EnableRequestSending(int32_t value) { g_requestSending = value; }
