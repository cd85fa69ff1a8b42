/*
 * Replaces the drawing of pop-up menus with an owner-drawn look. On WM_INITMENUPOPUP,
 * MenuXP_UpdateMenus saves the items' texts in shared maps, makes the items owner-drawn and packs
 * the menu's measurements into their item data. MenuXP_OnMeasureItem later unpacks that data, and
 * MenuXP_OnDrawItem finds an item again by its reported id and paints it with the saved text, so
 * conversion has to come before both. MenuXP_OnMenuChar searches the same texts for mnemonics.
 * CollectMenuItems stands apart and copies menus together with their sub-menus.
 */
#include "bars/MenuXP.h"

#include <algorithm>
#include <map>
#include <set>

#include "controls/DrawingHelpers.h"
#include "controls/NuvMenu.h"
#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr UINT kSysMenuFlag = 0x2000;
// In a WM_MENUCHAR answer, 2 in the high word tells Windows to run the item whose position is in
// the low word.
constexpr UINT kExecute = 0x20000;
constexpr int kIconColumn = 22;
constexpr int kLabelLeft = 30;
// Item data: height in bits 0-7, the widest label in 16-31, the widest
// shortcut's low byte in 8-15 and its high byte in 32-39 (item data is
// pointer-sized), so a shortcut column wider than 255 pixels keeps its width.
static_assert(sizeof(ULONG_PTR) >= 8, "the shortcut's high byte needs 64-bit item data");
// Height 21, shortcut 300 (0x12C) and label 120 (0x78) pack to 0x100782C15: 0x15 at the bottom,
// then 0x2C, then 0x0078, with the 1 of the shortcut's high byte in bit 32. ShortcutWidthOf joins
// 0x2C and 0x01 back to 300.
ULONG_PTR PackItemData(int height, int shortcut, int label) {
    const auto wide = static_cast<ULONG_PTR>(shortcut & 0xFFFF);
    return static_cast<ULONG_PTR>(height & 0xFF) | ((wide & 0xFF) << 8) | (static_cast<ULONG_PTR>(label & 0xFFFF) << 16) |
           ((wide >> 8) << 32);
}
UINT ShortcutWidthOf(ULONG_PTR data) {
    return static_cast<UINT>(((data >> 8) & 0xFF) | (((data >> 32) & 0xFF) << 8));
}
constexpr int kShortcutRight = 12;
// The space between the widest label and the shortcut column.
constexpr int kShortcutGap = 24;

// Shared by all windows and menus. Command texts are keyed by id alone, so when two menus use one
// id, the text converted last serves both.
struct Maps {
    std::set<HWND> enabled;
    std::map<UINT, CString> commandTexts;
    std::map<HMENU, CString> subMenuTexts;
};
Maps& M() {
    static Maps maps;
    return maps;
}

// An owner-drawn item that opens a sub-menu is reported by its menu handle in a 32-bit field; the
// same cut to 32 bits here lets the two compare equal.
UINT ReportedId(const MenuItemInfo& item) {
    if (item.flags & MF_POPUP) return static_cast<UINT>(reinterpret_cast<uintptr_t>(item.hSubMenu));
    return item.id;
}

const CString* StoredText(const MenuItemInfo& item) {
    if (item.flags & MF_POPUP) {
        auto it = M().subMenuTexts.find(item.hSubMenu);
        return it == M().subMenuTexts.end() ? nullptr : &it->second;
    }
    auto it = M().commandTexts.find(item.id);
    return it == M().commandTexts.end() ? nullptr : &it->second;
}

void Describe(const MenuItemInfo& item, MenuXPItemInfo* info) {
    info->state = item.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT);
    info->type = item.flags & ~(MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT);
    info->id = item.id;
    info->subMenu = item.hSubMenu;
    info->data = item.itemData;
    info->label.Empty();
    info->shortcut.Empty();
    if (info->IsSeparator()) return;
    CString text = (item.flags & MF_OWNERDRAW) ? CString() : item.text;
    // A stored text wins over the item's own string. An owner-drawn item has no usable string, so
    // without a stored text its label stays empty.
    if (const CString* stored = StoredText(item)) text = *stored;
    const int tab = text.Find('\t');
    // "&Open", a tab and "Ctrl+O" split into the label "&Open" and the shortcut "Ctrl+O"; without
    // a tab the whole text is the label.
    info->label = tab < 0 ? text : text.Left(tab);
    if (tab >= 0) info->shortcut = text.Mid(tab + 1);
}

