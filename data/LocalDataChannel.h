// LocalDataChannel: the local store in the shape of the communication
// plug-in. Every open handle is a CVqDisk that answers requests from the
// local files and snapshots and sends the answers to its notify window as
// data events. All operations run on the GUI thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/PacketRecords.h"
#include "platform/WinTypes.h"

class CVqDisk;

class LocalDataChannel {
public:
    LocalDataChannel() = default;
    virtual ~LocalDataChannel();
    LocalDataChannel(const LocalDataChannel&) = delete;
    LocalDataChannel& operator=(const LocalDataChannel&) = delete;

    // Opens a handle whose answers go to the settings' notify window with
    // "NUV Comm Data"; the handle is written to *handle. 1, or 0 with
    // "内存不足".
    virtual int Connect(DWORD notifyWindow, DWORD* handle);
    // The connection settings block's form of Connect.
    int Connect(const CommSettings* settings);
    virtual int IsConnect(DWORD handle);
    virtual int Disconnect(DWORD handle);
    // 0x0C12 serves the packet with the block's force flag, 0x0C11 and
    // 0x0C13 give 0, any other command serves with force 1. A result of 0
    // sets "一般性错误".
    virtual int SendData(DWORD handle, const LocalChannelRecord* block);
    virtual int SendFile(DWORD handle, const char* path);
    // 0 when no error is set; else copies at most size - 1 bytes.
    virtual int GetLastError(char* buffer, int size);
    virtual int Release(DWORD handle);

    // The data-disk object of a handle, null when it is not open.
    static CVqDisk* FindHandle(DWORD handle);
};

// The process-wide channel, created on first use (or the one installed).
LocalDataChannel& GetLocalDataChannel();
// Puts another channel in place of the process-wide one (a recording one in
// tests); null restores it. The caller keeps the object alive meanwhile.
void SetLocalDataChannel(LocalDataChannel* channel);

// The handle the program's frames send their requests and answers through:
// opened by the local store's start-up, 0 while there is none.
DWORD GetLocalStoreHandle();
void SetLocalStoreHandle(DWORD handle);
