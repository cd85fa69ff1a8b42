/*
 * Appends each packet with its template and option to one list that lives for the run.
 */
#include "frames/standin/DownloadTemplateStandIn.h"

namespace standin {

void QueueOnDownloadTemplate(int serverClass, int slot, const char* serverListFile, std::vector<BYTE> packet,
                             int option) {
    // A null file name is stored as empty, since std::string cannot be built from null.
    QueuedTemplatePackets().push_back({serverClass, slot, serverListFile ? serverListFile : "", option, std::move(packet)});
}

std::vector<QueuedTemplatePacket>& QueuedTemplatePackets() {
    static std::vector<QueuedTemplatePacket> packets;
    return packets;
}

}  // namespace standin
