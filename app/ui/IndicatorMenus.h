// Pop-up menus of the indicator classes of TechList.ini and of the Hong
// Kong market kinds, for the frame's menu commands and tool buttons.
#pragma once

#include "platform/WinTypes.h"

class CMenu;

// The command ids of the indicator items (in file order).
constexpr UINT kIndicatorMenuFirstId = 1;
// A market kind's item: its category id (counted from 26637) moved by 471,
// into the block 27108 on that the pages read as a kind's ranking.
constexpr UINT kMarketKindMenuOffset = 471;

// For the classes 28775 "趋势指标", 28776 "摆动指标" and 28777 "量仓指标":
// one item per entry of that section of TechList.ini with a value, its text
// "key<TAB>formula name"; for 30049 the market menu. Returns nonzero.
int BuildTechListMenu(CMenu* popup, UINT classId);
// One item per kind of the Hong Kong main board (0x2100), then of the
// second board (0x2200), that has a category name and stocks; 0 (nothing
// appended) when either market is missing.
int BuildMarketMenu(CMenu* popup);
