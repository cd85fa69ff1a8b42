// The real-time commentary push (answer 0x0A08): a kind and a number of
// entries, each a date, a time, a 64-byte title, a "more" flag and a text
// of n bytes (one zero byte when n is 0). Read only inside the packet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

constexpr WORD kCommentaryPushType = 0x0A08;

struct CommentaryEntry {
    int32_t date = 0;
    int32_t time = 0;
    std::string title;
    uint16_t more = 0;
    std::string text;
};

struct CommentaryPush {
    uint16_t kind = 0;
    int16_t count = 0;  // as the packet announces it
    std::vector<CommentaryEntry> entries;  // those wholly inside the packet, at most count
};

// False for a packet shorter than its 20-byte head or of another type. An
// entry cut by the packet's end and everything after it are dropped; a
// text is taken up to its first zero byte and n bytes at most.
bool ReadCommentaryPush(const BYTE* packet, int length, CommentaryPush& out);

// "RealtimeInfoOpen" 0 in [UserData] hides every kind unless ignoreSwitch;
// "实时解盘" lists the kinds not shown, numbers separated by ";".
BOOL ShouldShowCommentaryKind(int kind, BOOL ignoreSwitch);

// The entry's first line (date and time, then CR LF) and body as the
// window lists them.
std::string CommentaryFirstLine(const CommentaryEntry& entry);
std::string CommentaryBody(const CommentaryEntry& entry);
