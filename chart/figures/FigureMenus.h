// The context menus of the indicator figures and what a figure hands its
// page view when the view is to show one of them.
#pragma once

#include <cstdint>

#include "platform/Geometry.h"

class CDrawTechKLine;

namespace figmenu {
inline constexpr UINT kIndicator = 26006;  // 复制数据, 删除, 调整指标参数 ...
inline constexpr UINT kMainChart = 26009;  // the main chart's bar styles
inline constexpr UINT kValueAxis = 26010;  // the value axis's kinds
inline constexpr UINT kDrawing = 26015;    // a user drawing's 属性 and 删除
inline constexpr UINT kInterval = 26005;   // an interval selection's 放大 ...
inline constexpr UINT kPeriods = 26033;    // the date axis's periods
inline constexpr UINT kOverlay = 26080;    // an overlaid stock's menu

inline constexpr UINT kEditFormula = 28723;
inline constexpr UINT kFirstBarStyle = 28724, kLastBarStyle = 28728;
}  // namespace figmenu

// The page view's form of a figure menu: the point (the host's logical
// units), whether the indicator's formula may not be edited (its "修改指标公式"
// goes) and the figure whose bar style the main chart menu marks.
struct FigureMenuRequest {
    int32_t m_nLocked = 0;
    POINT m_point{0, 0};
    CDrawTechKLine* m_pFigure = nullptr;
};

// Registers the figure menus once (26005 and 26033 only when no page did).
void RegisterFigureMenus();
