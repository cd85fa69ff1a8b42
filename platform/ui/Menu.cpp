#include "platform/ui/Menu.h"
#include "platform/ui/EndMenu.h"
#include "platform/ui/MenuPrompt.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPolygonF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidgetAction>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <utility>

#include "platform/GbkText.h"
#include "platform/HandleRegistry.h"
#include "platform/SysColors.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/detail/UiPrivate.h"
#include "platform/ui/ModalLoops.h"

namespace {

constexpr uint32_t kMenuKind = 0x4D4E5501u;

uint32_t HandleFromHmenu(HMENU h) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h)); }

struct MenuData {
    std::vector<MenuItemInfo> items;
    bool popup = false;
    bool destroyed = false;  // destroyed while a popup was open: freed once none is
    CMenu* permanent = nullptr;
    std::unique_ptr<CMenu> temporary;
};

MenuData* Data(HMENU h) {
    return h ? handles::ResolveAs<MenuData>(HandleFromHmenu(h), kMenuKind) : nullptr;
}

HMENU NewMenu(bool popup) {
    auto* d = new MenuData;
    d->popup = popup;
    return reinterpret_cast<HMENU>(static_cast<uintptr_t>(handles::Register(d, kMenuKind)));
}

// Popups being tracked (nested ones count), and the menus
// destroyed meanwhile. An open popup shows items of menus its owner may
// destroy while it is up (the main menu is loaded again when the page in
// front changes its market): the popup's sub-menus, its object and the
// handles its items carry must stay valid until it closes, so that what it
// shows can still be opened and chosen.
int g_popupsOpen = 0;
std::vector<HMENU> g_destroyedWhileOpen;

void DestroyMenuHandle(HMENU h) {
    MenuData* d = Data(h);
    if (!d) return;
    if (g_popupsOpen > 0) {
        if (!d->destroyed) g_destroyedWhileOpen.push_back(h);
        d->destroyed = true;
        return;
    }
    handles::Release(HandleFromHmenu(h));
    for (auto& item : d->items)
        if (item.flags & MF_POPUP) DestroyMenuHandle(item.hSubMenu);
    if (d->permanent) d->permanent->m_hMenu = nullptr;
    if (d->temporary) d->temporary->m_hMenu = nullptr;
    delete d;
}

// Counts a popup open for as long as it lives; the last one to close frees
// the menus destroyed while popups were open.
class OpenPopup {
public:
    OpenPopup() { ++g_popupsOpen; }
    ~OpenPopup() {
        if (--g_popupsOpen > 0) return;
        const std::vector<HMENU> destroyed = std::exchange(g_destroyedWhileOpen, {});
        for (HMENU h : destroyed) DestroyMenuHandle(h);
    }
    OpenPopup(const OpenPopup&) = delete;
    OpenPopup& operator=(const OpenPopup&) = delete;
};

// The item of a command (searching popups) or at a position.
struct Found {
    MenuData* menu = nullptr;
    size_t index = 0;
};
Found FindByCommand(MenuData* d, UINT id) {
    if (!d) return {};
    for (size_t i = 0; i < d->items.size(); ++i) {
        MenuItemInfo& it = d->items[i];
        if (it.flags & MF_POPUP) {
            if (it.id == id && id != 0 && !it.hSubMenu) return {d, i};
            Found f = FindByCommand(Data(it.hSubMenu), id);
            if (f.menu) return f;
        } else if (!(it.flags & MF_SEPARATOR) && it.id == id) {
            return {d, i};
        }
    }
    return {};
}
Found FindItem(HMENU h, UINT nItem, UINT nFlags) {
    MenuData* d = Data(h);
    if (!d) return {};
    if (nFlags & MF_BYPOSITION) {
        if (nItem >= d->items.size()) return {};
        return {d, nItem};
    }
    // A command id of -1 stands for 0.
    return FindByCommand(d, nItem == 0xFFFFFFFFu ? 0 : nItem);
}

constexpr UINT kTypeBits = MF_POPUP | MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP | MF_MENUBARBREAK | MF_MENUBREAK |
                           MF_RIGHTJUSTIFY | MFT_RADIOCHECK;
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT;

MenuItemInfo MakeItem(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR text) {
    MenuItemInfo item;
    item.flags = nFlags & ~MF_BYPOSITION;
    if (nFlags & MF_POPUP) {
        item.hSubMenu = reinterpret_cast<HMENU>(nIDNewItem);
        if (MenuData* sub = Data(item.hSubMenu)) sub->popup = true;
    } else {
        item.id = static_cast<UINT>(nIDNewItem) == 0xFFFFFFFFu ? 0 : static_cast<UINT>(nIDNewItem);
    }
    if (nFlags & MF_OWNERDRAW)
        item.itemData = reinterpret_cast<ULONG_PTR>(text);
    else if (!(nFlags & (MF_SEPARATOR | MF_BITMAP)) && text)
        item.text = text;
    return item;
}

HMENU BuildFromResource(const std::vector<MenuResourceItem>& items, bool popup) {
    HMENU h = NewMenu(popup);
    MenuData* d = Data(h);
    for (const auto& r : items) {
        MenuItemInfo item;
        item.flags = r.flags;
        item.text = r.text;
        if (r.flags & MF_POPUP)
            item.hSubMenu = BuildFromResource(r.children, true);
        else
            item.id = r.id;
        d->items.push_back(std::move(item));
    }
    return h;
}

PopupTracker& Tracker() {
    static PopupTracker t;
    return t;
}
CWnd* g_trackingWnd = nullptr;
CMenu* g_trackingMenu = nullptr;

}  // namespace

IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu::CMenu() = default;

CMenu::~CMenu() {
    // The menu outlives its object unless destroyed; the object only lets go.
    if (MenuData* d = Data(m_hMenu)) {
        if (d->permanent == this) d->permanent = nullptr;
    }
}

CMenu* CMenu::FromHandlePermanent(HMENU hMenu) {
    MenuData* d = Data(hMenu);
    return d ? d->permanent : nullptr;
}

CMenu* CMenu::FromHandle(HMENU hMenu) {
    MenuData* d = Data(hMenu);
    if (!d) return nullptr;
    if (d->permanent) return d->permanent;
    if (!d->temporary) {
        d->temporary = std::make_unique<CMenu>();
        d->temporary->m_hMenu = hMenu;
    }
    return d->temporary.get();
}

BOOL CMenu::Attach(HMENU hMenu) {
    MenuData* d = Data(hMenu);
    if (!d || m_hMenu) return FALSE;
    m_hMenu = hMenu;
    d->permanent = this;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU h = m_hMenu;
    if (MenuData* d = Data(h))
        if (d->permanent == this) d->permanent = nullptr;
    m_hMenu = nullptr;
    return h;
}

BOOL CMenu::CreateMenu() { return Attach(NewMenu(false)); }
BOOL CMenu::CreatePopupMenu() { return Attach(NewMenu(true)); }

