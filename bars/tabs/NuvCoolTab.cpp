/*
 * Keeps a strip's items in three owned lists (fixed at the start, tabs, fixed at the far end) and
 * turns mouse input into messages to the parent window. A press first renews the layout, then
 * tries fixed items, end items, buttons and tabs in that order; Notify carries the result to the
 * parent. Scrolling hangs on m_firstVisible, which EnsureVisible moves and the hit tests start
 * from. In list mode a child list box replaces the tabs, and the methods that deal with it branch
 * off before touching the lists.
 */
#include "bars/tabs/NuvCoolTab.h"

#include <algorithm>
#include <cstring>

#include "app/DirectoryTable.h"
#include "app/EnvItems.h"
#include "app/ProfileHelpers.h"
#include "app/ui/ProgramGlobals.h"
#include "app/ui/WindowUtils.h"
#include "chart/framework/PageHostFrame.h"
#include "controls/SkinImages.h"
#include "controls/NuvMenu.h"
#include "controls/StyleListBox.h"
#include "platform/Archive.h"
#include "platform/Object.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr UINT kListBoxId = 1001;

bool SameText(const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }

}  // namespace

namespace {

constexpr UINT kLeftItemCommand = 29251;

// The flag serves twice: as the bit that requests the item in AddFixedItems and as the image
// number by which the item is found and its clicks are told apart.
struct FixedItemDef {
    DWORD flag;
    const char* caption;
    bool atEnd;
    int icon;
};

// In the order the items are added.
const FixedItemDef kFixedItems[] = {
    {0x8000, "左", false, -1},   {0x1, "沪深", false, -1},     {0x2, "港股", false, -1},
    {0x8, "期货", false, -1},    {0x10, "外汇", false, -1},    {0x20, "板块", false, -1},
    {0x40, "自定", false, -1},   {0x80, "排名", false, -1},    {0x1000, "^", false, -1},
    {0x2000000, "指标", false, -1}, {0x4000000, "模板", false, -1}, {0x4000, "操", true, 43},
    {0x400000, "原", true, 45},  {0x200000, "大", true, 102},  {0x2000, "关", true, 49},
};

}  // namespace

const UINT g_uMsgCoolTabPressed = RegisterWindowMessage("NUV_COOLTAB_PRESSED");

CNuvCoolTab::CNuvCoolTab(DWORD style) : m_style(style) { m_skin.Read(""); }

CNuvCoolTab::~CNuvCoolTab() {
    // Unfilled slots of m_items are null, which delete accepts.
    for (auto* list : {&m_fixedStart, &m_items, &m_fixedEnd})
        for (CoolTabItem* item : *list) delete item;
}

BOOL CNuvCoolTab::Create(CWnd* parent, DWORD windowStyle, UINT id) {
    const BOOL made = CWnd::Create(nullptr, nullptr, windowStyle, CRect(0, 0, 0, 0), parent, id);
    // The list box is a child window, so it can be made only once the strip has its own handle.
    if (made && (m_style & kTabListMode)) SetListMode(TRUE);
    if (made) CreateCompanionButtons();
    LoadSkin(m_skinPrefix);
    return made;
}

CNuvCoolTab* CreateCoolTab(CWnd* parent, DWORD style, const char* skinPrefix) {
    auto* strip = new CNuvCoolTab(style);
    // Has to come before Create, which loads the skin with the prefix.
    strip->SetSkinPrefix(skinPrefix);
    strip->Create(parent, 0x56000000, static_cast<UINT>(-1));
    if (!::IsWindow(strip->GetSafeHwnd())) {
        delete strip;
        return nullptr;
    }
    return strip;
}

void CNuvCoolTab::SetTabSource(const char* section, const char* file) {
    m_tabSection = section ? section : "";
    m_tabFile = file ? file : "";
}

// ---- Items -----------------------------------------------------------------

int CNuvCoolTab::InsertItem(DWORD kind, int index, const char* caption, int image, LPARAM data, SHORT flags,
                            const char* extra) {
    if (IsListMode()) {
        // The list box keeps a copy of the 256-byte entry the data points to.
        return data ? m_listBox->AddEntry(reinterpret_cast<const BYTE*>(data)) : -1;
    }
    const CString text = caption ? caption : "";
    if (kind & kCoolTabFixedStart) {
        // A fixed item is refused with -1 when either fixed list already has the same image and
        // caption, ignoring case. The same image with another caption is accepted.
        for (auto* list : {&m_fixedStart, &m_fixedEnd})
            for (const CoolTabItem* item : *list)
                if (item->image == image && SameText(item->caption, text)) return -1;
        auto* item = new CoolTabItem;
        item->caption = text;
        item->image = image;
        item->data = data;
        item->flags = flags;
        item->extra = extra ? extra : "";
        m_fixedStart.push_back(item);
        return GetFixedItemCount() - 1;
    }
    if (index < 0) index = 0;
    auto* item = new CoolTabItem;
    item->kind = kind;
    item->caption = text;
    item->image = image;
    item->data = data;
    item->flags = flags;
    item->extra = extra ? extra : "";
    // An index past the end leaves null slots: inserting at 5 into two tabs puts the item at 5 and
    // nulls at 2 to 4. Code that walks m_items must therefore test each pointer.
    if (index >= static_cast<int>(m_items.size())) {
        m_items.resize(static_cast<size_t>(index), nullptr);
        m_items.push_back(item);
    } else {
        m_items.insert(m_items.begin() + index, item);
        // With tab 2 selected, an insertion at 1 moves the selection to 3, so it stays on the same
        // tab. No selection (-1) is never moved, as index is at least 0 here.
        if (m_sel >= index) ++m_sel;
    }
    return index;
}

