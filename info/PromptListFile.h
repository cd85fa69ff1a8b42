// The ring file PrompList.dat of the information pop-ups a user received:
// an INI file with one section "PROMP": "LISTCOUNT" the ring's capacity,
// "LIST" the slot written next (not shown: it is the oldest or empty), and
// the slots "0" ... as nibble-letter texts of the 340-byte pop-up record
// (InfoPromptRecord below). The writer makes rings of 20; the reader visits
// at most kMaxPromptSlots slots, whatever the file claims.
#pragma once

#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

constexpr int kMaxPromptSlots = 1000;

// The fields of the pop-up record the list reads (offsets in the record).
struct InfoPromptRecord {
    static constexpr int kSize = 340;
    BYTE bytes[kSize]{};

    int32_t ItemIndex() const;  // +16, the item's place in its column's title list
    CString Path() const;       // +20, zero-terminated: the item's file
    int32_t Date() const;       // +87, yyyymmdd
    int32_t Time() const;       // +91, hhmmss
    CString Title() const;      // +95, 64 bytes
    int32_t Service() const;    // +283, 0: free for everybody
};

// Writes the record into the ring's next slot and moves LIST on (back to
// 0 at the end). A missing file is made with a ring of 20; a head outside
// the ring (LISTCOUNT not within 1 to kMaxPromptSlots, LIST not within the
// ring) starts the ring again at slot 0. False when the file cannot be made
// or written.
bool SavePromptRecord(const char* file, const InfoPromptRecord& record);

// The column key of an item's file path: the file name without folder and
// extension, with the characters an INI key cannot hold (CR, LF, "=", "["
// and "]") removed. May be empty.
CString PromptColumnKey(const CString& path);

// The records of the ring's filled slots, newest first: LIST-1 down to 0,
// then the top of the ring down to LIST+1. Empty for a missing file.
std::vector<std::unique_ptr<InfoPromptRecord>> ReadPromptList(const char* file);