// The label without its first "&", as drawn.
CString Visible(const CString& label) {
    CString text = label;
    const int amp = text.Find('&');
    if (amp >= 0) text.Delete(amp, 1);
    return text;
}

struct Metrics {
    int itemHeight = 20;
    int separatorHeight = 8;
};

CFont* MenuFont() { return static_cast<CFont*>(GetStockObject(DEFAULT_GUI_FONT)); }

// The menu font with the weight of a default (700) or other item (400).
void SelectWeight(CDC& dc, CFont& font, bool bold) {
    LOGFONT lf{};
    if (CFont* base = MenuFont()) base->GetLogFont(&lf);
    lf.lfWeight = bold ? 700 : 400;
    // The caller owns font and must select another one into dc before font is destroyed; TextWidth
    // and DrawItem put the old font back for that reason.
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
}

Metrics Measure(CDC& dc) {
    CFont* old = dc.SelectObject(MenuFont());
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    if (old) dc.SelectObject(old);
    Metrics m;
    // A font 12 pixels high gives max(14, 16) + 4 = 20 for an item and 12 / 2 + 2 = 8 for a
    // separator; one 16 pixels high gives 22 and 10.
    m.itemHeight = std::max(static_cast<int>(tm.tmHeight) + 2, 16) + 4;
    m.separatorHeight = static_cast<int>(tm.tmHeight) / 2 + 2;
    return m;
}

int TextWidth(CDC& dc, const CString& text, bool bold) {
    // Zero for an empty text lets a menu without shortcuts end up with a shortcut column of 0, for
    // which MenuXP_OnMeasureItem adds no gap.
    if (text.IsEmpty()) return 0;
    CFont font;
    CFont* old = dc.GetCurrentFont();
    SelectWeight(dc, font, bold);
    const int width = dc.GetTextExtent(text).cx;
    dc.SelectObject(old);
    return width;
}

void Box(CDC& dc, const CRect& rect, COLORREF pen, COLORREF fill) {
    dc.FillSolidRect(&rect, pen);
    CRect inner = rect;
    inner.DeflateRect(1, 1);
    dc.FillSolidRect(&inner, fill);
}

void DrawCheck(CDC& dc, const CRect& item, const MenuXPItemInfo& info, COLORREF text) {
    const bool disabled = info.IsDisabled();
    const int cx = (item.left + 5 + item.left + 20) / 2, cy = (item.top + item.bottom) / 2;
    if (info.IsRadio()) {
        const COLORREF dot = disabled ? AdjustColorHLS(GetSysColor(COLOR_BTNFACE), -27, 0) : GetSysColor(COLOR_MENUTEXT);
        CBrush brush(dot);
        CPen pen(PS_SOLID, 1, dot);
        CBrush* oldBrush = dc.SelectObject(&brush);
        CPen* oldPen = dc.SelectObject(&pen);
        dc.Ellipse(cx - 4, cy - 3, cx + 3, cy + 4);
        dc.SelectObject(oldBrush);
        dc.SelectObject(oldPen);
        return;
    }
    // A tick drawn in the text colour.
    CPen pen(PS_SOLID, 2, text);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(cx - 4, cy);
    dc.LineTo(cx - 1, cy + 3);
    dc.LineTo(cx + 4, cy - 3);
    dc.SelectObject(old);
}

