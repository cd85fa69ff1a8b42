// The layout design menu: while the user designs a page layout, a page's
// context menu gives way to the design commands: the pop-up "窗口操作"
// (menu 26012), the pop-up "插入内容" of the split contents once they are
// catalogued, then "联动设置..." and the layout commands (leave design
// mode, save, save as, layout settings).
//
// Nothing is added where splitting is refused ("拆分许可"/"不许可" of
// Setting\CorvelStar.ini non-zero, and a missing file counts as refused) or
// the environment's design option (high word bit 0x1) is off. Without force
// the menu stays as it is unless the page is in design mode and not a pane
// of a split page.
#pragma once

#include "platform/WinTypes.h"

class CMenu;
class CViewCutPage;

// 1 when the menu was handled (replaced or left as it is), 0 when no
// design menu may be shown.
int AppendLayoutDesignMenu(CMenu* menu, CViewCutPage* page, BOOL force);
