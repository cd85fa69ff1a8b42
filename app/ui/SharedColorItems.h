// The shared colour reload: the environment's eight pairs of control colour
// items become the program-wide colour table and the system look's colour
// records, and the formula plug-in is handed the table.
#pragma once

#include "app/ui/SharedColorTable.h"

// The environment's colour slots of a pair's back and text colour: the items
// 57 对话框背景 and 58 对话框前景 through 71 列表控件背景 and 72 列表控件前景.
inline constexpr int kFirstSharedColorSlot = 86;
inline constexpr int SharedBackColorSlot(int pair) { return kFirstSharedColorSlot + 2 * pair; }
inline constexpr int SharedTextColorSlot(int pair) { return kFirstSharedColorSlot + 2 * pair + 1; }

// Reads the pairs again, recolours the system look's colour records and
// passes the table with value to the formula plug-in when it is loaded.
// A missing item leaves its colour as it was.
void ReloadSharedColorItems(int value);
// Hands the current table to the formula plug-in (once it is loaded).
void PassSharedColorsToPlugin(int value);
const SharedColorTable& GetSharedColorTable();
