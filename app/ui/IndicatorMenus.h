// Drop-down menus of the frame's tool buttons: the indicators of one class
// from TechList.ini, and the market categories.
#pragma once

#include "platform/WinTypes.h"

class CMenu;

// The command ids of the indicator items (in file order) and of the
// market categories.
constexpr UINT kIndicatorMenuFirstId = 1;
constexpr UINT kMarketCategoryFirstId = 27108;

// For the classes 28775 "趋势指标", 28776 "摆动指标" and 28777 "量仓指标":
// one item per entry of that section of TechList.ini with a value, its text
// "key<TAB>formula name"; for 30049 the market categories. Returns nonzero.
int BuildIndicatorMenu(CMenu* popup, UINT classId);
// One item per category name of the markets 0x2100 and 0x2200 (ids from
// 27108); 0 when either market is missing.
int BuildMarketCategoryMenu(CMenu* popup);