BOOL CMenu::LoadMenu(UINT nIDResource) {
    const std::vector<MenuResourceItem>* res = FindMenuResource(nIDResource);
    if (!res || m_hMenu) return FALSE;
    return Attach(BuildFromResource(*res, false));
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    HMENU h = Detach();
    DestroyMenuHandle(h);
    return TRUE;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    MenuData* d = Data(m_hMenu);
    if (!d) return FALSE;
    d->items.push_back(MakeItem(nFlags, nIDNewItem, lpszNewItem));
    return TRUE;
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    MenuData* d = Data(m_hMenu);
    if (!d) return FALSE;
    if (nFlags & MF_BYPOSITION) {
        // Positions past the end (and -1) append.
        const size_t at = nPosition >= d->items.size() ? d->items.size() : nPosition;
        d->items.insert(d->items.begin() + static_cast<ptrdiff_t>(at), MakeItem(nFlags, nIDNewItem, lpszNewItem));
        return TRUE;
    }
    Found f = FindItem(m_hMenu, nPosition, nFlags);
    if (!f.menu) return FALSE;
    f.menu->items.insert(f.menu->items.begin() + static_cast<ptrdiff_t>(f.index),
                         MakeItem(nFlags, nIDNewItem, lpszNewItem));
    return TRUE;
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    Found f = FindItem(m_hMenu, nPosition, nFlags);
    if (!f.menu) return FALSE;
    MenuItemInfo& old = f.menu->items[f.index];
    MenuItemInfo item = MakeItem(nFlags, nIDNewItem, lpszNewItem);
    // A popup stays a popup when the item is only changed, not replaced by a command.
    if ((old.flags & MF_POPUP) && !(nFlags & MF_POPUP) && static_cast<UINT>(nIDNewItem) == 0xFFFFFFFFu) {
        item.flags |= MF_POPUP;
        item.hSubMenu = old.hSubMenu;
    } else if ((old.flags & MF_POPUP) && old.hSubMenu != item.hSubMenu) {
        DestroyMenuHandle(old.hSubMenu);
    }
    if ((item.flags & MF_OWNERDRAW) && !(nFlags & MF_OWNERDRAW)) item.itemData = old.itemData;
    old = std::move(item);
    return TRUE;
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) {
    Found f = FindItem(m_hMenu, nPosition, nFlags);
    if (!f.menu) return FALSE;
    f.menu->items.erase(f.menu->items.begin() + static_cast<ptrdiff_t>(f.index));
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) {
    Found f = FindItem(m_hMenu, nPosition, nFlags);
    if (!f.menu) return FALSE;
    MenuItemInfo item = f.menu->items[f.index];
    f.menu->items.erase(f.menu->items.begin() + static_cast<ptrdiff_t>(f.index));
    if (item.flags & MF_POPUP) DestroyMenuHandle(item.hSubMenu);
    return TRUE;
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
    Found f = FindItem(m_hMenu, nIDCheckItem, nCheck);
    if (!f.menu) return 0xFFFFFFFFu;
    MenuItemInfo& it = f.menu->items[f.index];
    const UINT old = it.flags & MF_CHECKED;
    it.flags = (it.flags & ~MF_CHECKED) | (nCheck & MF_CHECKED);
    return old;
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
    Found f = FindItem(m_hMenu, nIDEnableItem, nEnable);
    if (!f.menu) return 0xFFFFFFFFu;
    MenuItemInfo& it = f.menu->items[f.index];
    const UINT old = it.flags & (MF_GRAYED | MF_DISABLED);
    it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (nEnable & (MF_GRAYED | MF_DISABLED));
    return old;
}

BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags) {
    MenuData* d = Data(m_hMenu);
    if (!d) return FALSE;
    BOOL found = FALSE;
    auto mark = [&](MenuItemInfo& it, bool on) {
        it.flags = (it.flags & ~MF_CHECKED) | (on ? (MF_CHECKED | MFT_RADIOCHECK) : 0);
        if (on) found = TRUE;
    };
    if (nFlags & MF_BYPOSITION) {
        for (UINT i = nIDFirst; i <= nIDLast && i < d->items.size(); ++i) mark(d->items[i], i == nIDItem);
    } else {
        for (UINT id = nIDFirst; id <= nIDLast; ++id) {
            Found f = FindByCommand(d, id);
            if (f.menu) mark(f.menu->items[f.index], id == nIDItem);
            if (id == 0xFFFFFFFFu) break;
        }
    }
    return found;
}

BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos) {
    MenuData* d = Data(m_hMenu);
    if (!d) return FALSE;
    for (auto& it : d->items) it.flags &= ~MF_DEFAULT;
    if (uItem == 0xFFFFFFFFu) return TRUE;
    Found f = FindItem(m_hMenu, uItem, fByPos ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!f.menu) return FALSE;
    f.menu->items[f.index].flags |= MF_DEFAULT;
    return TRUE;
}

int CMenu::GetMenuItemCount() const {
    MenuData* d = Data(m_hMenu);
    return d ? static_cast<int>(d->items.size()) : -1;
}

UINT CMenu::GetMenuItemID(int nPos) const {
    MenuData* d = Data(m_hMenu);
    if (!d || nPos < 0 || static_cast<size_t>(nPos) >= d->items.size()) return 0xFFFFFFFFu;
    const MenuItemInfo& it = d->items[static_cast<size_t>(nPos)];
    if (it.flags & MF_POPUP) return 0xFFFFFFFFu;
    if (it.flags & MF_SEPARATOR) return 0;
    return it.id;
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const {
    Found f = FindItem(m_hMenu, nID, nFlags);
    if (!f.menu) return 0xFFFFFFFFu;
    const MenuItemInfo& it = f.menu->items[f.index];
    UINT state = it.flags & (kTypeBits | kStateBits);
    if (it.flags & MF_POPUP) {
        MenuData* sub = Data(it.hSubMenu);
        const UINT n = sub ? static_cast<UINT>(sub->items.size()) : 0;
        state = (state & 0xFF) | ((n & 0xFF) << 8);
    }
    return state;
}

const MenuItemInfo* CMenu::GetItem(UINT nItem, UINT nFlags) const {
    Found f = FindItem(m_hMenu, nItem, nFlags);
    return f.menu ? &f.menu->items[f.index] : nullptr;
}

BOOL CMenu::SetItemData(UINT nItem, ULONG_PTR data, UINT nFlags) {
    Found f = FindItem(m_hMenu, nItem, nFlags);
    if (!f.menu) return FALSE;
    f.menu->items[f.index].itemData = data;
    return TRUE;
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
    const MenuItemInfo* it = GetItem(nIDItem, nFlags);
    rString = (it && !(it->flags & (MF_OWNERDRAW | MF_SEPARATOR | MF_BITMAP))) ? it->text : CString();
    return rString.GetLength();
}

int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const {
    CString s;
    GetMenuString(nIDItem, s, nFlags);
    if (!lpString || nMaxCount <= 0) return s.GetLength();
    const size_t n = gbk::CutLength(std::string_view(s.GetString(), static_cast<size_t>(s.GetLength())),
                                    static_cast<size_t>(nMaxCount - 1));
    std::memcpy(lpString, s.GetString(), n);
    lpString[n] = '\0';
    return static_cast<int>(n);
}

CMenu* CMenu::GetSubMenu(int nPos) const {
    MenuData* d = Data(m_hMenu);
    if (!d || nPos < 0 || static_cast<size_t>(nPos) >= d->items.size()) return nullptr;
    const MenuItemInfo& it = d->items[static_cast<size_t>(nPos)];
    if (!(it.flags & MF_POPUP)) return nullptr;
    return FromHandle(it.hSubMenu);
}

void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}
void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}

