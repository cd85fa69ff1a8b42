// The window directory of the process tool on Linux. Windows of this
// process are enumerated directly. Windows of other programs are known only
// from the record that a running copy of this program publishes in the
// registry store (its main window's "Handle", "Name", "Title" and
// "ProcessId"); such a window gets a handle of our own handle table, since
// its handle belongs to another process and may equal one of ours. No
// channel reaches another program's windows: they answer no message (0) and
// cannot be brought forward from here.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "app/ProcessTool.h"

class CProcessWindowDirectory : public IProcessWindowDirectory {
public:
    CProcessWindowDirectory();
    ~CProcessWindowDirectory() override;

    // Calls from other threads run on the GUI thread.
    std::vector<ProcessWindowInfo> TopLevelWindows() override;
    intptr_t SendShareMessage(uint32_t window) override;
    void Activate(uint32_t window, bool showHidden) override;
    intptr_t SendCopyData(uint32_t window, uint32_t sender, uintptr_t id, const void* data, size_t size) override;

    // The published window of another process, or null: the record names a
    // live process other than this one whose executable is the recorded one.
    bool PublishedWindow(ProcessWindowInfo& out);

private:
    struct ForeignWindow {
        DWORD processId;
        uint32_t remoteHandle;
        uint32_t handle;  // ours
    };
    uint32_t HandleForForeign(DWORD processId, uint32_t remoteHandle);
    bool IsForeign(uint32_t window) const;

    std::mutex m_lock;
    std::map<std::pair<DWORD, uint32_t>, std::unique_ptr<ForeignWindow>> m_foreign;
};

// Installs the program-wide directory (done at start-up); it lives for the
// rest of the process.
void InstallProcessWindowDirectory();
