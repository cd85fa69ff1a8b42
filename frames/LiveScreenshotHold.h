// The off-screen picture of a start that connects at once waits for the
// server: held from the connection's start until the first real-time push
// from a server arrives, or the attempt fails or the session ends (at most
// the picture's longest wait). GUI thread only.
#pragma once

#include "app/PacketRecords.h"

void HoldScreenshotForServer();
// Lets the hold go when the event ends the wait; nothing without a hold.
void OnServerEventForScreenshot(const CommNotify* record, bool fromLocalChannel);