// Paints in layers: background, label, shortcut, then the check box. An item without a label stops
// after the background, so it shows no check box either.
void DrawItem(CDC& dc, const CRect& rect, const MenuXPItemInfo& info, UINT state) {
    const bool selected = (state & ODS_SELECTED) || ((state & ODS_HOTLIGHT) && !(state & ODS_INACTIVE));
    const bool disabled = info.IsDisabled();
    if (selected) {
        Box(dc, rect, GetSysColor(COLOR_HIGHLIGHT),
            disabled ? AdjustColorHLS(GetSysColor(COLOR_BTNFACE), 73, 0) : AdjustColorHLS(GetSysColor(COLOR_HIGHLIGHT), 70, -57));
    } else {
        dc.FillSolidRect(rect.left, rect.top, kIconColumn - rect.left, rect.Height(),
                         AdjustColorHLS(GetSysColor(COLOR_BTNFACE), 20, 0));
        dc.FillSolidRect(kIconColumn, rect.top, rect.right - kIconColumn, rect.Height(),
                         AdjustColorHLS(GetSysColor(COLOR_BTNFACE), 75, 0));
    }
    if (info.IsSeparator()) {
        dc.FillSolidRect(rect.left + kLabelLeft, (rect.top + rect.bottom) / 2, rect.right - 1 - rect.left - kLabelLeft,
                         1, AdjustColorHLS(GetSysColor(COLOR_BTNFACE), -18, 0));
        return;
    }
    if (info.label.IsEmpty()) return;
    const COLORREF text = (state & ODS_INACTIVE) ? GetSysColor(COLOR_BTNSHADOW)
                          : disabled             ? AdjustColorHLS(GetSysColor(COLOR_BTNFACE), -18, 0)
                                                 : GetSysColor(COLOR_MENUTEXT);
    dc.SetTextColor(text);
    dc.SetBkMode(TRANSPARENT);
    CFont font;
    CFont* old = dc.GetCurrentFont();
    SelectWeight(dc, font, info.IsDefault());
    CRect label(rect.left + kLabelLeft, rect.top, rect.right, rect.bottom);
    dc.DrawText(info.label, &label, DT_SINGLELINE | DT_VCENTER | ((state & ODS_NOACCEL) ? DT_HIDEPREFIX : 0));
    if (!info.shortcut.IsEmpty()) {
        // Label and shortcut share the same left edge but align to opposite sides; the width from
        // MenuXP_OnMeasureItem includes the gap that keeps them apart.
        CRect shortcut(rect.left + kLabelLeft, rect.top, rect.right - kShortcutRight, rect.bottom);
        dc.DrawText(info.shortcut, &shortcut, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    }
    dc.SelectObject(old);
    if (info.IsChecked()) {
        const COLORREF box = disabled ? AdjustColorHLS(GetSysColor(COLOR_BTNFACE), 73, 0)
                             : selected ? AdjustColorHLS(GetSysColor(COLOR_HIGHLIGHT), 50, -50)
                                        : AdjustColorHLS(GetSysColor(COLOR_HIGHLIGHT), 70, -57);
        // The box ends 20 pixels from the item's left edge, clear of the label, which starts at
        // 30.
        Box(dc, CRect(rect.left + 1, rect.top + 1, rect.left + 20, rect.bottom - 1), GetSysColor(COLOR_HIGHLIGHT), box);
        DrawCheck(dc, rect, info, text);
    }
}

}  // namespace

void EnableMenuXP(CWnd* window, BOOL enable) {
    if (!window || !window->GetSafeHwnd()) return;
    if (enable) M().enabled.insert(window->GetSafeHwnd());
    else M().enabled.erase(window->GetSafeHwnd());
}

// The sweep covers the whole set on each query, because Windows can give a destroyed window's
// handle value to a new window, which would then inherit the mark.
bool IsMenuXPEnabled(CWnd* window) {
    if (!window || !window->GetSafeHwnd()) return false;
    // A handle that died takes its mark with it.
    for (auto it = M().enabled.begin(); it != M().enabled.end();)
        it = ::IsWindow(*it) ? std::next(it) : M().enabled.erase(it);
    return M().enabled.count(window->GetSafeHwnd()) != 0;
}

bool MenuXPItem(HMENU menu, UINT item, bool byPosition, MenuXPItemInfo* info) {
    CMenu* object = CMenu::FromHandle(menu);
    if (!object || !info) return false;
    if (byPosition) {
        const MenuItemInfo* found = object->GetItem(item, MF_BYPOSITION);
        if (!found) return false;
        Describe(*found, info);
        return true;
    }
    for (int i = 0; i < object->GetMenuItemCount(); ++i) {
        const MenuItemInfo* found = object->GetItem(static_cast<UINT>(i), MF_BYPOSITION);
        // Separators are passed over, so they can be found by position only. When ids repeat, the
        // first match wins.
        if (found && !(found->flags & MF_SEPARATOR) && ReportedId(*found) == item) {
            Describe(*found, info);
            return true;
        }
    }
    return false;
}

CString MenuXP_CommandText(UINT id) {
    auto it = M().commandTexts.find(id);
    return it == M().commandTexts.end() ? CString() : it->second;
}

