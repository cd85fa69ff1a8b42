// The ranking grids' right-button menu (多图: 返回, 分时走势, 技术分析,
// 个股资料, 所属板块, 加入到板块), also the page menu of the finance
// pictures.
#pragma once

#include "platform/WinTypes.h"

constexpr UINT kRankingMenu = 26030;

// Registers the menu resource (once).
void RegisterRankingMenu();
