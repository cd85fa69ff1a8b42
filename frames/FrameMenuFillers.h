// The pop-ups of the main menu that the page frame fills as they open (see
// FrameMenuFillers.cpp). Each takes the update walk's record and does
// nothing for an item outside a menu.
#pragma once

#include <functional>

#include "platform/WinTypes.h"

class CCmdUI;
class CMenu;
class CWnd;

// The Shanghai kinds (no index kind, type bit 0x40 clear) and the Shenzhen
// kinds (no index kind), a separator between; "无" when neither has one.
// Ids: the kind's command id moved from 26637 to 27108.
void FillExchangeKindMenu(CCmdUI* ui);
// The Hong Kong main board's kinds (no index kind) and the second board's.
void FillHongKongKindMenu(CCmdUI* ui);
// The futures kinds (their command ids), the whole futures market (26576)
// and the special classes of UsrDefblock.def's "@期货特别分类@" (ids from
// 26576 + the kind count); "服务端不支持期货数据源" without futures kinds.
// The pop-up is built anew at each opening (its placeholder 30036 or, once
// filled, its whole-market item 26576 asks), so a market loaded again shows
// its own classes.
void FillFuturesClassMenu(CCmdUI* ui);
// Whether the update is for the pop-up the futures classes were put in.
bool IsFilledFuturesClassMenu(CCmdUI* ui);
// The markets of a class (0x1000, 0x2000 ...) after the placeholder, which
// they replace; a greyed placeholder while the class has none. The kind the
// quote list in front shows (shownKind, 0 for none) gets the radio mark:
// choosing it again changes nothing.
void FillMarketCategoryMenu(CCmdUI* ui, WORD marketClass, WORD shownKind = 0);
// The open pages, "1、name" or, for a caption "a-b", "1、[a]b"; ids from
// 29158, the active one checked. The placeholder stays (greyed) while no
// page is open.
void FillWindowListMenu(CCmdUI* ui);
// The registered pages shown in the main menu, "1、name\thot key", ids from
// 29116 in place of the placeholder 29115; without any, the placeholder and
// the item before it go.
void FillPageListMenu(CCmdUI* ui);
// 29158-29178: the listed page in front, asking for its data again; 1 when
// there was one.
int ActivateListedWindow(UINT id);
// 29116-29156: the listed page opened; 1 when it opened.
int OpenListedPage(UINT id);

// The market groups after the first three items: stocks, Hong Kong,
// futures, foreign markets (without their sub-groups) and foreign exchange,
// a separator before a group when the one before it added items.
void FillMarketGroupMenu(CCmdUI* ui);
// The quote table's ranking items at the placeholder (ids from its own).
void FillRankingMenu(CWnd* frame, CCmdUI* ui);

// Appends the markets of a market class to a menu (the quote tables'
// market menu items: column break first, a separator between markets, a
// leading separator); the program installs it. The number of entries.
using MarketMenuAppend = std::function<int(CMenu*, WORD marketClass, BOOL columnBreakFirst, BOOL separateMarkets,
                                           BOOL leadingSeparator)>;
MarketMenuAppend& MarketMenuItemsAppender();
// Puts the quote table's ranking items into a menu at a position, ids from
// the first command; the position after them (the program installs it).
using RankingMenuInsert = std::function<int(CWnd* owner, CMenu* menu, UINT firstCommand, int at)>;
RankingMenuInsert& RankingMenuInserter();
