// The page frame acting for other windows: relays handed over with "NUV
// WINDOW DATA EXCHANGE" and commands passed on to the environment.
#include "app/Environment.h"
#include "app/PacketRecords.h"
#include "comm/RequestSending.h"
#include "frames/VqChildFrame.h"
#include "frames/WindowRelayRecord.h"

namespace {
// Flags of a relayed packet's send (the plug-ins' own requests).
constexpr int kRelaySendFlags = 2;
}  // namespace

LRESULT CVqChildFrame::OnRelayRecord(const WindowRelayRecord* record) {
    if (!record || (record->m_lKind & 0xFFFF0000) != 0x10000) return 1;
    switch (record->m_lKind) {
    case kRelayKeyboardWizard:
        return reinterpret_cast<LRESULT>(OpenKeyboardWizard(reinterpret_cast<CWnd*>(record->m_first),
                                                            reinterpret_cast<const MSG*>(record->m_second)));
    case kRelaySendPacket:
        if (record->m_first && record->m_second > 0)
            SendRequestAuto(reinterpret_cast<const void*>(record->m_first), static_cast<int>(record->m_second),
                            kRelaySendFlags, kNoServerClass);
        return 0;
    default:
        return 1;
    }
}

int CVqChildFrame::ForwardEnvironmentCommand(UINT id) {
    CEnvironment* environment = GetEnvironment();
    return environment ? environment->GetFontAddSize(id) : 0;
}
