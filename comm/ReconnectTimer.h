// Where the reconnect timers' ticks come from. The default source sets a
// 1000 ms timer on the channel's notify window whose id is the channel's
// handle; each tick runs the channel's reconnect step. Tests install a
// stepped source and tick by hand.
#pragma once

#include <cstdint>

#include "platform/WinTypes.h"

class ReconnectTimerSource {
public:
    virtual ~ReconnectTimerSource() = default;
    // window: the 32-bit handle of the notify window; id: the channel's handle.
    virtual void Start(DWORD window, DWORD id, UINT elapseMs) = 0;
    virtual void Stop(DWORD window, DWORD id) = 0;
};

// The source in use (never null); the default uses window timers.
ReconnectTimerSource& GetReconnectTimerSource();
// null restores the default. The caller keeps the source alive.
void SetReconnectTimerSource(ReconnectTimerSource* source);
// Runs one reconnect step of the channel whose handle is id (a stale id
// does nothing).
void RunReconnectTick(DWORD id);