// --- command update -----------------------------------------------------------

void CMenuCmdUI::Enable(BOOL bOn) {
    CCmdUI::Enable(bOn);
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
    if (auto* menu = static_cast<CMenu*>(m_pMenu))
        menu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
}

void CMenuCmdUI::SetCheck(int nCheck) {
    CCmdUI::SetCheck(nCheck);
    m_nCheck = nCheck;
    if (auto* menu = static_cast<CMenu*>(m_pMenu))
        menu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
}

void CMenuCmdUI::SetRadio(BOOL bOn) {
    SetCheck(bOn ? 1 : 0);
}

void CMenuCmdUI::SetText(LPCTSTR text) {
    CCmdUI::SetText(text);
    auto* menu = static_cast<CMenu*>(m_pMenu);
    if (!menu) return;
    const MenuItemInfo* it = menu->GetItem(m_nIndex, MF_BYPOSITION);
    if (!it || (it->flags & MF_OWNERDRAW)) return;
    menu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | (it->flags & kStateBits), it->id, text);
}

void UpdateMenuCommands(CMenu* pMenu, CCmdTarget* target, BOOL disableIfNoHandler) {
    if (!pMenu || !target) return;
    // In order, as the class library does it: a handler that inserts or
    // removes items leaves m_nIndex on the last item it dealt with and
    // m_nIndexMax at the new count, and the walk goes on after them.
    UINT count = static_cast<UINT>(pMenu->GetMenuItemCount());
    for (UINT i = 0; i < count; ++i) {
        const UINT id = pMenu->GetMenuItemID(static_cast<int>(i));
        if (id == 0xFFFFFFFFu) {
            UpdateMenuCommands(pMenu->GetSubMenu(static_cast<int>(i)), target, disableIfNoHandler);
            continue;
        }
        if (id == 0) continue;
        CMenuCmdUI ui;
        ui.m_nID = id;
        ui.m_nIndex = i;
        ui.m_nIndexMax = count;
        ui.m_pMenu = pMenu;
        const UINT state = pMenu->GetMenuState(i, MF_BYPOSITION);
        ui.m_bEnabled = (state & (MF_GRAYED | MF_DISABLED)) ? FALSE : TRUE;
        ui.m_nCheck = (state & MF_CHECKED) ? 1 : 0;
        ui.DoUpdate(target, disableIfNoHandler);
        const UINT now = static_cast<UINT>(pMenu->GetMenuItemCount());
        // Whatever the update step decided reaches the item, whichever way
        // it was recorded, while the item is still where it was.
        if (i < now && pMenu->GetMenuItemID(static_cast<int>(i)) == id) {
            pMenu->EnableMenuItem(i, MF_BYPOSITION | (ui.m_bEnabled ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
            pMenu->CheckMenuItem(i, MF_BYPOSITION | (ui.m_nCheck ? MF_CHECKED : MF_UNCHECKED));
        }
        i = ui.m_nIndex;
        count = ui.m_nIndexMax < now ? ui.m_nIndexMax : now;
    }
}

// --- tracking -------------------------------------------------------------------

namespace uidetail {
unsigned& TrackedMenuCount() {
    static unsigned count = 0;
    return count;
}
}  // namespace uidetail

CWnd* GetTrackingWindow() { return g_trackingWnd; }
CMenu* GetTrackingMenu() { return g_trackingMenu; }
void SetTrackingState(CWnd* pWnd, CMenu* pMenu) {
    g_trackingWnd = pWnd;
    g_trackingMenu = pMenu;
}

void SetPopupTracker(PopupTracker tracker) { Tracker() = std::move(tracker); }

namespace {

// The permanent menu object of an owner-drawn item: the item's own menu
// when it has one, else the menu being tracked.
CMenu* MenuObjectOf(CMenu* root, HMENU hMenu) {
    if (CMenu* own = CMenu::FromHandlePermanent(hMenu)) return own;
    return CMenu::FromHandlePermanent(root->m_hMenu);
}

// Measures an owner-drawn item through its menu object; a menu that leaves
// it unmeasured (a plain CMenu, or a class that does not draw its items)
// hands it to the owner window's WM_MEASUREITEM. True when the owner took
// it: the owner then draws it too.
bool MeasureOwnerItem(CMenu* root, HMENU hMenu, CWnd* owner, MEASUREITEMSTRUCT& mis) {
    if (CMenu* target = MenuObjectOf(root, hMenu)) {
        target->MeasureItem(&mis);
        if (mis.itemWidth != 0 || mis.itemHeight != 0) return false;
    }
    if (owner) owner->SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    return true;
}
void DrawOwnerItem(CMenu* root, HMENU hMenu, CWnd* owner, bool byOwner, DRAWITEMSTRUCT& dis) {
    if (!byOwner) {
        if (CMenu* target = MenuObjectOf(root, hMenu)) {
            target->DrawItem(&dis);
            return;
        }
    }
    if (owner) owner->SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
}

// The id an owner-drawn item reports: its command, or for an item that
// opens a sub-menu that menu's handle, as the system does.
UINT OwnerItemId(const MenuItemInfo& item) {
    if (item.flags & MF_POPUP) return static_cast<UINT>(reinterpret_cast<uintptr_t>(item.hSubMenu));
    return item.id;
}

// Room at the right of an owner-drawn item that opens a sub-menu.
constexpr int kSubMenuArrowWidth = 14;

// How an item of a menu shown in columns (below) learns whether it is the
// current one, and makes itself current.
struct CellHooks {
    std::function<bool()> isCurrent;
    std::function<void()> makeCurrent;
};

// A button release chooses an item only after a press inside the popup (as
// the menu's own items): the release of the right click that opened a menu
// under the cursor chooses nothing.
thread_local bool t_pressedInPopup = false;

// ---- the current item's prompt (WM_MENUSELECT) ----
//
// Each action carries what its owner is told when it becomes current: the
// item (command id, or position for a sub-menu), its flags, its menu and the
// owner window. Greyed items are told too: their prompt says why.
void TagAction(QObject* act, const MenuItemInfo& item, UINT pos, HMENU hMenu, CWnd* owner) {
    act->setProperty("corvelItem", static_cast<uint>((item.flags & MF_POPUP) ? pos : item.id));
    act->setProperty("corvelFlags", static_cast<uint>(item.flags & 0xFFFF));
    act->setProperty("corvelMenu", QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(hMenu)));
    act->setProperty("corvelOwner",
                     QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(owner ? owner->GetSafeHwnd() : nullptr)));
}

void SelectAction(QMenu* q, QObject* act) {
    if (!q || !act || !act->property("corvelItem").isValid()) return;
    const quintptr key = reinterpret_cast<quintptr>(act);
    if (q->property("corvelSelected").value<quintptr>() == key) return;
    q->setProperty("corvelSelected", QVariant::fromValue<quintptr>(key));
    HWND owner = reinterpret_cast<HWND>(act->property("corvelOwner").value<quintptr>());
    if (!owner || !::IsWindow(owner)) return;
    const WORD item = static_cast<WORD>(act->property("corvelItem").toUInt());
    const WORD flags = static_cast<WORD>(act->property("corvelFlags").toUInt() | MF_HILITE);
    ::SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(item, flags),
                  static_cast<LPARAM>(act->property("corvelMenu").value<quintptr>()));
}

