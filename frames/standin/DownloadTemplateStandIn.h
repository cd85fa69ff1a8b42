// The download template that sends a packet through the authentication
// servers: until the download templates are built, each queued packet is
// recorded here with its template (class, slot), server list file, option
// and the starts asked for.
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace standin {
struct QueuedTemplatePacket {
    int serverClass = 0;
    int slot = 0;
    std::string serverListFile;
    int option = 0;
    std::vector<BYTE> packet;
};
// Queues the packet on template (serverClass, slot) with its server list
// file and option, then starts sending.
void QueueOnDownloadTemplate(int serverClass, int slot, const char* serverListFile, std::vector<BYTE> packet,
                             int option);
std::vector<QueuedTemplatePacket>& QueuedTemplatePackets();
}  // namespace standin