// Works in two passes. The first converts the items and finds the widest label and shortcut; the
// second writes these into the items, since they are not known until the whole menu is measured.
// Labels of 80 and 120 pixels give both items 120.
void MenuXP_UpdateMenus(CWnd*, CMenu* popup, bool enabled) {
    if (!enabled || !popup || !popup->GetSafeHmenu()) return;
    for (auto it = M().subMenuTexts.begin(); it != M().subMenuTexts.end();)
        it = CMenu::FromHandle(it->first) ? std::next(it) : M().subMenuTexts.erase(it);
    // Measured on a memory DC: the menu font is the same on every screen DC.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    const Metrics metrics = Measure(dc);
    const int count = popup->GetMenuItemCount();
    int widestLabel = 0, widestShortcut = 0;
    for (int i = 0; i < count; ++i) {
        const MenuItemInfo* item = popup->GetItem(static_cast<UINT>(i), MF_BYPOSITION);
        if (!item) continue;
        // Items that are already owner-drawn keep their stored text; saving again would overwrite
        // it with a string the item no longer has.
        if (!(item->flags & MF_OWNERDRAW)) {
            // A copy, because ModifyMenu below changes the item that the pointer refers to.
            const MenuItemInfo copy = *item;
            if (!(copy.flags & MF_SEPARATOR)) {
                CString text = copy.text.Left(255);
                if (copy.flags & MF_POPUP) M().subMenuTexts[copy.hSubMenu] = text;
                else M().commandTexts[copy.id] = text;
            }
            const UINT_PTR idOrMenu =
                (copy.flags & MF_POPUP) ? reinterpret_cast<UINT_PTR>(copy.hSubMenu) : static_cast<UINT_PTR>(copy.id);
            popup->ModifyMenu(static_cast<UINT>(i), MF_BYPOSITION | copy.flags | MF_OWNERDRAW, idOrMenu, nullptr);
        }
        MenuXPItemInfo info;
        if (!MenuXPItem(popup->GetSafeHmenu(), static_cast<UINT>(i), true, &info) || info.IsSeparator()) continue;
        widestLabel = std::max(widestLabel, TextWidth(dc, Visible(info.label), info.IsDefault()));
        widestShortcut = std::max(widestShortcut, TextWidth(dc, info.shortcut, info.IsDefault()));
    }
    for (int i = 0; i < count; ++i) {
        const MenuItemInfo* item = popup->GetItem(static_cast<UINT>(i), MF_BYPOSITION);
        if (!item) continue;
        const ULONG_PTR data = (item->flags & MF_SEPARATOR) ? static_cast<ULONG_PTR>(metrics.separatorHeight)
                                                            : PackItemData(metrics.itemHeight, widestShortcut, widestLabel);
        popup->SetItemData(static_cast<UINT>(i), data, MF_BYPOSITION);
    }
}

void MenuXP_OnMeasureItem(MEASUREITEMSTRUCT* mis) {
    if (!mis || mis->CtlType != ODT_MENU) return;
    const auto data = static_cast<UINT>(mis->itemData & 0xFFFFFFFFu);
    mis->itemHeight = data & 0xFF;
    const UINT shortcut = ShortcutWidthOf(mis->itemData);
    // A label of 120 and a shortcut of 40 give 120 + 40 + 24 + 30 + 12 = 226; without shortcuts
    // the sum is 162.
    mis->itemWidth = ((data >> 16) & 0xFFFF) + shortcut + (shortcut ? kShortcutGap : 0) + kLabelLeft + kShortcutRight;
}

bool MenuXP_OnDrawItem(DRAWITEMSTRUCT* dis, CWnd*) {
    if (!dis || dis->CtlType != ODT_MENU) return false;
    const auto menu = reinterpret_cast<HMENU>(dis->hwndItem);
    MenuXPItemInfo info;
    if (!CMenu::FromHandle(menu) || !MenuXPItem(menu, dis->itemID, false, &info)) return false;
    CDC* target = CDC::FromHandle(dis->hDC);
    if (!target) return false;
    const CRect rect(dis->rcItem);
    CDC buffer;
    CBitmap bitmap;
    if (!buffer.CreateCompatibleDC(target) || !bitmap.CreateCompatibleBitmap(target, rect.Width(), rect.Height())) {
        DrawItem(*target, rect, info, dis->itemState);
        return true;
    }
    CBitmap* old = buffer.SelectObject(&bitmap);
    // Shifts the buffer so that DrawItem can use the menu's own coordinates: for an item at (3,
    // 43), that point lands on (0, 0) of the bitmap. The origin goes back to 0 before BitBlt,
    // whose source coordinates would otherwise be shifted as well.
    buffer.SetViewportOrg(-rect.left, -rect.top);
    DrawItem(buffer, rect, info, dis->itemState);
    buffer.SetViewportOrg(0, 0);
    target->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &buffer, 0, 0, SRCCOPY);
    // bitmap is destroyed before buffer, so it has to be deselected first.
    buffer.SelectObject(old);
    return true;
}