BOOL CNuvCoolTab::DeleteItem(int index) {
    if (IsListMode() || index < 0 || index >= static_cast<int>(m_items.size()) || !m_items[index]) return FALSE;
    delete m_items[index];
    m_items.erase(m_items.begin() + index);
    if (GetSafeHwnd()) Invalidate();
    return TRUE;
}

BOOL CNuvCoolTab::DeleteAllItems() {
    if (IsListMode()) {
        m_listBox->ClearEntries();
        return TRUE;
    }
    m_sel = -1;
    m_firstVisible = 0;
    // With the tabs gone nothing is scrolled out, so OnRButtonDown must not find a scroll region
    // any more.
    m_style &= ~static_cast<DWORD>(kTabLeftScrollRegion | kTabRightScrollRegion);
    for (CoolTabItem* item : m_items) delete item;
    m_items.clear();
    if (GetSafeHwnd()) Invalidate();
    return TRUE;
}

int CNuvCoolTab::GetItemCount() const {
    if (IsListMode()) return m_listBox->GetCount();
    return static_cast<int>(m_items.size());
}

CoolTabItem* CNuvCoolTab::GetItemAt(int index) const {
    if (IsListMode() || index < 0 || index >= static_cast<int>(m_items.size())) return nullptr;
    // Can still be null for an index in range, when the slot was never filled.
    return m_items[index];
}

CoolTabItem* CNuvCoolTab::GetFixedItem(int index) const {
    return index >= 0 && index < GetFixedItemCount() ? m_fixedStart[index] : nullptr;
}

CoolTabItem* CNuvCoolTab::GetFixedEndItem(int index) const {
    return index >= 0 && index < GetFixedEndItemCount() ? m_fixedEnd[index] : nullptr;
}

BOOL CNuvCoolTab::GetItem(int index, TCITEM* request) const {
    if (!request) return FALSE;
    if (IsListMode()) {
        // In list mode only the data value can be asked for; a request for text or image alone
        // fails.
        if (!(request->mask & TCIF_PARAM) || index < 0 || index >= m_listBox->GetCount()) return FALSE;
        request->lParam = static_cast<LPARAM>(m_listBox->GetItemData(index));
        return TRUE;
    }
    const CoolTabItem* item = GetItemAt(index);
    if (!item) return FALSE;
    if (request->mask & TCIF_PARAM) request->lParam = item->data;
    if ((request->mask & TCIF_TEXT) && request->pszText && request->cchTextMax > 0) {
        // One byte is kept for the terminator: a buffer of 8 takes at most 7 bytes of the caption.
        const int n = std::min(item->caption.GetLength(), request->cchTextMax - 1);
        std::memcpy(request->pszText, item->caption.GetString(), static_cast<size_t>(n));
        request->pszText[n] = '\0';
    }
    if (request->mask & TCIF_IMAGE) request->iImage = item->image;
    return TRUE;
}

BOOL CNuvCoolTab::SetItem(int index, const TCITEM* request) {
    CoolTabItem* item = GetItemAt(index);
    if (!request || !item) return FALSE;
    if (request->mask & TCIF_PARAM) item->data = request->lParam;
    if (request->mask & TCIF_TEXT) {
        CString text;
        if (request->pszText) {
            // Without a positive length the text is read up to its terminating zero, which the
            // caller must then supply.
            const int limit = request->cchTextMax > 0 ? request->cchTextMax : 0x7FFFFFFF;
            int n = 0;
            while (n < limit && request->pszText[n]) ++n;
            text = CString(request->pszText, n);
        }
        // An empty or null text becomes a placeholder, so this method cannot leave a tab without a
        // caption.
        item->caption = text.IsEmpty() ? CString("未知") : text;
        if (GetSafeHwnd()) Invalidate();
    }
    if (request->mask & TCIF_IMAGE) item->image = request->iImage;
    return TRUE;
}

int CNuvCoolTab::GetItemById(int image, TCITEM* request) const {
    if (IsListMode()) return -1;
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
        if (m_items[i] && m_items[i]->image == image) {
            if (request) GetItem(i, request);
            return i;
        }
    return -1;
}

int CNuvCoolTab::FindItemByData(LPARAM data) const {
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
        if (m_items[i] && m_items[i]->data == data) return i;
    return -1;
}

int CNuvCoolTab::FindItemByText(const char* text, int mode) const {
    const CString wanted = text ? text : "";
    // Mode 0 compares captions, any other mode compares commands; both ignore case.
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
        if (m_items[i] && SameText(mode == 0 ? m_items[i]->caption : m_items[i]->command, wanted)) return i;
    return -1;
}

BOOL CNuvCoolTab::SetItemTextById(int image, const char* caption) {
    // Only fixed items are searched, start list before end list, and the first match is renamed.
    // Tabs are changed through SetItem.
    for (auto* list : {&m_fixedStart, &m_fixedEnd})
        for (CoolTabItem* item : *list)
            if (item->image == image) {
                item->caption = caption ? caption : "";
                if (GetSafeHwnd()) Invalidate();
                return TRUE;
            }
    return FALSE;
}

