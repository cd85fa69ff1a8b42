// The record another window hands a page frame with "NUV WINDOW DATA
// EXCHANGE" (lParam), asking the frame to act on its behalf. It lives in
// the sender for the length of the send; only the kinds 0x1xxxx are relays.
#pragma once

#include "platform/WinTypes.h"

enum WindowRelayKind : LONG {
    kRelayKeyboardWizard = 0x10001,  // m_first: the window (CWnd*), m_second: its key message (const MSG*)
    kRelaySendPacket = 0x10002,      // m_first: the packet, m_second: its length in bytes
};

struct WindowRelayRecord {
    LONG m_lKind = 0;
    LPARAM m_first = 0;
    LPARAM m_second = 0;
};