bool MenuXP_IsOwnerDraw(CMenu* menu) {
    if (!menu) return false;
    // The first item stands for the whole menu, since MenuXP_UpdateMenus converts a pop-up's items
    // together. An empty menu counts as not owner-drawn.
    const MenuItemInfo* first = menu->GetItem(0, MF_BYPOSITION);
    return first && (first->flags & MF_OWNERDRAW);
}

LRESULT MenuXP_OnMenuChar(CMenu* menu, UINT character, UINT menuFlags) {
    // Goes on only for flags of 0 or for a pop-up that is not the system menu.
    if (!menu || !(menuFlags == 0 || ((menuFlags & MF_POPUP) && !(menuFlags & kSysMenuFlag)))) return 0;
    const char typed = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        MenuXPItemInfo info;
        if (!MenuXPItem(menu->GetSafeHmenu(), static_cast<UINT>(i), true, &info) || info.IsSeparator()) continue;
        CString label = info.label;
        label.MakeUpper();
        const std::string text = label.str();
        // From the second-to-last character back: an "&" (not itself
        // escaped by one before it) followed by the typed character.
        for (int at = static_cast<int>(text.size()) - 2; at >= 0; --at) {
            if (text[static_cast<size_t>(at)] != '&' || text[static_cast<size_t>(at) + 1] != typed) continue;
            // In "R&&D" the second "&" stands before the D but is itself escaped, so typing D does
            // not match.
            if (at > 0 && text[static_cast<size_t>(at) - 1] == '&') continue;
            return static_cast<LRESULT>(kExecute | static_cast<UINT>(i));
        }
    }
    return 0;
}

bool MenuXP_WindowMessage(CWnd* window, UINT message, WPARAM wParam, LPARAM lParam,
                          const std::function<LRESULT()>& base, LRESULT* result) {
    switch (message) {
    // The window's own handler runs first, since it may add, rename or grey items, and the
    // conversion has to see the result.
    case WM_INITMENUPOPUP:
        *result = base();
        MenuXP_UpdateMenus(window, CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), IsMenuXPEnabled(window));
        return true;
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (!mis || mis->CtlType != ODT_MENU) return false;
        MenuXP_OnMeasureItem(mis);
        *result = TRUE;
        return true;
    }
    // Reported as handled in either case, because base has already run when the module could not
    // draw.
    case WM_DRAWITEM:
        *result = MenuXP_OnDrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam), window) ? TRUE : base();
        return true;
    case WM_MENUCHAR: {
        CMenu* menu = CMenu::FromHandle(reinterpret_cast<HMENU>(lParam));
        *result = MenuXP_IsOwnerDraw(menu) ? MenuXP_OnMenuChar(menu, LOWORD(wParam), HIWORD(wParam)) : base();
        return true;
    }
    default: return false;
    }
}

int CollectMenuItems(std::vector<std::unique_ptr<CMenu>>& owned, CMenu* destination, CMenu* source, int reset) {
    if (!destination || !source || !destination->GetSafeHmenu() || !source->GetSafeHmenu()) return 0;
    if (reset == -1) owned.clear();
    const int count = source->GetMenuItemCount();
    for (int i = 0; i < count; ++i) {
        // GetMenuItemID gives -1 for an item that opens a sub-menu and 0 for a separator, which
        // picks the branch below.
        const UINT id = source->GetMenuItemID(i);
        CString text;
        source->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        text = text.Left(1024);
        // An item that starts a menu column starts one in the copy too.
        const UINT column = source->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & (MF_MENUBREAK | MF_MENUBARBREAK);
        if (id == static_cast<UINT>(-1)) {
            CMenu* sub = source->GetSubMenu(i);
            if (!sub) continue;
            auto copy = std::make_unique<CNuvMenu>();
            if (!copy->CreatePopupMenu()) continue;
            // The raw pointer stays valid when the unique_ptr moves into owned, even if the vector
            // grows during the recursion.
            CMenu* popup = copy.get();
            owned.push_back(std::move(copy));
            // A reset other than -1 keeps the nested call from emptying owned, which already holds
            // this pop-up.
            CollectMenuItems(owned, popup, sub, 1);
            destination->AppendMenu(MF_POPUP | MF_STRING | column, reinterpret_cast<UINT_PTR>(popup->GetSafeHmenu()),
                                    text.GetString());
        } else if (id == 0) {
            destination->AppendMenu(MF_SEPARATOR | column);
        } else {
            // Only the text, id and column break carry over; check marks and greyed states do not.
            destination->AppendMenu(MF_STRING | column, id, text.GetString());
        }
    }
    return 1;
}