void CNuvCoolTab::AddLinkItem(DWORD kind, const char* caption, const char* command) {
    auto* item = new CoolTabItem;
    item->kind = kind;
    // The link mark goes into the image, not the kind, because OnFixedItemClick branches on the
    // image. No duplicate test is made here, so several links can share it.
    item->image = kCoolTabLink;
    item->caption = caption ? caption : "";
    item->command = command ? command : "";
    m_fixedStart.push_back(item);
}

void CNuvCoolTab::AddCustomFixedItem(DWORD style, const char* text, const char* text2) {
    // A tab file's strip item is a link item: its second text is the command.
    AddLinkItem(style, text, text2);
}

BOOL CNuvCoolTab::HasFixedItemId(int image) const {
    for (auto* list : {&m_fixedStart, &m_fixedEnd})
        for (const CoolTabItem* item : *list)
            if (item->image == image) return TRUE;
    return FALSE;
}

BOOL CNuvCoolTab::MoveItem(int from, int to) {
    const int count = static_cast<int>(m_items.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to || !m_items[from]) return FALSE;
    // The selected item is remembered by pointer, because its index may shift whichever tab moves.
    CoolTabItem* selected = GetItemAt(m_sel);
    CoolTabItem* moved = m_items[from];
    m_items.erase(m_items.begin() + from);
    // The target counts positions after the removal: moving 1 to 3 in A B C D gives A C D B.
    m_items.insert(m_items.begin() + to, moved);
    // The selection stays on its tab.
    if (selected) {
        const auto at = std::find(m_items.begin(), m_items.end(), selected);
        m_sel = static_cast<SHORT>(at - m_items.begin());
    }
    return TRUE;
}

// ---- Selection and layout ----------------------------------------------------

int CNuvCoolTab::GetCurSel() const {
    if (IsListMode()) return m_listBox->GetCurSel();
    return m_sel;
}

CoolTabItem* CNuvCoolTab::GetCurItem() const { return GetItemAt(m_sel); }

int CNuvCoolTab::SetCurSel(int index, BOOL force) {
    if (IsListMode()) {
        m_listBox->SetCurSel(index);
        return index;
    }
    // -1 here means that nothing changed. Force repeats the work for the tab already selected,
    // which brings it back into view. The parent is not told; callers that want that call Notify.
    if (!force && index == m_sel) return -1;
    m_sel = static_cast<SHORT>(index);
    return EnsureVisible(index);
}

CFont* CNuvCoolTab::TabFont() const {
    // A font set on the strip wins over the style's font, and that over the window's own. Null is
    // possible before the window exists, so callers test before selecting it.
    if (m_font) return m_font;
    if (m_tabStyle && m_tabStyle->font) return m_tabStyle->font.get();
    return GetSafeHwnd() ? GetFont() : nullptr;
}

CSize CNuvCoolTab::Extent(CDC* dc, const CString& text) const {
    return text.IsEmpty() ? CSize(0, 0) : dc->GetTextExtent(text);
}

BOOL CNuvCoolTab::Fits(int position, int width, int farEdge) const {
    // Keeps 16 pixels free behind the item, or 48 with an add button. At position 100, a width of
    // 60 fits a far edge of 180 (176), but not when the add button is on (208).
    return position + width + ((m_style & kTabAddButton) ? 48 : 16) <= farEdge;
}

int CNuvCoolTab::ItemWidth(CDC* dc, CoolTabItem& item, DWORD state, int perItem, DWORD drawFlags) const {
    const int extent = Extent(dc, item.caption).cx;
    int w = 0;
    if (drawFlags & kTabMultiRow) {
        // Captions of up to 8 bytes get padding and image space, longer ones only their text
        // width; both are capped at perItem.
        w = item.caption.GetLength() <= 8 ? extent + 6 + (HasTabImage() ? 16 : 0) : extent;
        w = std::min(w, perItem);
    } else if (drawFlags & kTabEqualWidths) {
        w = perItem;
    } else {
        // A caption 40 wide gives 48, plus 8 for an image and 14 for a close box: 70 in all. Fixed
        // items get no close box.
        w = extent + 8;
        if (!(state & kTabStateLeftItem) && HasTabImage()) w += 8;
        if (!(state & kTabStateFixed) && m_closeImage.IsCreated()) w += 14;
    }
    // An icon replaces the width worked out above, but a drop-down mark is still added to it.
    if (item.icon != -1) w = 14;
    // Cleared on each pass, so an item that no longer has a drop-down does not keep its old mark
    // width.
    item.dropWidth = 0;
    if (GetDropDownKind(&item)) {
        item.dropWidth = static_cast<SHORT>(dc->GetTextExtent(" ▲").cx);
        w += item.dropWidth;
    }
    return w;
}

int CNuvCoolTab::GetRightFixedWidth() {
    // Buttons 30 wide and two captions of 14 give 4 + 30 + 26 + 26 = 86. EnsureVisible takes the
    // same figure off the bottom of a vertical strip.
    int width = 4 + m_endButtonsWidth;
    if (m_fixedEnd.empty()) return width;
    CClientDC dc(this);
    CFont* old = TabFont() ? dc.SelectObject(TabFont()) : nullptr;
    for (const CoolTabItem* item : m_fixedEnd) width += Extent(&dc, item->caption).cx + 12;
    if (old) dc.SelectObject(old);
    return width;
}

