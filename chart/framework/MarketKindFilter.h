// The market kinds that the menu filter file hides.
#pragma once

// Hides the market kinds that "市场菜单" of FilterMenu.cfg leaves out (key:
// a market type in hex, low digit 0 for the whole market; value: the kind
// codes that stay); 0 without the file.
int FilterMarketKinds();
