// Stand-ins for what the send path needs of the local data channel and of
// the tray icon: they record what they are given. The local data channel
// and the main frame replace them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/PacketRecords.h"

namespace standin {

// The local data channel: a handle (0 while it does not exist) and its send
// operation (handle, record, 4) returning the channel's result.
struct LocalChannelCall {
    DWORD handle = 0;
    WORD code = 0;
    DWORD value = 0;
    DWORD length = 0;
    DWORD extra = 0;
    std::string data;
    int number = 0;
};
DWORD LocalChannelHandle();
void SetLocalChannel(DWORD handle, int result);
int LocalChannelSend(DWORD handle, const LocalChannelRecord* record, int number);
std::vector<LocalChannelCall>& LocalChannelCalls();

// The connection activity shown by the tray icon (0 active, -1 failed).
void SetTrayActivity(int activity);
std::vector<int>& TrayActivities();

}  // namespace standin
