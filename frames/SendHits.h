// Sending a formula hit to other users of the service: the formula
// plug-in's hit window calls SendHitToUsers with its send request (i32 key
// at 12; at 36 and 40 handles of the item and of the recipient record).
// One packet of type 0x0F08 goes on download template (1, 6) through the
// authentication servers of userCheckAddr.cfg (option 4096).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

constexpr WORD kHitPacketType = 0x0F08;
constexpr int kHitBlockSize = 144;

// Needs right 13 ("无权限发送！" otherwise); a missing request, item or
// recipient record, or an empty recipient list, sends nothing. 0.
int SendHitToUsers(int unused, const BYTE* request);
// The packet (119 + T + 144 bytes, T the recipient text's length): type
// 0x0F08, key at 4, 0x0104 at 20, the length after byte 28 at 24, the site
// block's login name at 28 (64 bytes), T at 92, the block's length at 96,
// the recipients at 100, then 1, the block length and the block. Empty for
// an empty text or block, or without right 13.
std::vector<BYTE> BuildSendPacket(int32_t key, const char* recipients, int length, const BYTE* block, int blockLength);
// "a.1;b;c.x" -> "a;b;c": each recipient without its suffix after ".".
std::string JoinRecipients(const char* text);
