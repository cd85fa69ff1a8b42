// The server-settings worker: one short-lived thread per login answer that
// applies the answer's configuration text, stores what it brings for the
// whole program and hands the job back to its frame on the GUI thread.
//
// The frame's handler copies the answer into the job before the worker
// starts, so the worker never reads the caller's buffer. The job names its
// frame by a registry handle: a frame closed meanwhile resolves to nothing
// and the job is freed instead of delivered.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

#include "app/PacketRecords.h"
#include "comm/SystemConfigText.h"
#include "platform/WinTypes.h"

// wParam sub-codes of "NUV_GET_NUVMAIN" past its own id.
constexpr int kSubCodeClassLoggedIn = 103;
constexpr int kSubCodeSettingsApplied = 112;

struct ServerSettingsJob {
    std::vector<BYTE> answer;   // the first L + 25 bytes (25 when L <= 0), within the answer
    int textLength = 0;         // L
    RelayRecord connection{};   // the handed-in record; its data pointer is cleared
    uint32_t frame = 0;         // registry handle of the frame's answer road
    UINT message = 0;           // "NUV_GET_NUVMAIN"
    std::atomic<int> state{0};  // 1 while the worker starts, 2 once it holds the answer
    bool isQuoteLogin = false;
    bool succeeded = false;
    DWORD notifyWindow = 0, notifyMessage = 0;
    // Filled by the worker: the configuration text's lists and values.
    int configResult = 0;
    SystemConfigOutcome outcome;
};

// Starts the worker for job and waits (nine rounds of 20 ms at most) until
// it has taken the job; false when no thread could be started (the job is
// then the caller's).
bool StartServerSettingsThread(ServerSettingsJob* job);
// The worker's body; also called directly by tests.
int ServerSettingsThreadProc(ServerSettingsJob* job);
// Waits on the GUI thread, serving hand-overs, until no worker runs; true
// when none is left.
bool WaitForServerSettingsWorkers(std::chrono::milliseconds timeout);
int RunningServerSettingsWorkers();

// Stores a configuration-text outcome in the program's login values: rights
// and restricted markets, texts, version list, coin status.
void StoreConfigOutcome(const SystemConfigOutcome& outcome);
