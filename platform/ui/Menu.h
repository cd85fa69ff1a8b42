// Menus: CMenu over a menu handle. Items hold flags, a command id, a GBK
// text (a tab separates the accelerator text), an optional popup and an item
// data value for owner-drawn items. Menus come from the resource table
// (RegisterMenuResource) or are built in code. TrackPopupMenu shows a popup
// through a replaceable tracking service (tests install a scripted one).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/Object.h"
#include "platform/ui/OwnerDraw.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Wnd.h"

#define MF_UNHILITE 0x00000000
#define MF_BITMAP 0x00000004
#define MF_USECHECKBITMAPS 0x00000200
#define MF_HILITE 0x00000080
#define MF_DEFAULT 0x00001000
#define MF_RIGHTJUSTIFY 0x00004000
#define MFT_RADIOCHECK 0x00000200

#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_LEFTALIGN 0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN 0x0008
#define TPM_TOPALIGN 0x0000
#define TPM_VCENTERALIGN 0x0010
#define TPM_BOTTOMALIGN 0x0020
#define TPM_NONOTIFY 0x0080
#define TPM_RETURNCMD 0x0100

class CMenu;

// One item as the menu holds it.
struct MenuItemInfo {
    UINT flags = MF_STRING;   // MF_ state and type bits (MF_POPUP, MF_SEPARATOR, MF_OWNERDRAW ...)
    UINT id = 0;              // command id (0 for separators and popups)
    CString text;
    HMENU hSubMenu = nullptr; // popups
    ULONG_PTR itemData = 0;   // owner-drawn items
};

class CMenu : public CObject {
    DECLARE_DYNCREATE(CMenu)
public:
    CMenu();
    ~CMenu() override;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }
    // The object of a menu handle: the attached one, else a temporary owned
    // by the menu; null for a stale handle.
    static CMenu* FromHandle(HMENU hMenu);
    static CMenu* FromHandlePermanent(HMENU hMenu);

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // From the resource table; FALSE when the id is unknown.
    BOOL LoadMenu(UINT nIDResource);
    BOOL Attach(HMENU hMenu);
    HMENU Detach();
    // Destroys the menu and its popups.
    BOOL DestroyMenu();

    // --- items ---
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    // Removes the item; DeleteMenu also destroys a popup's menu.
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    // Return the previous state, or -1 (0xFFFFFFFF) when the item is unknown.
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);
    BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE);

    // --- queries ---
    int GetMenuItemCount() const;
    // The command id at a position; -1 (0xFFFFFFFF) for a popup, 0 for a separator.
    UINT GetMenuItemID(int nPos) const;
    // The item's state flags (for a popup the item count in the high byte of
    // the low word), or 0xFFFFFFFF when unknown.
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const;
    CMenu* GetSubMenu(int nPos) const;
    // The whole item (null when unknown), and its owner-draw data.
    const MenuItemInfo* GetItem(UINT nItem, UINT nFlags) const;
    BOOL SetItemData(UINT nItem, ULONG_PTR data, UINT nFlags);

    // Shows the menu as a popup at a screen point. With TPM_RETURNCMD the
    // chosen command comes back (0 for none); otherwise the owner receives
    // WM_COMMAND for it and the result is TRUE when something was chosen.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);

    // Owner-drawn items ask these of the menu's object.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
};

// Fills CCmdUI requests for one menu item: the handler's Enable, SetCheck,
// SetRadio and SetText change the item.
class CMenuCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;
    void SetRadio(BOOL bOn = TRUE) override;
    void SetText(LPCTSTR text) override;
};

// Runs the command-update handlers of target for every command item of the
// menu (popups recursively); items without a handler are disabled when
// disableIfNoHandler.
void UpdateMenuCommands(CMenu* pMenu, CCmdTarget* target, BOOL disableIfNoHandler);

// What a popup shows, for the tracking service.
struct PopupRequest {
    CMenu* menu = nullptr;
    UINT flags = 0;
    POINT pt{0, 0};
    CWnd* owner = nullptr;
    bool firstItemCurrent = false;  // opened from the keyboard
};
// The next popup this thread tracks opens with its first item current, as a
// menu opened from the keyboard (Alt and a menu bar title's letter) does:
// Return then chooses it. A popup opened by the mouse has no current item.
void SelectFirstItemOfNextPopup(bool select = true);
// Shows the popup and returns the chosen command id (0 when dismissed).
using PopupTracker = std::function<UINT(const PopupRequest&)>;
// Installs a tracker (tests); an empty one restores the Qt popup.
void SetPopupTracker(PopupTracker tracker);

// The popup as TrackPopupMenu would show it (owner-drawn items measured and
// drawn through the menu object), painted off-screen without being opened;
// nActivePos is the position of the item shown as current (-1: none). For
// tests and pictures of menus.
struct ImageData;
ImageData RenderPopupMenuToImage(CMenu* pMenu, CWnd* pOwner = nullptr, int nActivePos = -1);

// The thread's tracking window and menu while a popup is shown.
CWnd* GetTrackingWindow();
CMenu* GetTrackingMenu();
void SetTrackingState(CWnd* pWnd, CMenu* pMenu);