CSize CNuvCoolTab::CalcItemSize() {
    if (IsListMode()) return CSize(-1, -1);
    CSize a(7, 14);
    if (GetSafeHwnd()) {
        CClientDC dc(this);
        CFont* old = TabFont() ? dc.SelectObject(TabFont()) : nullptr;
        a = dc.GetTextExtent("A");
        if (old) dc.SelectObject(old);
    }
    int width = a.cx + 1;
    int height = a.cy + 4;
    if (m_style & kTabMultiRow) {
        const int threshold = IsSmallScreen() ? 9 : 12;
        if (GetItemCount() > threshold) {
            m_rows = 2;
            // Integer halves: a height of 20 becomes 10 + 40 = 50 for two rows, and 20 + 5 = 25
            // for one. This method also sets m_rows, which EnsureVisible reads to find a tab's
            // row.
            height = height / 2 + height * 2;
        } else {
            m_rows = 1;
            height = height + height / 4;
        }
    }
    // The companion's own height is added, so an enabled second strip gets its room from whoever
    // asks for this size.
    if (m_companionEnabled && m_companion) height += m_companion->CalcItemSize().cy;
    return CSize(width, height);
}

BOOL CNuvCoolTab::GetIdealRect(CRect* rect) {
    if (!rect) return FALSE;
    if (m_fixedStart.empty() && m_items.empty() && m_fixedEnd.empty()) {
        rect->SetRectEmpty();
        return FALSE;
    }
    const CSize size = CalcItemSize();
    *rect = CRect(0, 0, size.cx, size.cy + size.cy / 5);
    return TRUE;
}

int CNuvCoolTab::EnsureVisible(int index) {
    const int count = static_cast<int>(m_items.size());
    if (!GetSafeHwnd()) return -1;
    // The end buttons first: their width bounds the tab area.
    LayoutEndButtons();
    // The index is tested only now, so that a call without a selection, as OnSize may make with
    // -1, still places the end buttons.
    if (index < 0 || index >= count) return -1;
    CRect client;
    GetClientRect(&client);
    const bool horizontal = IsHorizontal();
    if (horizontal) client.right -= GetRightFixedWidth();
    else client.bottom -= GetRightFixedWidth();
    client.DeflateRect(1, 1);
    CClientDC dc(this);
    CFont* old = TabFont() ? dc.SelectObject(TabFont()) : nullptr;
    int nearLimit = (horizontal ? client.left : client.top) + 11 + 16;
    for (const CoolTabItem* item : m_fixedStart)
        nearLimit += Extent(&dc, item->caption).cx + 12 + (!horizontal && HasTabImage() ? 16 : 0);
    // A tab scrolled out at the near side simply becomes the first visible one; only tabs further
    // on need the walk back below.
    if (index < m_firstVisible) {
        m_firstVisible = static_cast<SHORT>(index);
    } else {
        int perRow = count, column = index, rowStart = 0;
        if ((m_style & kTabMultiRow) && m_rows > 1) {
            // With 13 tabs in two rows a row holds 7, so tab 9 is column 2 of the row starting at
            // 7. Only the tabs before it in its own row compete for space.
            perRow = std::max(1, (count + 1) / m_rows);
            column = index % perRow;
            rowStart = index - column;
        }
        int farEdge = horizontal ? client.right : client.bottom;
        // Walks back from the wanted tab, taking each width off the far edge until the near limit
        // is reached. With the edge at 300, the limit at 100 and 60 per tab, tab 5 leaves 240,
        // tabs 4 and 3 leave 180 and 120, and tab 2 would leave 60, so tab 3 becomes first. If the
        // limit is never reached, the scroll position stays as it is.
        for (int c = column; c >= 0; --c) {
            const CoolTabItem* item = GetItemAt(rowStart + c);
            farEdge -= (item ? Extent(&dc, item->caption).cx : 0) + 12 + (horizontal && HasTabImage() ? 16 : 0);
            if (farEdge <= nearLimit) {
                m_firstVisible = static_cast<SHORT>(std::clamp(c + 1, 0, count - 1));
                break;
            }
        }
    }
    if (old) dc.SelectObject(old);
    // The estimate above leaves the reserve of the fit rule out; step on until
    // the tab is really laid out.
    if (!(m_style & (kTabMultiRow | kTabEqualWidths))) {
        // Layout runs once before the first test and again after every step, since the rectangles
        // depend on m_firstVisible. The walk ends at the tab itself at the latest, even when that
        // tab is too wide to fit.
        for (Layout(); m_firstVisible < index && GetItemAt(index) && GetItemAt(index)->rect.IsRectEmpty(); Layout())
            ++m_firstVisible;
    }
    return 1;
}

BOOL CNuvCoolTab::RecalcLayout() {
    if (!GetSafeHwnd()) return TRUE;
    if (CFont* font = m_font ? m_font : m_tabStyle && m_tabStyle->font ? m_tabStyle->font.get() : nullptr)
        SetFont(font, TRUE);
    if (IsWindowVisible()) {
        // A new font changes the widths, so scrolling starts over from the first tab and
        // EnsureVisible moves it on only if the selection needs it. A hidden strip takes the font
        // alone.
        m_firstVisible = 0;
        EnsureVisible(m_sel);
    }
    return TRUE;
}

// ---- List mode -------------------------------------------------------------------

BOOL CNuvCoolTab::IsListMode() const { return m_listBox && (m_style & kTabListMode); }

