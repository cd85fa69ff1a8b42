#include "app/ui/ProcessExit.h"

#include <thread>

#include "app/ForceExit.h"
#include "platform/Process.h"

void EndOwnProcess() {
    // Ending the own process does not return, so the success line of the
    // forced exit is written before it.
    int pid = process::CurrentProcessId();
    LogProcessLine(CString::Formatted("成功关闭 nProcess:%i", pid));
    ForceExit(static_cast<DWORD>(pid));
    // ForceExit logged why the process could not end itself; end it anyway.
    process::ExitNow(0);
}

void ArmShutdownWatchdog(int timeoutMs) {
    if (timeoutMs <= 0) return;
    std::thread([timeoutMs] {
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        EndOwnProcess();
    }).detach();
}
