/*
 * Looks up market categories and their indicator tabs in the profile by how closely two 16-bit
 * market types agree. MatchRule grades a pair from 0 (best) to 3, and both lookups prefer the
 * lowest grade found. Nothing is cached: the two functions that read the file do so again at each
 * call.
 */
#include "app/BottomIndicatorTabs.h"

#include <cstdlib>

#include "app/ProfileHelpers.h"
#include "app/SystemUtils.h"
#include "platform/Profile.h"

namespace {

const IndicatorCategory kDefaultCategories[] = {
    {0x1100, "上海个股指标"}, {0x1200, "深圳个股指标"}, {0x1004, "基金指标"},     {0x4100, "大连商品指标"},
    {0x4200, "上海商品指标"}, {0x4300, "郑州商品指标"}, {0x4500, "股指期货指标"}, {0x5000, "外盘商品指标"},
    {0x8100, "基本汇率指标"}, {0x8200, "交叉汇率指标"},
};

// 0 equal, 1 same class and kind, 2 same type & 0xFFF0, 3 same class, -1 none.
int MatchRule(uint16_t candidate, uint16_t type) {
    if (candidate == type) return 0;
    // The order of the tests decides the grade: against 0x1100, type 0x1200 gives 1, 0x1101 gives
    // 2 and 0x1201 gives 3.
    if ((candidate & 0xF000) == (type & 0xF000) && (candidate & 0xF) == (type & 0xF)) return 1;
    if ((candidate & 0xFFF0) == (type & 0xFFF0)) return 2;
    if ((candidate & 0xF000) == (type & 0xF000)) return 3;
    return -1;
}

}  // namespace

std::vector<IndicatorCategory> ReadIndicatorCategories() {
    std::vector<IndicatorCategory> categories;
    const CString file = GetAdvanceFileCfgPath();
    for (const auto& [key, value] : GetProfileSectionPairs(kIndicatorCategorySection, file)) {
        // A key without leading hexadecimal digits converts to 0 and is skipped below.
        const auto type = static_cast<uint16_t>(std::strtoul(key, nullptr, 16) & 0xFFFF);
        if (value.IsEmpty() || type == 0) continue;
        categories.push_back({type, value});
    }
    if (categories.empty()) categories.assign(std::begin(kDefaultCategories), std::end(kDefaultCategories));
    return categories;
}

CString IndicatorListKey(const IndicatorCategory& category) {
    return CString::Formatted("%s-%hx", category.name.GetString(), category.type);
}

int MatchIndicatorCategory(const std::vector<IndicatorCategory>& categories, uint16_t type) {
    // Rules go in the outer loop so that a better match late in the list beats a weaker one near
    // its start.
    for (int rule = 0; rule < 4; ++rule)
        for (size_t i = 0; i < categories.size(); ++i)
            if (MatchRule(categories[i].type, type) == rule) return static_cast<int>(i);
    return -1;
}

int GetBottomIndicatorTabs(uint16_t type, std::vector<CString>& names) {
    std::vector<CString> candidates[4];
    for (const auto& [key, value] : GetProfileSectionPairs(kIndicatorListSection, GetAdvanceFileCfgPath())) {
        if (value.IsEmpty()) continue;
        std::vector<CString> parts;
        if (SplitText(key, "-", parts) != 2) continue;
        const int rule = MatchRule(static_cast<uint16_t>(std::strtoul(parts[1], nullptr, 16) & 0xFFFF), type);
        if (rule < 0) continue;
        std::vector<CString> list;
        SplitText(value, ";", list);
        // The slot is emptied even when the new list holds no names, so such a later key hands the
        // choice to the next rule.
        candidates[rule].clear();
        for (const CString& name : list)
            if (!name.IsEmpty()) candidates[rule].push_back(name);
    }
    for (const auto& list : candidates) {
        if (list.empty()) continue;
        names.insert(names.end(), list.begin(), list.end());
        return static_cast<int>(list.size());
    }
    return 0;
}