// The list box is made at the first switch and afterwards only shown or hidden. The style bit is
// set even when there is no window yet, but IsListMode also asks for the box, so until it exists
// the strip works with its tabs.
BOOL CNuvCoolTab::SetListMode(BOOL on) {
    if (on) m_style |= kTabListMode;
    else m_style &= ~static_cast<DWORD>(kTabListMode);
    if (m_listBox) {
        m_listBox->ShowWindow(on ? SW_SHOW : SW_HIDE);
        if (on && GetSafeHwnd()) {
            CRect client;
            GetClientRect(&client);
            m_listBox->MoveWindow(&client);
        }
        return TRUE;
    }
    if (!on || !GetSafeHwnd()) return FALSE;
    auto box = std::make_unique<CVqListBoxIndex>();
    if (!box->Create(0x50310110, CRect(0, 0, 0, 0), this, kListBoxId)) return FALSE;
    // The box is kept only after its window was made; on failure the local pointer frees it and
    // the strip stays out of list mode.
    m_listBox = std::move(box);
    return TRUE;
}

// ---- Notifications and menus -----------------------------------------------------

LRESULT CNuvCoolTab::Notify(UINT message, WPARAM wParam, int code) {
    CWnd* parent = GetParent();
    if (!parent) return 0;
    // The record lives on this stack frame: SendMessage returns after the parent has handled it,
    // and the parent must not keep the address. x is the code, y the strip's handle in 32 bits.
    POINT info{code, static_cast<LONG>(reinterpret_cast<intptr_t>(GetSafeHwnd()))};
    return parent->SendMessage(message, wParam, reinterpret_cast<LPARAM>(&info));
}

int CNuvCoolTab::ShowItemListMenu(int first, int end) {
    if (first < 0) first = 0;
    // The end is exclusive, and a negative one stands for the item count.
    if (end < 0) end = GetItemCount();
    CNuvMenu menu;
    menu.CreatePopupMenu();
    for (int i = first; i < end; ++i) {
        char buffer[256] = {};
        TCITEM request{TCIF_TEXT, 0, 0, buffer, sizeof buffer, -1, 0};
        // Null slots are left out, but the others keep their numbers: tab 3 is shown as 4 and has
        // command id 4, which leaves 0 for a dismissed menu.
        if (!GetItem(i, &request)) continue;
        CString text;
        text.Format("%i、%s", i + 1, buffer);
        menu.AppendMenu(i == m_sel ? 1032 : 1024, static_cast<UINT_PTR>(i + 1), text);
    }
    POINT cursor{0, 0};
    ::GetCursorPos(&cursor);
    const int chosen = static_cast<int>(menu.TrackPopupMenu(386, cursor.x, cursor.y, this));
    // Forced, so that choosing the tab already selected still scrolls it into view.
    if (chosen > 0) SetCurSel(chosen - 1, TRUE);
    return chosen;
}

void CNuvCoolTab::SelectByMenu(int first, int end) {
    const int chosen = ShowItemListMenu(first, end);
    if (chosen <= 0) return;
    Invalidate();
    // SetCurSel changes only the strip, so the parent learns of the menu choice here, with the
    // index starting at 0.
    Notify(g_uMsgTabActivated, static_cast<WPARAM>(chosen - 1), -1);
}

void CNuvCoolTab::AddFixedItems(DWORD flags, CObject* object) {
    // Takes over the object at once. It goes to the first newly added item of 0x400000 and
    // 0x200000, in table order; if neither is added, it is deleted on return.
    std::unique_ptr<CObject> owned(object);
    for (const FixedItemDef& def : kFixedItems) {
        // Items already present are skipped, so repeated calls with overlapping flags add only
        // what is missing.
        if (!(flags & def.flag) || HasFixedItemId(static_cast<int>(def.flag))) continue;
        auto* item = new CoolTabItem;
        item->caption = def.caption;
        item->image = static_cast<int>(def.flag);
        item->icon = def.icon;
        if (def.flag == 0x1 && (flags & 0x100000)) item->kind = 0x100000;
        (def.atEnd ? m_fixedEnd : m_fixedStart).push_back(item);
        // Each object under its own item's flag (one map key for both lost one).
        if ((def.flag == 0x400000 || def.flag == 0x200000) && owned) m_itemObjects[def.flag] = std::move(owned);
    }
}

CObject* CNuvCoolTab::GetItemObject(DWORD flag) const {
    const auto found = m_itemObjects.find(flag);
    return found == m_itemObjects.end() ? nullptr : found->second.get();
}

int CNuvCoolTab::ShowFixedItemMenu(CoolTabItem* item, CPoint screen) {
    if (item->image != 0x8000) {
        // The market, block and ranking menus are the quote tables'.
        const auto menu = GetCoolTabFrameHooks().fixedItemMenu;
        return menu ? menu(GetActivePageHost(), screen, static_cast<DWORD>(item->image), item->kind, item->caption) : 0;
    }
    // This item opens no menu: each click flips its data between 0 and 1 and sends the active page
    // frame a command.
    item->data = item->data ? 0 : 1;
    Invalidate();
    if (CWnd* frame = GetActivePageHost()) frame->SendMessage(WM_COMMAND, kLeftItemCommand, 0);
    return 1;
}

namespace {
bool g_fixedItemClick = false;
}  // namespace

BOOL IsCoolTabFixedItemClick() { return g_fixedItemClick; }