// The menu's own current item follows mouse and keys but skips greyed
// items: the mouse over a plain item is watched here as well.
class MenuSelectFilter : public QObject {
public:
    explicit MenuSelectFilter(QMenu* menu) : QObject(menu), m_menu(menu) {
        QObject::connect(menu, &QMenu::hovered, this, [this](QAction* act) { SelectAction(m_menu, act); });
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_menu && event->type() == QEvent::MouseMove)
            SelectAction(m_menu, m_menu->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
        return false;
    }

private:
    QMenu* m_menu;
};

void WatchMenuSelect(QMenu* q) {
    if (q->property("corvelMenuSelect").toBool()) return;
    q->setProperty("corvelMenuSelect", true);
    q->installEventFilter(new MenuSelectFilter(q));
}

class OwnerDrawnItem : public QWidget {
public:
    OwnerDrawnItem(CMenu* root, HMENU hMenu, const MenuItemInfo& item, CWnd* owner, QWidgetAction* action,
                   CellHooks hooks = {})
        : m_root(root), m_hMenu(hMenu), m_item(item), m_owner(owner), m_action(action), m_hooks(std::move(hooks)) {
        MEASUREITEMSTRUCT mis{ODT_MENU, 0, OwnerItemId(item), 0, 0, item.itemData};
        m_byOwner = MeasureOwnerItem(root, hMenu, owner, mis);
        // As the system does, an item that opens a sub-menu gets room for
        // the arrow that the menu draws after the owner.
        const int arrow = (item.flags & MF_POPUP) ? kSubMenuArrowWidth : 0;
        m_size = QSize(std::max<int>(1, static_cast<int>(mis.itemWidth) + arrow),
                       std::max<int>(1, static_cast<int>(mis.itemHeight)));
        setMouseTracking(true);
        setAttribute(Qt::WA_Hover);
    }
    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent*) override {
        const QSize sz = size();
        CBitmap bmp;
        CDC mem;
        mem.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(sz.width(), sz.height(), 1, 32, nullptr);
        CBitmap* old = mem.SelectObject(&bmp);
        // The menu's own background under whatever the item leaves unpainted.
        mem.FillSolidRect(0, 0, sz.width(), sz.height(), GetSysColor(COLOR_MENU));
        UINT state = 0;
        // Selected is the menu's current item, whether the mouse or the
        // keyboard made it so; a disabled item cannot be current and shows
        // selected while the mouse is over it.
        if (IsCurrent() || (m_hover && !m_action->isEnabled())) state |= ODS_SELECTED;
        if (m_item.flags & (MF_GRAYED | MF_DISABLED)) state |= ODS_DISABLED | ODS_GRAYED;
        if (m_item.flags & MF_CHECKED) state |= ODS_CHECKED;
        if (m_item.flags & MF_DEFAULT) state |= ODS_DEFAULT;
        DRAWITEMSTRUCT dis{ODT_MENU, 0, OwnerItemId(m_item), ODA_DRAWENTIRE, state,
                           reinterpret_cast<HWND>(m_hMenu), mem.GetSafeHdc(),
                           RECT{0, 0, sz.width(), sz.height()}, m_item.itemData};
        DrawOwnerItem(m_root, m_hMenu, m_owner, m_byOwner, dis);
        const QImage img = uidetail::FromImageData(mem.GetImageData());
        mem.SelectObject(old);
        QPainter p(this);
        p.drawImage(0, 0, img);
        if ((m_item.flags & MF_POPUP) && !(m_item.flags & MF_SEPARATOR)) DrawSubMenuArrow(p, sz, state);
    }
    // The sub-menu arrow at the item's right, in the menu text colour (grey
    // when disabled).
    static void DrawSubMenuArrow(QPainter& p, const QSize& sz, UINT state) {
        const COLORREF c = GetSysColor((state & ODS_DISABLED) ? COLOR_GRAYTEXT : COLOR_MENUTEXT);
        const int cx = sz.width() - kSubMenuArrowWidth / 2 - 2, cy = sz.height() / 2;
        const QPointF points[3] = {QPointF(cx - 2, cy - 4), QPointF(cx + 2, cy), QPointF(cx - 2, cy + 4)};
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
        p.drawPolygon(points, 3);
    }
    void enterEvent(QEnterEvent*) override {
        m_hover = true;
        // A cell of a menu in columns carries its own item; a row its action's.
        SelectAction(MenuOf(), property("corvelItem").isValid() ? static_cast<QObject*>(this) : m_action);
        // The menu does not see mouse moves over item widgets: make the item
        // current (this also opens its sub-menu).
        if (m_hooks.makeCurrent) {
            // An item of a menu in columns becomes current when the mouse
            // moves over it (not when the popup opens under the mouse).
        } else if (auto* menu = MenuOf(); menu && m_action->isEnabled()) {
            menu->setActiveAction(m_action);
        }
        update();
    }
    void mouseMoveEvent(QMouseEvent*) override {
        if (m_hooks.makeCurrent && !(m_item.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR))) m_hooks.makeCurrent();
    }
    void leaveEvent(QEvent*) override { m_hover = false; update(); }
    QMenu* MenuOf() const {
        for (QWidget* up = parentWidget(); up; up = up->parentWidget())
            if (auto* menu = qobject_cast<QMenu*>(up)) return menu;
        return nullptr;
    }
    bool IsCurrent() const {
        if (m_hooks.isCurrent) return m_hooks.isCurrent();
        auto* menu = MenuOf();
        return menu && menu->activeAction() == m_action;
    }
    void mousePressEvent(QMouseEvent* e) override {
        t_pressedInPopup = true;
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (!t_pressedInPopup) return;
        if (!m_action->isEnabled() || (m_item.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR))) return;
        if (m_item.flags & MF_POPUP) {
            if (m_hooks.makeCurrent) m_hooks.makeCurrent();
            else if (auto* menu = MenuOf()) menu->setActiveAction(m_action);
            return;
        }
        m_action->trigger();
    }

