#include "comm/ReconnectTimer.h"

#include "comm/CommChannel.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wnd.h"

namespace {

void OnTimerTick(HWND, UINT, UINT_PTR id, DWORD) { RunReconnectTick(static_cast<DWORD>(id)); }

class WindowTimerSource : public ReconnectTimerSource {
public:
    void Start(DWORD window, DWORD id, UINT elapseMs) override {
        ::SetTimer(HwndFromHandle(window), id, elapseMs, &OnTimerTick);
    }
    void Stop(DWORD window, DWORD id) override { ::KillTimer(HwndFromHandle(window), id); }
};

// Never destroyed: the process-wide connection manager closes its channels
// (and stops their timers) as the process ends, after this file's statics
// would be gone; a destroyed source there was a pure virtual call and abort.
WindowTimerSource& WindowTimers() {
    static auto* timers = new WindowTimerSource;
    return *timers;
}
ReconnectTimerSource* g_source = nullptr;

}  // namespace

ReconnectTimerSource& GetReconnectTimerSource() { return g_source ? *g_source : WindowTimers(); }

void SetReconnectTimerSource(ReconnectTimerSource* source) { g_source = source; }

void RunReconnectTick(DWORD id) {
    if (auto* channel = handles::ResolveAs<CCommChannel>(id, kChannelHandleKind)) channel->OnReconnectTimer();
}
