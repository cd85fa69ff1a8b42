// Index replies of the information service (types 0x0501 and 0x0502): the
// 256-byte items of a reply's index data, taken only when the reply's path
// key is the one its index kind asks for, and the program-wide set of
// report information paths.
//
// Reply layout: type at 0, code at 8, the information-path fields text at
// 32 (zero-terminated), the i32 index data length at 416, the data at 420.
// Index data: an optional 16-byte head (tagged "ziduro", "TORVENAL" or
// "NewsSend") followed by the items.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

struct CommNotify;

constexpr int kInfoItemSize = 256;
constexpr int kInfoItemDate = 3;   // i32 yyyymmdd, 0 when none
constexpr int kInfoItemTitle = 11;  // 64 bytes, zero-terminated
constexpr int kInfoItemTitleBytes = 64;
// Titles are cut to this many characters when items are grouped.
constexpr int kGroupedTitleLength = 62;

using InfoItem = std::array<BYTE, kInfoItemSize>;

// Items of one date, in reply order.
struct InfoItemGroup {
    int32_t date = 0;
    std::vector<InfoItem> items;
};

// The key format of an index kind: 80 F10, 96 intraday, 101 featured,
// 105 after-hours, 130 reports; null for any other kind.
const char* InfoIndexKeyFormat(int kind);

// The items of index data: true with the offset of the first item and the
// item count; false for a layout that is neither a tagged 16-byte head nor
// whole items.
bool CheckInfoDataHead(const BYTE* data, int64_t length, int64_t* first, int64_t* count);

// The title of an item (at most 64 bytes, up to its first zero).
std::string InfoItemTitle(const InfoItem& item);

// Groups whole items of index data (after an optional 16-byte head) by
// runs of equal dates, as the index replies do; false, groups untouched,
// for data of another layout.
bool ReadInfoItemGroups(const BYTE* data, int64_t length, std::vector<InfoItemGroup>* groups);

// Takes a complete index reply whose path key is the kind's: the item list
// is emptied and filled with the reply's items; the group list gets the
// dated items grouped by runs of equal dates. FALSE, the lists untouched,
// for anything else (no lists and no flag, no record, an incomplete or
// other answer, another key, bad index data). Reads stay inside the
// record's received length.
BOOL ProcessInfoIndexReply(int kind, const CommNotify* record, std::vector<InfoItem>* items,
                           std::vector<InfoItemGroup>* groups, BOOL flag = FALSE);

// Replaces the set by the non-empty lines (split at "\r\n") of the text and
// returns 130; 0 and no change for no text, a length below 1 or no set.
int LoadReportInfoPaths(const char* text, int length, std::set<std::string>* paths);
// The program's report information paths (GUI thread).
std::set<std::string>& ReportInfoPaths();