private:
    CMenu* m_root;
    HMENU m_hMenu;
    MenuItemInfo m_item;
    CWnd* m_owner;
    QWidgetAction* m_action;
    CellHooks m_hooks;
    QSize m_size;
    bool m_hover = false;
    bool m_byOwner = false;  // the owner window measures and draws the item
};

void FillQMenu(QMenu* q, CMenu* root, HMENU hMenu, CWnd* owner, UINT* chosen, bool notify);

// The character a key press types into a menu: its text, else the letter or
// digit of the key (keys made by the tests carry no text); 0 for none.
char MenuCharacter(const QKeyEvent& key) {
    if (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return 0;
    const QString text = key.text();
    if (text.size() == 1 && text[0].unicode() >= 0x21 && text[0].unicode() < 0x7F)
        return static_cast<char>(text[0].unicode());
    if (!text.isEmpty()) return 0;
    if (key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z) return static_cast<char>('a' + (key.key() - Qt::Key_A));
    if (key.key() >= Qt::Key_0 && key.key() <= Qt::Key_9) return static_cast<char>('0' + (key.key() - Qt::Key_0));
    return 0;
}

// A character that no item's own mnemonic takes is offered to the menu's
// owner as WM_MENUCHAR (wParam: the character and MF_POPUP; lParam: the
// menu). The answer's high word says what to do with the item at the low
// word's position: 2 choose it, 3 make it current, 1 close the menu, 0
// let the menu beep as it would.
class MenuCharFilter : public QObject {
public:
    MenuCharFilter(QMenu* menu, HMENU hMenu, CWnd* owner) : QObject(menu), m_menu(menu), m_hMenu(hMenu), m_owner(owner) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_menu || event->type() != QEvent::KeyPress) return false;
        const char ch = MenuCharacter(*static_cast<QKeyEvent*>(event));
        if (!ch || TakenByMnemonic(ch) || !m_owner || !m_owner->GetSafeHwnd()) return false;
        const LRESULT answer = m_owner->SendMessage(WM_MENUCHAR, MAKEWPARAM(static_cast<BYTE>(ch), MF_POPUP),
                                                    reinterpret_cast<LPARAM>(m_hMenu));
        const int position = LOWORD(answer);
        const QList<QAction*> actions = m_menu->actions();
        QAction* item = position < actions.size() ? actions[position] : nullptr;
        switch (HIWORD(answer)) {
            case kClose: m_menu->close(); return true;
            case kExecute:
            case kSelect: {
                if (!item || item->isSeparator() || !item->isEnabled()) return HIWORD(answer) == kExecute;
                m_menu->setActiveAction(item);
                // Choosing goes the way Return does, which closes the menus.
                if (HIWORD(answer) == kExecute && !item->menu()) {
                    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QApplication::sendEvent(m_menu, &enter);
                }
                return true;
            }
            default: return false;
        }
    }

private:
    enum { kClose = 1, kExecute = 2, kSelect = 3 };
    // Whether a text item of the menu has "&" before ch (any case).
    bool TakenByMnemonic(char ch) const {
        const QChar typed = QChar(ch).toUpper();
        for (QAction* action : m_menu->actions()) {
            if (!action->isEnabled()) continue;
            const QString text = action->text();
            for (qsizetype i = 0; i + 1 < text.size(); ++i) {
                if (text[i] != QLatin1Char('&')) continue;
                if (text[i + 1] == QLatin1Char('&')) {
                    ++i;
                    continue;
                }
                if (text[i + 1].toUpper() == typed) return true;
            }
        }
        return false;
    }
    QMenu* m_menu;
    HMENU m_hMenu;
    CWnd* m_owner;
};

void WatchMenuChars(QMenu* q, HMENU hMenu, CWnd* owner) {
    if (q->property("corvelMenuChars").toBool()) return;
    q->setProperty("corvelMenuChars", true);
    q->installEventFilter(new MenuCharFilter(q, hMenu, owner));
}

// A popup's items are built when it is about to open, after its owner has
// had WM_INITMENUPOPUP for it (wParam the popup, lParam its position), so
// the owner can change them first, as for the top-level popup.
void FillSubMenuOnShow(QMenu* sub, CMenu* root, HMENU hSub, UINT pos, CWnd* owner, UINT* chosen, bool notify) {
    QObject::connect(sub, &QMenu::aboutToShow, sub, [=] {
        if (notify && owner && owner->GetSafeHwnd())
            owner->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hSub), MAKELPARAM(static_cast<WORD>(pos), FALSE));
        sub->clear();
        FillQMenu(sub, root, hSub, owner, chosen, notify);
    });
}

// ---- menus in columns ----
//
// An item with MF_MENUBREAK or MF_MENUBARBREAK starts a new column at the
// top of the menu (MF_MENUBARBREAK with a line between the columns), as the
// system lays such menus out. The popup holds one widget action per row;
// each row's cells line up with the columns. The menu's current item is a
// row (the menu's active action) and a column (kept here): the row action
// carries the sub-menu of the current column's item, so the menu opens
// sub-menus, takes Return and closes itself as for any item. Up and Down
// move within the column, Left and Right between the columns.

bool StartsColumn(const MenuItemInfo& item) { return (item.flags & (MF_MENUBREAK | MF_MENUBARBREAK)) != 0; }

bool HasColumnBreaks(const std::vector<MenuItemInfo>& items) {
    for (size_t i = 1; i < items.size(); ++i)
        if (StartsColumn(items[i])) return true;
    return false;
}

bool Choosable(const MenuItemInfo& item) { return !(item.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)); }

constexpr int kCellCheckWidth = 22;   // room for the check mark at the left
constexpr int kCellRightWidth = 22;   // room for the sub-menu arrow at the right
constexpr int kCellAcceleratorGap = 24;
constexpr int kCellSeparatorHeight = 7;
constexpr int kColumnBarWidth = 3;

struct ColumnMenu;

