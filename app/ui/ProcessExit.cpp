#include "app/ui/ProcessExit.h"

#include <thread>

#include "app/ForceExit.h"
#include "platform/Process.h"

void EndOwnProcess() {
    ForceExit(static_cast<DWORD>(process::CurrentProcessId()));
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
