// Block menus of the pages: the user's own and custom blocks and the
// categories of a block definition file as menu items with command ids,
// the mapping of those ids back to a block name, and the text search in
// menus.
//
// Id families: own and user blocks from 26237 (27476 with the alternative
// flag) or 26258, at most 20; categories of a definition file from 26265
// (27497 with the alternative flag), 26566, or 41237 (for 41223-41225),
// counting across all categories in file order ("自定义板块" is never a
// category); a column break every 20 items of a category.
#pragma once

#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CMenu;
struct StockInfo;

// The position of the item whose trimmed text equals text (ignoring case,
// exact) or contains it; with recurse a popup's items are searched first
// (the position inside that popup). -1 when none.
int FindMenuItemByText(CMenu* menu, const char* text, BOOL exact, BOOL recurse);
// Fills menu with block items; plain popups made for categories go to popups
// (the caller destroys them).
void BuildBlockMenu(CMenu* menu, UINT firstId, std::vector<CMenu*>* popups, const char* checked, int alternative,
                    const char* section, const char* file);
// The block of a command: list mode 241 (own and user blocks from 26237) or
// 242 (categories of block.def from 26265); empty when the id names none.
CString BlockNameOfCommand(UINT command, int listMode);
// Adds the stocks to the block of that name (the file is made when missing);
// a name no block has yet is listed among the user's blocks first, so that
// the menus and dialogs offer it. The number of stocks offered; 0 when
// nothing was written (no stock, a refused name or a failed write).
int AddStocksToNamedBlock(const CString& name, const std::vector<StockInfo*>& stocks);
// Ids of the add-to-block popup of the page menus.
constexpr UINT kAddToBlockFirst = 26258;
constexpr UINT kAddToBlockLast = 26277;
