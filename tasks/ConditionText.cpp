/*
 * Turns a task's conditions into numbered, readable text. BuildConditionText picks the single item
 * or walks the group list, AppendGroup writes a heading and the item lines below it, and
 * DescribeConditionItem supplies the words of an item, so a lone item and a grouped one read
 * alike.
 */
#include "tasks/ConditionText.h"

#include "app/LargeSettings.h"
#include "formula/WatchItemText.h"
#include "tasks/TaskItems.h"

namespace {

const char* TypeName(int type) {
    switch (type) {
    case kItemIndicator: return "技术指标";
    case kItemCondition: return "条件选股";
    case kItemTradingSystem: return "交易系统";
    case kItemColourKLine: return "五彩Ｋ线";
    default: return "";
    }
}

void AppendGroup(CString& text, int number, bool allItems, const CGroupItem* const* items, size_t count,
                 const CExpressionMap* library) {
    text += CString::Formatted("%i.%s\r\n", number, allItems ? "下列条件同时成立" : "下列条件之一成立");
    for (size_t j = 0; j < count; ++j) {
        const CGroupItem& item = *items[j];
        // Both numbers start at 1: the second item of group 1 gets 1.2.
        text += CString::Formatted("%i.%i", number, static_cast<int>(j + 1));
        text += DescribeConditionItem(item, library);
        text += "\r\n";
    }
}

}  // namespace

CString BuildConditionText(const CLargeSettings& descriptor, const CExpressionMap* library) {
    CString text;
    // A single item takes precedence over a group list; with the flag set but no item, the list is
    // still tried.
    if ((descriptor.m_wKind & CLargeSettings::kSingleItem) && descriptor.m_pItem) {
        // AppendGroup takes an array of pointers; the address of this one serves as an array of
        // length 1.
        const CGroupItem* item = descriptor.m_pItem.get();
        AppendGroup(text, 1, false, &item, 1, library);
        return text;
    }
    if (!(descriptor.m_wKind & CLargeSettings::kGroupList) || !descriptor.m_pGroups) return text;
    int number = 0;
    for (const auto& group : descriptor.m_pGroups->m_groups) {
        std::vector<const CGroupItem*> items;
        for (const auto& item : group->m_items) items.push_back(item.get());
        AppendGroup(text, ++number, group->m_bFlag != 0, items.data(), items.size(), library);
    }
    return text;
}

CString DescribeConditionItem(const CGroupItem& item, const CExpressionMap* library) {
    return WatchItemText(item, TypeName(ItemFormulaType(item)), library);
}