int CNuvCoolTab::OnFixedItemClick(CoolTabItem* item, int code) {
    // The destructor lowers the flag on every return of the switch below. While it is up, code run
    // by the menu or by the parent's message handler can ask IsCoolTabFixedItemClick.
    struct ClickFlag {
        ClickFlag() { g_fixedItemClick = true; }
        ~ClickFlag() { g_fixedItemClick = false; }
    } flag;
    POINT cursor{0, 0};
    ::GetCursorPos(&cursor);
    // Fixed items are reported by address, while clicked tabs are reported by index. The receiver
    // has to go by the code: -3 and -5 come with an address, -1 and -2 with an index.
    const WPARAM record = reinterpret_cast<WPARAM>(item);
    // The result matters to OnLButtonDown: 0 makes the item the active fixed one, anything else
    // leaves the active one alone.
    switch (item->image) {
        case kCoolTabLink:
            return RunLinkItem(*item);
        case 0x2000000:
        case 0x4000000:
            Notify(g_uMsgTabActivated, record, code);
            return 0;
        case 256:
            return ShowDropDown(item, CPoint(cursor));
        case 1024:
            Notify(g_uMsgTabActivated, record, code);
            return 1;
        default:
            ShowFixedItemMenu(item, CPoint(cursor));
            // Sent after the menu has closed, so the parent hears of the click when the choice has
            // already been made.
            Notify(g_uMsgTabActivated, record, code);
            return 1;
    }
}

BOOL CNuvCoolTab::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (id >= 1200 && id <= kTabButtonPage) {
        OnButtonCommand(id);
        return TRUE;
    }
    if (id >= 27870 && id <= 27881) {
        OnTabMenuCommand(id);
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

// ---- Page groups and archives ------------------------------------------------------

void CNuvCoolTab::SetPageGroup(const char* file, const char* name) {
    m_groupFile = file ? file : "";
    m_groupName = name ? name : "";
}

BOOL CNuvCoolTab::SavePageGroup() {
    if (m_groupFile.IsEmpty() || m_groupName.IsEmpty()) return FALSE;
    // By the Windows profile convention a null key drops the whole section. Writing from an empty
    // section keeps the keys in strip order and leaves no tab behind that has gone.
    WriteIniString(m_groupName, nullptr, nullptr, m_groupFile);
    for (auto* list : {&m_fixedStart, &m_items})
        for (const CoolTabItem* item : *list)
            if (item && !item->extra.IsEmpty()) WriteIniString(m_groupName, item->caption, item->extra, m_groupFile);
    return TRUE;
}

void CNuvCoolTab::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Only real tabs are stored; the count says how many.
        std::vector<const CoolTabItem*> stored;
        int tabs = 0;
        for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
            if (!m_items[i]) continue;
            ++tabs;
            // The selected tab is left out: of three tabs with the middle one selected, the count
            // written is 2, followed by the first and third captions.
            if (i != m_sel) stored.push_back(m_items[i]);
        }
        // One tab or none is stored as a single 0 byte, with no count after it; the reading half
        // returns on that byte, so the two must change together.
        if (tabs <= 1) {
            ar << static_cast<BYTE>(0);
            return;
        }
        ar << static_cast<BYTE>(1) << static_cast<LONG>(stored.size());
        // No tabbed page view holds page tabs yet: no tab carries a page.
        for (const CoolTabItem* item : stored) ar << item->caption << static_cast<BYTE>(0);
        return;
    }
    BYTE has = 0;
    ar >> has;
    if (!has) return;
    LONG count = 0;
    ar >> count;
    for (LONG i = 0; i < count; ++i) {
        CString caption;
        BYTE hasPage = 0;
        ar >> caption >> hasPage;
        // A page header needs a tabbed page view to read it; none exists, so
        // a stored page ends the list.
        if (hasPage) return;
    }
}

// ---- Window messages -------------------------------------------------------------------

LRESULT CNuvCoolTab::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDBLCLK) {
        // The casts to SHORT keep the sign of the coordinates, which LOWORD and HIWORD drop.
        OnLButtonDblClk(static_cast<UINT>(wParam), CPoint(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))));
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CNuvCoolTab::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (IsListMode()) {
        m_listBox->MoveWindow(0, 0, cx, cy);
        return;
    }
    // A wider strip may show more tabs, so scrolling starts over before the selection is brought
    // into view.
    m_firstVisible = 0;
    EnsureVisible(m_sel);
    if (m_docked && ::IsWindow(m_docked->GetSafeHwnd())) {
        CRect client;
        GetClientRect(&client);
        // The docked window runs from x 400 to 3 pixels short of the end area. A client 1000 wide
        // with an end area of 86 gives it 1000 - 89 - 400 = 511. Its height leaves 3 pixels above
        // and 2 below.
        m_docked->MoveWindow(400, client.top + 3, client.right - (GetRightFixedWidth() + 3) - 400,
                             client.Height() - 5, TRUE);
    }
}

// Takes ownership; a strip set earlier is deleted.
void CNuvCoolTab::SetCompanionStrip(CNuvCoolTab* strip) { m_companion.reset(strip); }

void CNuvCoolTab::EnableCompanionStrip(BOOL enable, CWnd* host) {
    if (!m_companion) return;
    // CalcItemSize counts the companion's height only while this is set, which is why the host has
    // to lay out again below.
    m_companionEnabled = enable ? 1 : 0;
    if (::IsWindow(m_companion->GetSafeHwnd()) && (m_companion->IsWindowEnabled() != FALSE) != (enable != FALSE))
        m_companion->EnableWindow(enable);
    if (host && ::IsWindow(host->GetSafeHwnd())) {
        // The host lays its content out again at its present size.
        CRect client;
        host->GetClientRect(&client);
        host->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    }
}

