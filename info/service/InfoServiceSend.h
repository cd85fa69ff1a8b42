// Sending information-service packets on the quote connection. Packets
// leave one at a time, at least 40 ms apart, from a queue served on the GUI
// thread, so a window that asks for several functions in a row never
// blocks. A packet whose key (the asking window's handle) no longer
// resolves when its turn comes is dropped: nobody would take its answer.
#pragma once

#include <cstddef>
#include <cstdint>

class DataBuffer;

// Wraps the packet (the 19-byte head and its text) for the quote server
// and queues it; 1 when queued, 0 for an empty packet.
int SendInfoServicePacket(const DataBuffer& packet, uint32_t key);
// Builds the packet from a request text and queues it (InfoServicePacket,
// then SendInfoServicePacket); 0 for an empty text.
int SendInfoServiceText(const char* text, int16_t function, uint32_t key);

// Packets waiting for their turn.
size_t PendingInfoServicePackets();
// Sends every waiting packet now, in order, without the pause (tests and
// shutdown); the number sent.
int FlushInfoServicePackets();
// Drops every waiting packet.
void ClearInfoServicePackets();
