/*
 * Replaces the contents of a page's context menu with the layout design commands. The refusal
 * checks run before the menu is touched, so a result of 0 leaves it unchanged. The window pop-up
 * is copied from a registered menu, so that items can be removed for one page without altering the
 * source, and each finished pop-up is handed over by detaching its handle from the wrapper that
 * made it.
 */
#include "pages/LayoutDesignMenu.h"

#include <string>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "pages/ViewCutPage.h"
#include "pages/split/ContentCatalogue.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"

namespace {

constexpr UINT kWindowMenu = 26012;
constexpr DWORD kDesignOption = 0x1;  // high word of the environment's options
constexpr DWORD kSplitPagePane = 0x01000000;

const ResourceRegistrar s_menus([] {
    // The commands sit inside one top-level pop-up, which is why the loaded menu is entered
    // through GetSubMenu(0) below.
    RegisterMenuResource(kWindowMenu, {{"窗口操作", 0, MF_POPUP,
                                       {{"关闭当前页面", 40508, MF_STRING, {}},
                                        {"", 0, MF_SEPARATOR, {}},
                                        {"锁定单元", 40510, MF_STRING, {}},
                                        {"锁定宽度", 40511, MF_STRING, {}},
                                        {"锁定高度", 40512, MF_STRING, {}},
                                        {"代码联动", 40513, MF_STRING, {}},
                                        {"最后页随报价列表联动", 40514, MF_STRING, {}}}}});
});

// "不许可" of "拆分许可": a missing file refuses, a missing key allows.
bool SplittingRefused() {
    const CString profile = GetDirectory(DIR_SETTING) + "CorvelStar.ini";
    // Tested separately because GetPrivateProfileInt returns its default for a missing file too,
    // and that default of 0 would allow splitting.
    if (!files::IsFile(profile.view())) return true;
    return GetPrivateProfileInt("拆分许可", "不许可", 0, profile.GetString()) != 0;
}

// A copy of a menu's items (pop-ups with their items) into target.
void CopyItems(CMenu* source, CMenu* target) {
    // Pop-ups are rebuilt recursively instead of shared, since destroying a menu also destroys its
    // submenus. Checked or greyed states are not carried over.
    for (int i = 0; i < source->GetMenuItemCount(); ++i) {
        CString text;
        source->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        if (CMenu* sub = source->GetSubMenu(i)) {
            CMenu popup;
            popup.CreatePopupMenu();
            CopyItems(sub, &popup);
            // Detach passes the handle to the target; otherwise the local wrapper would destroy
            // the pop-up on leaving the scope.
            target->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), text);
            continue;
        }
        const UINT state = source->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
        if (state & MF_SEPARATOR)
            target->AppendMenu(MF_SEPARATOR);
        else
            target->AppendMenu(MF_STRING, source->GetMenuItemID(i), text);
    }
}

}  // namespace

int AppendLayoutDesignMenu(CMenu* menu, CViewCutPage* page, BOOL force) {
    if (!menu || !menu->GetSafeHmenu()) return 0;
    if (SplittingRefused()) return 0;
    if (!GetEnvironment()->TestOptionMask(0, kDesignOption)) return 0;
    // With force the page may be null, hence the page test again before the link commands are
    // dropped.
    if (!force && (!page || !page->IsInLayoutDesign() || page->TestHostFlag(kSplitPagePane))) return 1;
    while (menu->GetMenuItemCount() > 0) menu->DeleteMenu(0, MF_BYPOSITION);
    CMenu resource;
    if (resource.LoadMenu(kWindowMenu)) {
        if (CMenu* first = resource.GetSubMenu(0)) {
            CMenu popup;
            popup.CreatePopupMenu();
            CopyItems(first, &popup);
            if (page && !page->AllowsLinkCommands()) {
                for (UINT id : {40516u, 40514u, 40513u}) popup.DeleteMenu(id, MF_BYCOMMAND);
            }
            menu->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), "窗口操作");
        }
        // The copy shares no handle with the resource, so this leaves the appended pop-up intact.
        resource.DestroyMenu();
    }
    // Once the split contents are catalogued, a design menu inserts them
    // into the unit of the page it was opened on.
    if (GetContentMenu()) {
        CMenu* content = CreateSplitContentMenu();
        menu->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(content->GetSafeHmenu()), "插入内容");
        // The parent menu now owns the handle, so the delete frees the wrapper alone.
        content->Detach();
        delete content;
    }
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING, 40509, "联动设置...");
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING, 40501, "退出设计版面");
    menu->AppendMenu(MF_STRING, 40504, "版面保存");
    menu->AppendMenu(MF_STRING, 40505, "版面另存为...");
    menu->AppendMenu(MF_STRING, 40515, "版面设置...");
    return 1;
}
