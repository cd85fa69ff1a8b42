/*
 * Fills a caller's pop-up menu either from an ini section or from two market lists, with command
 * ids that tell the handler which entry was chosen.
 */
#include "app/ui/IndicatorMenus.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/IniListHelpers.h"
#include "app/MarketKindList.h"
#include "platform/ui/Menu.h"

namespace {

const char* SectionOf(UINT classId) {
    switch (classId) {
        case 28775: return "趋势指标";
        case 28776: return "摆动指标";
        case 28777: return "量仓指标";
        default: return nullptr;
    }
}

}  // namespace

int BuildTechListMenu(CMenu* popup, UINT classId) {
    if (!popup) return 0;
    if (classId == 30049) return BuildMarketMenu(popup);
    const char* section = SectionOf(classId);
    // An unknown class still returns 1, with nothing appended.
    if (!section) return 1;
    std::vector<CString> keys, values;
    ListIniSectionEntries(GetDirectory(DIR_SETTING) + "TechList.ini", section, keys, &values);
    UINT id = kIndicatorMenuFirstId;
    for (size_t i = 0; i < keys.size() && i < values.size(); ++i) {
        // A skipped entry uses up no id: with the second of three values empty, the first and
        // third get 1 and 2. Whoever maps an id back to an entry must skip the same way.
        if (values[i].IsEmpty()) continue;
        popup->AppendMenu(MF_STRING, id++, keys[i] + "\t" + values[i]);
    }
    return 1;
}

int BuildMarketMenu(CMenu* popup) {
    if (!popup) return 0;
    std::vector<MarketKindEntry> boards[2];
    // Both lists are read before the first append, so a failure leaves the menu unchanged.
    if (!ListMarketKinds(0x2100, boards[0]) || !ListMarketKinds(0x2200, boards[1])) return 0;
    for (const std::vector<MarketKindEntry>& kinds : boards) {
        for (const MarketKindEntry& kind : kinds) {
            if (kind.name.IsEmpty() || kind.stockCount <= 0 || kind.categoryId <= 0) continue;
            popup->AppendMenu(MF_STRING, static_cast<UINT>(kind.categoryId) + kMarketKindMenuOffset, kind.name);
        }
    }
    return 1;
}
