// Helpers of the main menu's command dispatch that other parts of the
// program share.
#pragma once

#include "platform/WinTypes.h"

// The report kind of an analysis command: 29864-29868 137, 29870 134, 29872
// and 29896 144, 29897 135, 29913-29916 136; -1 for every other id.
int ReportKindForCommand(UINT id);

// Raised (1) while the frame sends a page a keystroke or double-click that
// stands for a menu command, so that the page treats it as one.
int& MenuCommandInputFlag();

// Opens the chart page named by "kind;parameter" (two decimal numbers) for
// the active page's stock; TRUE when a page was shown.
BOOL OpenPageByKindText(const char* text);

// Changes the font zoom by step x 0.1 (within the environment's limits) and,
// when it changed, lays the current schemes over every window again; 1 then.
int ZoomFonts(int step);

// Opens the quote report page (动态显示牌) on the list of one market (page
// kind 130, display word 0x8100), its tab key the market class text; the
// page's frame, or null when the page cannot be opened.
class CWnd;
CWnd* OpenQuoteListForMarket(const char* tabKey, WORD market);

class CMenu;
class CCmdUI;
// The pop-up of 29249 (the main chart's colourings 红绿灯, 红白圈) or 29250
// (the channels Pendral通道, 薛斯通道, Pendral彩虹), made in menu; the number
// of items, 0 for another id.
int BuildColouringMenu(CMenu* menu, UINT id);
// 40822: the stocks of the Hong Kong index kind after the (greyed) item,
// ids from 40831; the items after it go first.
void FillHongKongIndexMenu(CCmdUI* ui);
// 29190 / 29211: the star field's X or Y list of the main profile
// ("星空图X" / "星空图Y") in place of the placeholder, the current column's
// item marked, a new menu column every ten items.
void FillStarFieldAxisMenu(CCmdUI* ui);