// A plain item of a menu in columns: its text (the part after a tab
// right-aligned), check mark and sub-menu arrow in the menu's colours.
class ColumnCell : public QWidget {
public:
    ColumnCell(const MenuItemInfo& item, const QFont& font, CellHooks hooks) : m_item(item), m_hooks(std::move(hooks)) {
        setFont(font);
        setMouseTracking(true);
        setAttribute(Qt::WA_Hover);
    }
    QSize sizeHint() const override {
        if (m_item.flags & MF_SEPARATOR) return QSize(kCellCheckWidth + kCellRightWidth, kCellSeparatorHeight);
        const QFontMetrics metrics(font());
        const auto [label, accelerator] = Parts();
        int width = kCellCheckWidth + metrics.horizontalAdvance(label) + kCellRightWidth;
        if (!accelerator.isEmpty()) width += kCellAcceleratorGap + metrics.horizontalAdvance(accelerator);
        return QSize(width, std::max(metrics.height() + 8, 22));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const bool current = m_hooks.isCurrent && m_hooks.isCurrent();
        auto qc = [](int sys) {
            const COLORREF c = GetSysColor(sys);
            return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
        };
        p.fillRect(rect(), qc(current ? COLOR_HIGHLIGHT : COLOR_MENU));
        if (m_item.flags & MF_SEPARATOR) {
            const int y = height() / 2;
            p.setPen(qc(COLOR_GRAYTEXT));
            p.drawLine(2, y, width() - 3, y);
            p.setPen(qc(COLOR_WINDOW));
            p.drawLine(2, y + 1, width() - 3, y + 1);
            return;
        }
        const bool disabled = (m_item.flags & (MF_GRAYED | MF_DISABLED)) != 0;
        const QColor text = qc(disabled ? COLOR_GRAYTEXT : current ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
        p.setPen(text);
        const auto [label, accelerator] = Parts();
        const QRect area = rect().adjusted(kCellCheckWidth, 0, -kCellRightWidth, 0);
        p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, label);
        if (!accelerator.isEmpty()) p.drawText(area, Qt::AlignRight | Qt::AlignVCenter, accelerator);
        p.setRenderHint(QPainter::Antialiasing, true);
        if (m_item.flags & MF_CHECKED) {
            const int cx = kCellCheckWidth / 2, cy = height() / 2;
            p.setPen(QPen(text, 1.6));
            p.drawPolyline(QPolygonF({QPointF(cx - 4, cy), QPointF(cx - 1, cy + 3), QPointF(cx + 4, cy - 3)}));
        }
        if (m_item.flags & MF_POPUP) {
            const int cx = width() - kCellRightWidth / 2, cy = height() / 2;
            const QPointF points[3] = {QPointF(cx - 2, cy - 4), QPointF(cx + 2, cy), QPointF(cx - 2, cy + 4)};
            p.setPen(Qt::NoPen);
            p.setBrush(text);
            p.drawPolygon(points, 3);
        }
    }
    // Current when the mouse moves over it, not when the popup opens under
    // the mouse.
    void mouseMoveEvent(QMouseEvent*) override {
        if (Choosable(m_item) && m_hooks.makeCurrent) m_hooks.makeCurrent();
    }
    void enterEvent(QEnterEvent*) override {
        for (QWidget* up = parentWidget(); up; up = up->parentWidget())
            if (auto* menu = qobject_cast<QMenu*>(up)) return SelectAction(menu, this);
    }
    void mousePressEvent(QMouseEvent* e) override {
        t_pressedInPopup = true;
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (!t_pressedInPopup || !Choosable(m_item)) return;
        if (m_hooks.makeCurrent) m_hooks.makeCurrent();
        if (!(m_item.flags & MF_POPUP) && m_choose) m_choose();
    }

public:
    std::function<void()> m_choose;

private:
    // The label (with its "&" mnemonic) and the text after a tab.
    std::pair<QString, QString> Parts() const {
        const QString whole = uidetail::ToQt(m_item.text.GetString());
        const qsizetype tab = whole.indexOf(QLatin1Char('\t'));
        if (tab < 0) return {whole, QString()};
        return {whole.left(tab), whole.mid(tab + 1)};
    }
    MenuItemInfo m_item;
    CellHooks m_hooks;
};

// A thin line between two columns (MF_MENUBARBREAK).
class ColumnBar : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const COLORREF back = GetSysColor(COLOR_MENU), dark = GetSysColor(COLOR_GRAYTEXT);
        p.fillRect(rect(), QColor(GetRValue(back), GetGValue(back), GetBValue(back)));
        p.setPen(QColor(GetRValue(dark), GetGValue(dark), GetBValue(dark)));
        p.drawLine(width() / 2, 0, width() / 2, height());
    }
};

// The popup's columns: the items' positions per column, the row actions
// and the current column.
struct ColumnMenu : QObject {
    QMenu* menu = nullptr;
    std::vector<MenuItemInfo> items;
    std::vector<std::vector<int>> columns;       // item positions, top to bottom
    std::vector<QWidgetAction*> rows;
    std::map<int, QMenu*> subMenus;               // item position -> its sub-menu
    std::vector<std::vector<QWidget*>> cells;     // [row][column], null where a column is short
    int column = 0;
    UINT* chosen = nullptr;

    explicit ColumnMenu(QMenu* owner) : QObject(owner), menu(owner) {}

    int ItemAt(int row, int col) const {
        if (col < 0 || col >= static_cast<int>(columns.size())) return -1;
        const auto& c = columns[static_cast<size_t>(col)];
        return row >= 0 && row < static_cast<int>(c.size()) ? c[static_cast<size_t>(row)] : -1;
    }
    int RowOf(QAction* action) const {
        for (size_t r = 0; r < rows.size(); ++r)
            if (rows[r] == action) return static_cast<int>(r);
        return -1;
    }
    bool ChoosableAt(int row, int col) const {
        const int at = ItemAt(row, col);
        return at >= 0 && Choosable(items[static_cast<size_t>(at)]);
    }
    // Each row action carries the sub-menu of its item in the current column.
    void SetColumn(int col) {
        column = col;
        for (size_t r = 0; r < rows.size(); ++r) {
            const int at = ItemAt(static_cast<int>(r), col);
            const auto found = subMenus.find(at);
            QMenu* sub = found != subMenus.end() && Choosable(items[static_cast<size_t>(at)]) ? found->second : nullptr;
            if (rows[r]->menu() != sub) rows[r]->setMenu(sub);
        }
    }
    void Repaint() {
        for (auto& row : cells)
            for (QWidget* cell : row)
                if (cell) cell->update();
    }
    // The cell becomes the menu's current item; under the mouse its
    // sub-menu opens, from the keyboard Right or Return opens it.
    void MakeCurrent(int row, int col, bool openSubMenu) {
        if (!ChoosableAt(row, col)) return;
        QWidgetAction* target = rows[static_cast<size_t>(row)];
        const bool moved = col != column || menu->activeAction() != target;
        if (col != column) {
            // Another column's sub-menu: the row is made current anew.
            if (QMenu* open = menu->activeAction() ? menu->activeAction()->menu() : nullptr) open->hide();
            menu->setActiveAction(nullptr);
        }
        column = col;
        if (moved) {
            // The menu opens the current item's sub-menu as it makes it current.
            if (!openSubMenu) target->setMenu(static_cast<QMenu*>(nullptr));
            else SetColumn(col);
            menu->setActiveAction(target);
        }
        SetColumn(col);
        Repaint();
    }
    bool IsCurrent(int row, int col) const {
        return col == column && menu->activeAction() == rows[static_cast<size_t>(row)];
    }
    // Up and Down within the column, Left and Right between columns; the
    // menu's own keys for the rest.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != menu || event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        int row = RowOf(menu->activeAction());
        const int count = static_cast<int>(columns.size());
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            const int height = static_cast<int>(columns[static_cast<size_t>(column)].size());
            const int step = key == Qt::Key_Down ? 1 : -1;
            int at = row < 0 ? (step > 0 ? -1 : height) : row;
            for (int i = 0; i < height; ++i) {
                at = (at + step + height) % height;
                if (ChoosableAt(at, column)) {
                    MakeCurrent(at, column, false);
                    break;
                }
            }
            return true;
        }
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            if (count < 2) return false;
            // Right on an item with a sub-menu opens it, as the menu does.
            if (key == Qt::Key_Right && row >= 0 && subMenus.count(ItemAt(row, column))) return false;
            const int col = (column + (key == Qt::Key_Right ? 1 : count - 1)) % count;
            const int height = static_cast<int>(columns[static_cast<size_t>(col)].size());
            for (int at = std::min(std::max(row, 0), height - 1); at >= 0; --at)
                if (ChoosableAt(at, col)) {
                    MakeCurrent(at, col, false);
                    return true;
                }
            for (int at = 0; at < height; ++at)
                if (ChoosableAt(at, col)) {
                    MakeCurrent(at, col, false);
                    return true;
                }
            return true;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && row >= 0 && !ChoosableAt(row, column)) return true;
        return false;
    }
};

