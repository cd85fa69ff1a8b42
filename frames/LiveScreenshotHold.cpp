/*
 * Pairs one HoldScreenshot with one ReleaseScreenshot through g_holding: repeated holds do
 * nothing, and the first ending event that is not from the local channel releases.
 */
#include "frames/LiveScreenshotHold.h"

#include <cstring>

#include "app/ScreenshotGate.h"

namespace {
bool g_holding = false;
constexpr WORD kRealtimePushType = 0x0A01;
}  // namespace

void HoldScreenshotForServer() {
    if (g_holding) return;
    g_holding = true;
    HoldScreenshot();
}

void OnServerEventForScreenshot(const CommNotify* record, bool fromLocalChannel) {
    if (!g_holding || !record || fromLocalChannel) return;
    bool ends = record->m_dwEvent == 2 || record->m_dwEvent == 8;
    // The length is checked before the two-byte type is read; data of another type leaves the hold
    // in place.
    if (record->m_dwEvent == 32 && record->m_state == 4 && record->m_pData && record->m_dwReceived >= 2) {
        WORD type;
        std::memcpy(&type, record->m_pData, sizeof type);
        ends = type == kRealtimePushType;
    }
    if (!ends) return;
    g_holding = false;
    ReleaseScreenshot();
}