int CNuvCoolTab::HitTestItems(const std::vector<CoolTabItem*>& list, CPoint point, bool tabs) const {
    CRect client;
    GetClientRect(&client);
    // Tabs before m_firstVisible are scrolled out and must not answer a click; fixed items do not
    // scroll and are searched from 0.
    for (int i = tabs ? std::max<int>(0, m_firstVisible) : 0; i < static_cast<int>(list.size()); ++i) {
        const CoolTabItem* item = list[i];
        if (!item) continue;
        // In a single row the first item beyond the right edge ends the search. With several rows
        // a later item may start at the left again, so all are tested.
        if (!(m_style & kTabMultiRow) && item->rect.left > client.right) break;
        if (item->rect.PtInRect(point)) return i;
    }
    return -1;
}

int CNuvCoolTab::HitTestClose(CPoint point) const {
    if (!m_closeImage.IsCreated()) return -1;
    // While the right arrow is in use, its index bounds the search, so tabs past it are not closed
    // by mistake.
    const int last = m_rightArrow.index >= 0 ? m_rightArrow.index : static_cast<int>(m_items.size()) - 1;
    for (int i = std::max<int>(0, m_firstVisible); i <= last && i < static_cast<int>(m_items.size()); ++i)
        if (m_items[i] && m_items[i]->closeRect.PtInRect(point)) return i;
    return -1;
}

void CNuvCoolTab::CloseTab(int index) {
    const CoolTabItem* item = GetItemAt(index);
    if (item) {
        // The closed tab leaves the current page group of the window tabs.
        const CString group = AfxGetApp() ? AfxGetApp()->GetProfileString("TAB页面分组", "TAB页面分组", "") : CString();
        const CString file = GetDirectory(DIR_SETTING) + "WindowTab.ini";
        if (!group.IsEmpty()) WriteIniString(group, item->caption, nullptr, file);
    }
    // Sent before the deletion, so the parent can still read the tab by its index. It may shorten
    // the list meanwhile, hence the new range test that follows.
    Notify(g_uMsgTabActivated, static_cast<WPARAM>(index), -8);
    if (index < GetItemCount()) DeleteItem(index);
}

BOOL CNuvCoolTab::OnClickButtons(CPoint point) {
    // Close boxes are tried before the tabs, so a press on one closes the tab without selecting it
    // first.
    const int close = HitTestClose(point);
    if (close >= 0) {
        CloseTab(close);
        return TRUE;
    }
    if (m_addButton.rect.PtInRect(point) && (m_style & kTabAddButton)) {
        OnButtonCommand(kTabButtonAdd);
        return FALSE;
    }
    if (m_leftArrow.index >= 0 && m_leftArrow.rect.PtInRect(point)) {
        // Lists just the tabs scrolled out before the first visible one: with m_firstVisible at 3,
        // these are tabs 0 to 2.
        SelectByMenu(0, m_firstVisible);
        return TRUE;
    }
    if (m_rightArrow.index >= 0 && m_rightArrow.rect.PtInRect(point)) {
        SelectByMenu(m_rightArrow.index, -1);
        return TRUE;
    }
    return FALSE;
}

void CNuvCoolTab::OnLButtonDown(UINT flags, CPoint point) {
    if (IsListMode()) return;
    if (flags != 513)
        if (CWnd* parent = GetParent()) parent->SendMessage(g_uMsgCoolTabPressed, 0, 0);
    // The hit tests compare against stored rectangles, so these are renewed before any of them is
    // asked.
    Layout();
    const int fixed = HitTestItems(m_fixedStart, point, false);
    if (fixed >= 0) {
        CoolTabItem* item = m_fixedStart[fixed];
        if (OnFixedItemClick(item, -3) == 0) {
            // Only the indicator and template items keep their place.
            if (item->image == 0x2000000 || item->image == 0x4000000) {
                CString text;
                text.Format("%i", fixed);
                WriteIniString("Tab设置", "K线图里TAB选中项位置", text, GetAdvanceFileCfgPath());
            }
            m_activeFixed = static_cast<SHORT>(fixed);
        }
        return;
    }
    const int fixedEnd = HitTestItems(m_fixedEnd, point, false);
    if (fixedEnd >= 0) {
        CoolTabItem* item = m_fixedEnd[fixedEnd];
        if (item->image & 0x200000) InvalidateRect(&item->rect);
        OnFixedItemClick(item, -3);
        return;
    }
    if (OnClickButtons(point)) return;
    const int tab = HitTestItems(m_items, point, true);
    if (tab < 0) return;
    // Dragging is offered only when there is a page group to save the new order in. Other strips
    // act on the press at once.
    if (!m_groupFile.IsEmpty() && !m_groupName.IsEmpty()) {
        // A drag may start: the click is decided at the release.
        m_pressed = tab;
        m_pressPoint = point;
        m_dragMoved = FALSE;
        SetCapture();
        return;
    }
    ClickTab(tab, point);
}

void CNuvCoolTab::ClickTab(int tab, CPoint point) {
    CoolTabItem* item = GetItemAt(tab);
    if (!item) return;
    // A drop-down that takes the click ends it here, and the selection stays where it was.
    if (GetDropDownKind(item) && OnDropDownClick(item, point)) return;
    // The selected tab stays silent unless its kind asks to be notified again.
    if (tab == m_sel && !(item->kind & kCoolTabNotifyAgain)) return;
    // Set before the notification, so a parent that asks for the current tab in its handler gets
    // the new one.
    m_sel = static_cast<SHORT>(tab);
    Invalidate();
    Notify(g_uMsgTabActivated, static_cast<WPARAM>(tab), -1);
}

