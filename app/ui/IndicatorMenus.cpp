#include "app/ui/IndicatorMenus.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/IniListHelpers.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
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
    if (!section) return 1;
    std::vector<CString> keys, values;
    ListIniSectionEntries(GetDirectory(DIR_SETTING) + "TechList.ini", section, keys, &values);
    UINT id = kIndicatorMenuFirstId;
    for (size_t i = 0; i < keys.size() && i < values.size(); ++i) {
        if (values[i].IsEmpty()) continue;
        popup->AppendMenu(MF_STRING, id++, keys[i] + "\t" + values[i]);
    }
    return 1;
}

int BuildMarketMenu(CMenu* popup) {
    if (!popup) return 0;
    MarketReadLock lock;
    const MarketInfo* markets[] = {GetMarketInfo(0x2100), GetMarketInfo(0x2200)};
    if (!markets[0] || !markets[1]) return 0;
    for (const MarketInfo* market : markets) {
        const MarketHead& head = market->Head();
        const int kinds = std::clamp<int>(head.m_nKindCount, 0, MarketHead::kMaxKinds);
        for (int k = 0; k < kinds; ++k) {
            const char* name = head.m_szCategoryNames[k];
            const size_t length = strnlen(name, sizeof head.m_szCategoryNames[k]);
            if (length == 0 || head.m_kinds[k].m_nStockCount <= 0 || head.m_categoryIds[k] <= 0) continue;
            popup->AppendMenu(MF_STRING, static_cast<UINT>(head.m_categoryIds[k]) + kMarketKindMenuOffset,
                              CString(std::string_view(name, length)));
        }
    }
    return 1;
}
