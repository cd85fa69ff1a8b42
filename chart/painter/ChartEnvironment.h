// The environment items the painter draws with, by id, and the shared chart
// image list. Colour and font items are looked up at each use, so a new
// scheme shows at the next paint.
#pragma once

#include "platform/WinTypes.h"

class CLineAttr;
class CFont;
class CImageList;

namespace chartenv {

// Colour items.
inline constexpr SHORT kBackground = 4;         // 背景
inline constexpr SHORT kRise = 9;               // 上涨
inline constexpr SHORT kFall = 10;              // 下跌
inline constexpr SHORT kFlat = 11;              // 平盘
inline constexpr SHORT kGridHorz = 19;          // 分时图，网格横线
inline constexpr SHORT kGridVert = 20;          // 分时图，网格竖线
inline constexpr SHORT kFrame = 21;             // 图形边框线
inline constexpr SHORT kScaleLine = 22;         // 图形坐标刻度线
inline constexpr SHORT kAxisText = 24;          // 日线纵坐标文本
inline constexpr SHORT kEmphasis = 31;          // 分时图, 中间横线
inline constexpr SHORT kTopLine = 40;           // 日线顶部横线
inline constexpr SHORT kRiseLine = 41;          // 上涨线(阳线)
inline constexpr SHORT kFallLine = 42;          // 下跌线(阴线)
inline constexpr SHORT kRiseFill = 43;          // 上涨填充(阳线)
inline constexpr SHORT kFallFill = 44;          // 下跌填充(阴线)
inline constexpr SHORT kTitle = 46;             // 图形标题
inline constexpr SHORT kChartBackground = 47;   // 图形背景
inline constexpr SHORT kHighlightBack = 89;     // 加亮背景颜色

// Font items.
inline constexpr SHORT kFontBottomAxis = 2010;  // 横向坐标
inline constexpr SHORT kFontValueAxis = 2011;   // 纵向坐标
inline constexpr SHORT kFontUnit = 2012;        // 放大倍数
inline constexpr SHORT kFontTitle = 2013;       // 图元顶部标题
inline constexpr SHORT kFontInner = 2014;       // 图元内文本
inline constexpr SHORT kFontFloating = 2015;    // 浮动小窗口文本
inline constexpr SHORT kFontCostCloud = 2025;   // 成本分布云文本

// Chart display options (bits of the option mask's low word).
inline constexpr DWORD kOptionHighlightLabels = 0x1;
inline constexpr DWORD kOptionDailyGridHorz = 0x2;
inline constexpr DWORD kOptionVertGrid = 0x8;
inline constexpr DWORD kOptionIntradayGridHorz = 0x10;
inline constexpr DWORD kOptionCornerIconAlt = 0x80;
inline constexpr DWORD kOptionAxisOnRight = 0x100000;

CLineAttr* Color(SHORT id);
COLORREF ColorValue(SHORT id);
CFont* Font(SHORT id);
bool TestOption(DWORD bits);

// The shared 16 x 16 image list of the charts; null when it is missing.
CImageList* ImageList();
// Tests take the list away (null) or give it back (the built-in one).
void SetImageListForTesting(CImageList* list);
void RestoreImageListForTesting();

}  // namespace chartenv