void CNuvCoolTab::FinishDrag(CPoint point) {
    const int from = m_pressed;
    // Cleared before the capture is released, because the release calls OnCaptureChanged, and
    // later mouse input must no longer see a drag.
    m_pressed = -1;
    if (GetCapture() == this) ReleaseCapture();
    // The tab may have been deleted while the button was held.
    if (!GetItemAt(from)) return;
    if (m_dragMoved) {
        const int target = HitTestItems(m_items, point, true);
        if (target >= 0 && target != from) {
            MoveItem(from, target);
            Invalidate();
            if (SavePageGroup()) return;
        }
    }
    // A release without movement, on the same tab or on none counts as a plain click. The press
    // point is passed, so a drop-down mark is judged by where the button went down.
    ClickTab(from, m_pressPoint);
}

void CNuvCoolTab::OnLButtonUp(UINT flags, CPoint point) {
    if (m_pressed >= 0) {
        FinishDrag(point);
        return;
    }
    CWnd::OnLButtonUp(flags, point);
}

void CNuvCoolTab::OnCaptureChanged(CWnd* window) {
    // Another window took the mouse: the drag ends without a move.
    if (m_pressed >= 0 && window != this) m_pressed = -1;
    CWnd::OnCaptureChanged(window);
}

void CNuvCoolTab::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (m_pressed >= 0) {
        // Escape ends the drag with neither move nor click, since the later release finds nothing
        // pressed. Other keys are swallowed while the drag lasts.
        if (key == VK_ESCAPE) {
            m_pressed = -1;
            ReleaseCapture();
        }
        return;
    }
    CWnd::OnKeyDown(key, repeat, flags);
}

void CNuvCoolTab::OnLButtonDblClk(UINT, CPoint point) {
    if (IsListMode()) return;
    Layout();
    const int tab = HitTestItems(m_items, point, true);
    if (tab < 0) return;
    // Unlike ClickTab, this neither opens a drop-down nor skips the tab already selected, so each
    // double click on a tab reaches the parent.
    m_sel = static_cast<SHORT>(tab);
    Invalidate();
    Notify(g_uMsgTabActivated, static_cast<WPARAM>(tab), -2);
}

void CNuvCoolTab::OnRButtonDown(UINT, CPoint point) {
    if (IsListMode()) return;
    Layout();
    CRect client;
    GetClientRect(&client);
    if ((m_style & kTabRightScrollRegion) && point.x >= client.right - 8 && point.x < client.right) {
        SelectByMenu(GetItemCount() - 1, -1);
        return;
    }
    if ((m_style & kTabLeftScrollRegion) && GetItemAt(m_firstVisible)) {
        // The left scroll region is 8 pixels wide and starts 24 before the first visible tab: with
        // that tab at 60 it covers 36 to 43.
        const int left = GetItemAt(m_firstVisible)->rect.left - 24;
        if (point.x >= left && point.x < left + 8) {
            SelectByMenu(0, m_firstVisible);
            return;
        }
    }
    const int fixed = HitTestItems(m_fixedStart, point, false);
    if (fixed >= 0) {
        OnFixedItemClick(m_fixedStart[fixed], -5);
        return;
    }
    const int tab = HitTestItems(m_items, point, true);
    if (tab >= 0) {
        const int old = m_sel;
        m_sel = static_cast<SHORT>(tab);
        Invalidate();
        // The code field carries the previous selection here, so the parent can tell which tab was
        // current before the right click.
        Notify(g_uMsgTabRightButtonUp, static_cast<WPARAM>(tab), old);
        return;
    }
    // Nothing was hit; -7 in both values sets this apart from a real tab index.
    Notify(g_uMsgTabRightButtonUp, static_cast<WPARAM>(-7), -7);
}

void CNuvCoolTab::OnMouseMove(UINT flags, CPoint point) {
    if (m_pressed >= 0) {
        if ((flags & MK_LBUTTON) && point.x != m_pressPoint.x && point.y != m_pressPoint.y) m_dragMoved = TRUE;
        // During a drag the hover state stays frozen and the parent gets no hover messages.
        return;
    }
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    if (HitTestItems(m_fixedStart, point, false) >= 0) {
        m_hot = -1;
        m_hotClose = -1;
    } else if (const int close = HitTestClose(point); close >= 0) {
        // m_hot keeps its value while the cursor is on a close box, so the hot tab does not change
        // there.
        m_hotClose = static_cast<SHORT>(close);
    } else {
        m_hotClose = -1;
        m_hot = static_cast<SHORT>(HitTestItems(m_items, point, true));
        // Reported by the item's address, not its index, and repeated for each move over the tab.
        if (m_hot >= 0) Notify(g_uMsgTabActivated, reinterpret_cast<WPARAM>(m_items[m_hot]), -6);
    }
    Invalidate();
    // Windows drops a leave request once it has been delivered, so it is asked for again on each
    // move; without it OnMouseLeave would not run.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, GetSafeHwnd(), 0};
    ::TrackMouseEvent(&track);
}

void CNuvCoolTab::OnMouseLeave() {
    m_hot = -1;
    Invalidate();
}
