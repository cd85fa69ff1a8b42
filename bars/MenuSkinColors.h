// The skin colours of menus, the menu bar and tool bars: section [菜单颜色]
// of Setting\AdvanceFile.cfg, read once per process when the main frame
// installs its paint manager. Every colour key ("r,g,b") has a default from
// the kit's colour table; the painters look colours up by key name with a
// default of their own. -1 marks an unset colour (the optional gradient
// pairs: a pair is used only when both of its colours are set).
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

inline constexpr const char* kMenuColorSection = "菜单颜色";
inline constexpr const char* kMenuBorderWidthKey = "菜单边框宽度";
inline constexpr COLORREF kUnsetSkinColor = static_cast<COLORREF>(-1);

// Reads the sixteen colour keys into the table; later calls do nothing.
void LoadMenuSkinColors();
// The stored value of a loaded key, else the default.
COLORREF GetMenuSkinColor(const char* key, COLORREF defaultColor);
// "菜单边框宽度" (default 2), read at the first call and kept.
int GetMenuBorderWidth();

// Forgets the table so that the next load reads the file again (tests).
void ResetMenuSkinColorsForTesting();
