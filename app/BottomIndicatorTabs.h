// The indicator tabs under the K-line chart, kept per market category in
// "AdvanceFile.cfg": "底部指标分类设置" names the categories (key: a market
// type in hexadecimal, value: the category's name) and "底部指标列表标签"
// holds each category's indicators (key "name-type", value "MACD;KDJ;").
#pragma once

#include <cstdint>
#include <vector>

#include "platform/CString.h"

inline constexpr const char* kIndicatorCategorySection = "底部指标分类设置";
inline constexpr const char* kIndicatorListSection = "底部指标列表标签";

struct IndicatorCategory {
    uint16_t type = 0;
    CString name;
};

// The categories of the file, or the ten built-in ones when it names none.
std::vector<IndicatorCategory> ReadIndicatorCategories();
// "name-type" with the type in lower-case hexadecimal.
CString IndicatorListKey(const IndicatorCategory& category);
// The category a market type belongs to: the first of equal type, then of
// the same class and kind, the same type & 0xFFF0, the same class; -1 for
// none.
int MatchIndicatorCategory(const std::vector<IndicatorCategory>& categories, uint16_t type);
// The indicators stored for the category closest to the market type (the
// same rules, a later key replacing an earlier one of its rule); their
// count, 0 (and nothing added) without one. Keys whose name holds "-" do
// not count.
int GetBottomIndicatorTabs(uint16_t type, std::vector<CString>& names);
