// The market-dependent menus: which variant of a menu the stock of the
// active page asks for.
#pragma once

// The market-dependent variant of a menu base id: for the bases 24100,
// 24200, 24300, 24310, 24400, 24410, 24500, 24600 and 24610 the market
// class 0x1000 gives base + 1, 0x2000 base + 2, 0x4000 and 0x5000 base + 3,
// 0x8000 base + 5, any other class -1; class -1 is the class of the active
// page's stock. Other ids come back unchanged.
int GetMarketMenuId(int baseId, int marketClass);
// Class -1: the market class of the stock the active page frame shows (0
// without a page frame, 0x1000 when it shows none); others unchanged.
int GetActiveStockMarketKind(int marketClass);
