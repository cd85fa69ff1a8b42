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

WindowTimerSource g_windowTimers;
ReconnectTimerSource* g_source = nullptr;

}  // namespace

ReconnectTimerSource& GetReconnectTimerSource() { return g_source ? *g_source : g_windowTimers; }

void SetReconnectTimerSource(ReconnectTimerSource* source) { g_source = source; }

void RunReconnectTick(DWORD id) {
    if (auto* channel = handles::ResolveAs<CCommChannel>(id, kChannelHandleKind)) channel->OnReconnectTimer();
}
