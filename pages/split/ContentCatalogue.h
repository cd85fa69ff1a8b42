// The content catalogue: what a trader can put into an analysis unit, one
// entry per command of the insert-content menu (插入内容, 40531-40611), each
// with its menu text, the page class to create and the page description
// the new sub-page opens with. Built once, when the first frame of a split
// page is made, and kept until the main window closes.
//
// Menus: 26042 the unit menu (its first popup "__CutPage__" gets the
// content menu appended as "插入内容"), 10114 the strip menu of a unit
// ("__tabpage__": 返回, 标签顶部显示, 关闭当前页面). An installation hides
// content kinds by listing their menu texts as values of section
// "拆分功能菜单" of AdvanceFile.cfg. Each section of ExternExeProgram.ini
// with a Name adds an external program page after the right-hand panels.
#pragma once

#include <vector>

#include "app/StockParam.h"
#include "platform/CString.h"

class CMenu;
struct CRuntimeClass;

struct ContentEntry {
    WORD flags = 0xF80;
    int commandId = 0;
    CString name;        // the menu text
    CString programKey;  // an external program's section in ExternExeProgram.ini
    CStockParam parameter;
    const CRuntimeClass* viewClass = nullptr;
    std::vector<int> keys;
    CString note;
};

constexpr UINT kUnitMenuId = 26042;
constexpr UINT kStripMenuId = 10114;

// Registers the two menu resources (once).
void RegisterSplitMenus();
// Builds the catalogue and its menus; nothing once built.
void BuildContentCatalogue();
// The entry of a command, or null.
const ContentEntry* FindContentEntry(int commandId);
// A new popup holding a copy of the content menu (the caller owns it and
// inserts it as "插入内容"); empty before the catalogue is built.
CMenu* CreateSplitContentMenu();
// The unit menu (26042) once loaded, else null.
CMenu* GetUnitMenu();
// Deletes the entries and the unit menu; the content menu stays, so the
// catalogue is not built again.
void ReleaseContentCatalogue();
// The number of entries (for tests).
int ContentEntryCount();
// Forgets the catalogue and its menus, so that the next build reads
// AdvanceFile.cfg again (tests).
void ResetContentCatalogue();
// The root content menu (null before the build).
CMenu* GetContentMenu();
// The caption a sub-page of the entry gets in its unit's strip: the short
// right-panel caption, else the menu text.
CString ContentCaption(const ContentEntry& entry);