void FillColumns(QMenu* q, CMenu* root, HMENU hMenu, CWnd* owner, UINT* chosen, bool notify,
                 const std::vector<MenuItemInfo>& items) {
    auto* layout = new ColumnMenu(q);
    layout->items = items;
    layout->chosen = chosen;
    std::vector<bool> barBefore;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i == 0 || StartsColumn(items[i])) {
            layout->columns.emplace_back();
            barBefore.push_back(i > 0 && (items[i].flags & MF_MENUBARBREAK));
        }
        layout->columns.back().push_back(static_cast<int>(i));
    }
    size_t rowCount = 0;
    for (const auto& c : layout->columns) rowCount = std::max(rowCount, c.size());
    const size_t columnCount = layout->columns.size();
    layout->cells.assign(rowCount, std::vector<QWidget*>(columnCount, nullptr));
    for (size_t r = 0; r < rowCount; ++r) {
        auto* action = new QWidgetAction(q);
        layout->rows.push_back(action);
        bool enabled = false;
        for (size_t c = 0; c < columnCount; ++c) {
            const int at = layout->ItemAt(static_cast<int>(r), static_cast<int>(c));
            if (at >= 0 && Choosable(items[static_cast<size_t>(at)])) enabled = true;
        }
        action->setEnabled(enabled);
        // The row chosen: the item of the current column.
        QObject::connect(action, &QAction::triggered, q, [layout, r] {
            const int at = layout->ItemAt(static_cast<int>(r), layout->column);
            if (at >= 0 && Choosable(layout->items[static_cast<size_t>(at)]) &&
                !(layout->items[static_cast<size_t>(at)].flags & MF_POPUP))
                *layout->chosen = layout->items[static_cast<size_t>(at)].id;
        });
    }
    // The cells, measured first: a column is as wide as its widest item, a
    // row as high as its highest.
    std::vector<int> widths(columnCount, 0), heights(rowCount, 0);
    for (size_t r = 0; r < rowCount; ++r)
        for (size_t c = 0; c < columnCount; ++c) {
            const int at = layout->ItemAt(static_cast<int>(r), static_cast<int>(c));
            if (at < 0) continue;
            const MenuItemInfo& item = items[static_cast<size_t>(at)];
            const int row = static_cast<int>(r), col = static_cast<int>(c);
            CellHooks hooks{[layout, row, col] { return layout->IsCurrent(row, col); },
                            [layout, row, col] { layout->MakeCurrent(row, col, true); }};
            QWidget* cell = nullptr;
            if (item.flags & MF_OWNERDRAW) {
                cell = new OwnerDrawnItem(root, hMenu, item, owner, layout->rows[r], hooks);
            } else {
                auto* plain = new ColumnCell(item, q->font(), hooks);
                QWidgetAction* action = layout->rows[r];
                plain->m_choose = [action] { action->trigger(); };
                cell = plain;
            }
            if (item.flags & MF_POPUP) {
                auto* sub = new QMenu(q);
                sub->setEnabled(Choosable(item));
                FillSubMenuOnShow(sub, root, item.hSubMenu, static_cast<UINT>(at), owner, chosen, notify);
                layout->subMenus[at] = sub;
            }
            if (!(item.flags & MF_SEPARATOR)) TagAction(cell, item, static_cast<UINT>(at), hMenu, owner);
            layout->cells[r][c] = cell;
            const QSize size = cell->sizeHint();
            widths[c] = std::max(widths[c], size.width());
            heights[r] = std::max(heights[r], size.height());
        }
    for (size_t r = 0; r < rowCount; ++r) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(0);
        for (size_t c = 0; c < columnCount; ++c) {
            if (barBefore[c]) {
                auto* bar = new ColumnBar;
                bar->setFixedSize(kColumnBarWidth, heights[r]);
                line->addWidget(bar);
            }
            QWidget* cell = layout->cells[r][c];
            if (!cell) cell = new QWidget;  // a short column leaves the row's place empty
            cell->setFixedSize(widths[c], heights[r]);
            line->addWidget(cell);
        }
        layout->rows[r]->setDefaultWidget(row);
        q->addAction(layout->rows[r]);
    }
    layout->SetColumn(0);
    QObject::connect(q, &QMenu::hovered, layout, [layout] { layout->Repaint(); });
    q->installEventFilter(layout);
}

