// The popup menus that pick what a quote table shows: the kinds of markets
// (from the code tables' category names and command ids), the kinds of a
// market class, and the ranking reports of section "排名菜单项目".
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CMenu;
class CWnd;
class CWinApp;

// One ranking record of the main profile (76 bytes, stored as hexadecimal
// text): the ranked column's id, the commands of the descending and the
// ascending variant (0: none) and their menu texts.
// The main profile's section of the ranking records, one key per column id.
inline constexpr const char* kRankingMenuSection = "排名菜单项目";
#pragma pack(push, 1)
struct RankingMenuRecord {
    int32_t columnId;
    int32_t firstCommand;
    int32_t secondCommand;
    char firstName[32];
    char secondName[32];
};
#pragma pack(pop)
static_assert(sizeof(RankingMenuRecord) == 76);

struct RankingMenuEntry {
    const char* name;
    int32_t columnId;
};
// The six fixed rankings of the fixed-ranking menu.
const std::vector<RankingMenuEntry>& GetRankingMenuEntries();

// Where ranking items go into an existing menu.
struct RankingMenuContext {
    UINT firstCommand = 0;
    int insertAt = 0;
    CMenu* menu = nullptr;
    int itemCount = 0;
};

BOOL AppendMarketKindItems(CMenu* menu, WORD market, int checked, const std::vector<WORD>* excluded, int unused,
                           std::map<UINT, WORD>* commandTypes);
BOOL ShowMarketMenu(int mode, int x, int y, CWnd* owner, const std::vector<WORD>* markets,
                    const std::vector<WORD>* excluded, const char* text);
int AppendMarketMenuItems(CMenu* menu, WORD marketClass, BOOL columnBreakFirst, BOOL separateMarkets,
                          BOOL leadingSeparator);
// A ranking record by key: at most 76 bytes decoded, zero-filled first; the
// names read at most 32 bytes. FALSE when the key has no value.
BOOL ReadRankingRecord(const char* key, RankingMenuRecord& record);
int LookupRankingCommand(int columnId, const std::vector<CString>& keys, int count, CWinApp* app);
BOOL BuildRankingMenu(int x, int y, CWnd* owner, RankingMenuContext* context, int mode);
// The name of a ranking field as text: at most 32 bytes, cut to 31 on a
// whole double-byte character when it fills the field.
CString RankingName(const char (&field)[32]);