void FillQMenu(QMenu* q, CMenu* root, HMENU hMenu, CWnd* owner, UINT* chosen, bool notify) {
    MenuData* d = Data(hMenu);
    if (!d) return;
    // A copy: an owner's WM_INITMENUPOPUP may change the items while a
    // popup of this menu opens.
    if (HasColumnBreaks(d->items)) {
        FillColumns(q, root, hMenu, owner, chosen, notify, std::vector<MenuItemInfo>(d->items));
        return;
    }
    WatchMenuChars(q, hMenu, owner);
    WatchMenuSelect(q);
    UINT pos = 0;
    // A copy: an owner's WM_INITMENUPOPUP may change the items while a
    // popup of this menu opens.
    const std::vector<MenuItemInfo> items = d->items;
    for (const MenuItemInfo& item : items) {
        const UINT itemPos = pos++;
        const bool disabled = (item.flags & (MF_GRAYED | MF_DISABLED)) != 0;
        if (item.flags & MF_OWNERDRAW) {
            auto* act = new QWidgetAction(q);
            auto* widget = new OwnerDrawnItem(root, hMenu, item, owner, act);
            act->setDefaultWidget(widget);
            // Repaint when the current item changes (mouse or keys).
            QObject::connect(q, &QMenu::hovered, widget, [widget] { widget->update(); });
            act->setEnabled(!disabled && !(item.flags & MF_SEPARATOR));
            if (!(item.flags & MF_SEPARATOR)) TagAction(act, item, itemPos, hMenu, owner);
            if (item.flags & MF_POPUP) {
                auto* sub = new QMenu(q);
                FillSubMenuOnShow(sub, root, item.hSubMenu, itemPos, owner, chosen, notify);
                act->setMenu(sub);
            } else {
                const UINT id = item.id;
                QObject::connect(act, &QAction::triggered, q, [chosen, id] { *chosen = id; });
            }
            q->addAction(act);
            continue;
        }
        if (item.flags & MF_SEPARATOR) {
            q->addSeparator();
            continue;
        }
        if (item.flags & MF_POPUP) {
            QMenu* sub = q->addMenu(uidetail::ToQt(item.text.GetString()));
            sub->setEnabled(!disabled);
            TagAction(sub->menuAction(), item, itemPos, hMenu, owner);
            FillSubMenuOnShow(sub, root, item.hSubMenu, itemPos, owner, chosen, notify);
            continue;
        }
        QAction* act = q->addAction(uidetail::ToQt(item.text.GetString()));
        act->setEnabled(!disabled);
        TagAction(act, item, itemPos, hMenu, owner);
        if (item.flags & MF_CHECKED) {
            act->setCheckable(true);
            act->setChecked(true);
        }
        const UINT id = item.id;
        QObject::connect(act, &QAction::triggered, q, [chosen, id] { *chosen = id; });
    }
}

// Off-screen nobody can reach a popup: it would wait for ever, so it is
// dismissed at once unless test keys are waiting for it.
thread_local bool t_firstItemCurrent = false;

bool PopupUnreachable() {
    return QGuiApplication::platformName() == QLatin1String("offscreen") && !MenuKeysScheduled();
}

UINT TrackWithQt(const PopupRequest& req) {
    UINT chosen = 0;
    if (PopupUnreachable()) return chosen;
    QMenu q;
    t_pressedInPopup = false;
    FillQMenu(&q, req.menu, req.menu->m_hMenu, req.owner, &chosen, !(req.flags & TPM_NONOTIFY));
    if (req.firstItemCurrent) {
        // Once shown: the menu's own Down makes its first choosable item
        // current (skipping separators and disabled items).
        QTimer::singleShot(0, &q, [&q] {
            if (q.activeAction()) return;
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QApplication::sendEvent(&q, &down);
        });
    }
    const uidetail::ModalWaitWatch watch([] { return std::string("pop-up menu"); });
    q.exec(QPoint(req.pt.x, req.pt.y));
    // Keys released while the popup had the keyboard never reached the
    // windows (Alt of Alt+F above all): the modifiers are as they are now.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    uidetail::SetKeyDown(VK_MENU, held & Qt::AltModifier);
    uidetail::SetKeyDown(VK_CONTROL, held & Qt::ControlModifier);
    uidetail::SetKeyDown(VK_SHIFT, held & Qt::ShiftModifier);
    return chosen;
}

}  // namespace

void EndMenu() {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

ImageData RenderPopupMenuToImage(CMenu* pMenu, CWnd* pOwner, int nActivePos) {
    if (!pMenu || !Data(pMenu->m_hMenu) || !AfxEnsureUiRuntime()) return {};
    UINT chosen = 0;
    QMenu q;
    FillQMenu(&q, pMenu, pMenu->m_hMenu, pOwner, &chosen, false);
    q.ensurePolished();
    q.adjustSize();
    const QList<QAction*> actions = q.actions();
    if (nActivePos >= 0 && nActivePos < actions.size()) q.setActiveAction(actions[nActivePos]);
    return uidetail::ToImageData(q.grab().toImage());
}

void SelectFirstItemOfNextPopup(bool select) { t_firstItemCurrent = select; }

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT) {
    if (!Data(m_hMenu)) return FALSE;
    // Declared first, so that what it frees at the end (this object may be
    // among it) goes after every use of it here.
    const OpenPopup open;
    CWnd* const oldWnd = g_trackingWnd;
    CMenu* const oldMenu = g_trackingMenu;
    SetTrackingState(pWnd, this);
    ++uidetail::TrackedMenuCount();
    if (pWnd && !(nFlags & TPM_NONOTIFY))
        pWnd->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m_hMenu), 0);
    PopupRequest req{this, nFlags, POINT{x, y}, pWnd, std::exchange(t_firstItemCurrent, false)};
    UINT chosen = 0;
    if (Tracker())
        chosen = Tracker()(req);
    else if (AfxEnsureUiRuntime())
        chosen = TrackWithQt(req);
    SetTrackingState(oldWnd, oldMenu);
    // The menu closed: the owner's prompt goes back to its idle text.
    if (pWnd && pWnd->GetSafeHwnd()) pWnd->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    if (nFlags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    if (chosen && pWnd && pWnd->GetSafeHwnd()) ::PostMessage(pWnd->GetSafeHwnd(), WM_COMMAND, chosen, 0);
    return chosen ? TRUE : FALSE;
}

std::vector<ShownMenuItem> ShownMenuItems() {
    std::vector<ShownMenuItem> items;
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !menu->isVisible()) return items;
    auto add = [&](const QObject* tagged, const QPoint& centre, const QString& text) {
        ShownMenuItem item;
        item.id = tagged->property("corvelItem").toUInt();
        item.flags = tagged->property("corvelFlags").toUInt();
        item.text = uidetail::FromQt(text);
        item.center = POINT{centre.x(), centre.y()};
        items.push_back(item);
    };
    for (QAction* act : menu->actions()) {
        if (!act->property("corvelItem").isValid() || !act->isVisible()) continue;
        const QRect r = menu->actionGeometry(act);
        if (!r.isEmpty()) add(act, menu->mapToGlobal(r.center()), act->text());
    }
    // The cells of a menu in columns, column by column as the menu holds them.
    std::vector<QWidget*> cells;
    for (QWidget* cell : menu->findChildren<QWidget*>())
        if (cell->property("corvelItem").isValid() && cell->isVisible()) cells.push_back(cell);
    std::stable_sort(cells.begin(), cells.end(), [menu](QWidget* a, QWidget* b) {
        const QPoint pa = a->mapTo(menu, QPoint()), pb = b->mapTo(menu, QPoint());
        return pa.x() != pb.x() ? pa.x() < pb.x() : pa.y() < pb.y();
    });
    for (QWidget* cell : cells) add(cell, cell->mapToGlobal(cell->rect().center()), QString());
    return items;
}
