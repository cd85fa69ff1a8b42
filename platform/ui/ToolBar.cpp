/*
 * Turns a list of command ids into a bar of buttons that is laid out on demand, painted and
 * clicked. The items come from a registered resource or from the setters; where widths or sizes
 * may change, m_layoutWidth is set to -1, and the next paint, hit test or rectangle query
 * recomputes the rectangles. The mouse handlers keep two indices, m_hot and m_pressed, which
 * PaintButton reads to choose frame and image. A completed click goes to the parent as WM_COMMAND,
 * and hovering can send a prompt to the main window.
 */
#include "platform/ui/ToolBar.h"

#include "platform/ui/BarPaintManager.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/GdiObjects.h"
#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/MenuPrompt.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

namespace {

constexpr int kSeparatorWidth = 8;
constexpr int kBorder = 2;

// The mutex and the table are function-local statics, so a registration made while other static
// objects are still being constructed finds them ready.
std::mutex& ToolBarMutex() {
    static std::mutex m;
    return m;
}
std::map<UINT, ToolBarResource>& ToolBarTable() {
    static std::map<UINT, ToolBarResource> table;
    return table;
}

// The short text of a button: the tip part of the command's string.
CString ButtonText(UINT id) {
    // A string "Open a file\nOpen" gives "Open", and one without a newline is used whole. An empty
    // string falls back to the id in digits, so id 101 shows as "101".
    const CString text = LoadStringResource(id);
    const int newline = text.Find('\n');
    if (newline >= 0) return text.Mid(newline + 1);
    if (!text.IsEmpty()) return text;
    CString number;
    number.Format("%u", id);
    return number;
}

}  // namespace

// Registering an id again replaces the earlier resource. Bars that have already loaded it keep
// their buttons, since LoadToolBar copies what it needs.
void RegisterToolBarResource(UINT id, ToolBarResource resource) {
    std::lock_guard lock(ToolBarMutex());
    ToolBarTable()[id] = std::move(resource);
}

// Returns a copy made under the lock, so the caller can read it without holding the mutex.
std::optional<ToolBarResource> FindToolBarResource(UINT id) {
    std::lock_guard lock(ToolBarMutex());
    const auto it = ToolBarTable().find(id);
    if (it == ToolBarTable().end()) return std::nullopt;
    return it->second;
}

CToolBar::CToolBar() = default;
CToolBar::~CToolBar() = default;

// The control style and the border rectangle are ignored here; both ways of creating the bar end
// in the same CreateBar call.
BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, CRect, UINT nID) {
    return CreateBar(pParentWnd, dwStyle, nID);
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CreateBar(pParentWnd, dwStyle, nID); }

BOOL CToolBar::LoadToolBar(UINT nIDResource) {
    const std::optional<ToolBarResource> resource = FindToolBarResource(nIDResource);
    if (!resource) return FALSE;
    m_buttonWidth = resource->buttonWidth;
    m_buttonHeight = resource->buttonHeight;
    // Loading starts from fresh items, so texts, images and separator widths set earlier are gone.
    m_items.clear();
    for (UINT id : resource->items) {
        Item item;
        item.id = id;
        item.style = id ? static_cast<UINT>(TBBS_BUTTON) : TBBS_SEPARATOR;
        m_items.push_back(item);
    }
    // Without this an unchanged client width would make Layout return early and leave the new
    // items with empty rectangles.
    m_layoutWidth = -1;
    SetBarHeight(m_buttonHeight + 2 * kBorder);
    if (GetSafeHwnd()) Invalidate();
    return TRUE;
}

// Const because it only refreshes the cache in the mutable members. Before the window exists the
// width counts as 0, which puts everything in one row.
void CToolBar::Layout() const {
    CRect client;
    if (GetSafeHwnd()) GetClientRect(&client);
    if (client.Width() == m_layoutWidth) return;
    m_layoutWidth = client.Width();
    int x = kBorder, y = kBorder;
    for (Item& item : m_items) {
        // At a client width of 60 with 23 pixel buttons, two fit (2 to 25, 25 to 48). The third
        // would end at 71, beyond 58, and starts the next row at y 24. An item wider than the bar
        // stays at the start of its row, because wrapping needs x past the border.
        const int width = (item.style & TBBS_SEPARATOR) ? (item.width > 0 ? item.width : kSeparatorWidth) : m_buttonWidth;
        // A narrow (floating) bar wraps into rows.
        if (x > kBorder && client.Width() > 0 && x + width > client.Width() - kBorder) {
            x = kBorder;
            y += m_buttonHeight;
        }
        item.rect.SetRect(x, y, x + width, y + m_buttonHeight);
        x += width;
    }
}

UINT CToolBar::GetItemID(int index) const {
    return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].id : 0;
}

// Id 0 is never found, as separators and empty buttons share it. Of duplicate ids the first wins.
int CToolBar::CommandToIndex(UINT nIDFind) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_items[static_cast<size_t>(i)].id == nIDFind && nIDFind) return i;
    return -1;
}

void CToolBar::GetItemRect(int index, LPRECT lpRect) const {
    if (!lpRect) return;
    Layout();
    *lpRect = index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].rect : CRect();
}

// Disabled buttons are hit too, which lets the hover prompt explain them; OnLButtonDown does its
// own check before it accepts a press.
int CToolBar::HitTest(CPoint point) const {
    Layout();
    for (int i = 0; i < GetCount(); ++i) {
        const Item& item = m_items[static_cast<size_t>(i)];
        if (!(item.style & TBBS_SEPARATOR) && item.rect.PtInRect(point)) return i;
    }
    return -1;
}

UINT CToolBar::GetButtonStyle(int index) const {
    return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].style : 0;
}

void CToolBar::SetButtonStyle(int index, UINT nStyle) {
    if (index < 0 || index >= GetCount()) return;
    m_items[static_cast<size_t>(index)].style = nStyle;
    if (GetSafeHwnd()) Invalidate();
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
    if (nIDCount < 0) return FALSE;
    m_items.assign(static_cast<size_t>(nIDCount), Item{});
    for (int i = 0; i < nIDCount; ++i) {
        Item& item = m_items[static_cast<size_t>(i)];
        item.id = lpIDArray ? lpIDArray[i] : 0;
        item.style = lpIDArray && lpIDArray[i] == 0 ? TBBS_SEPARATOR : TBBS_BUTTON;
        // The image number is the position in the array, separators included: ids 101, 0, 102 use
        // images 0 and 2.
        item.image = lpIDArray ? i : -1;
    }
    m_layoutWidth = -1;
    if (GetSafeHwnd()) Invalidate();
    return TRUE;
}

// A text given with SetButtonText and a separator width both survive this call.
void CToolBar::SetButtonInfo(int index, UINT nID, UINT nStyle, int iImage) {
    if (index < 0 || index >= GetCount()) return;
    Item& item = m_items[static_cast<size_t>(index)];
    item.id = nID;
    item.style = nStyle;
    item.image = iImage;
    m_layoutWidth = -1;
    if (GetSafeHwnd()) Invalidate();
}

// The width counts only while the item has the separator style; 0 or less brings back the usual
// width.
void CToolBar::SetSeparatorWidth(int index, int width) {
    if (index < 0 || index >= GetCount()) return;
    m_items[static_cast<size_t>(index)].width = width;
    m_layoutWidth = -1;
    if (GetSafeHwnd()) Invalidate();
}

BOOL CToolBar::SetButtonText(int index, LPCTSTR lpszText) {
    if (index < 0 || index >= GetCount()) return FALSE;
    Item& item = m_items[static_cast<size_t>(index)];
    item.text = lpszText ? lpszText : "";
    // The flag tells a text set to empty from one never set: the first draws no label, the second
    // falls back to the command's string.
    item.hasText = true;
    if (GetSafeHwnd()) Invalidate();
    return TRUE;
}

CString CToolBar::GetButtonText(int index) const {
    if (index < 0 || index >= GetCount()) return CString();
    const Item& item = m_items[static_cast<size_t>(index)];
    return item.hasText ? item.text : ButtonText(item.id);
}

// sizeImage does not scale anything; PaintButton uses its height as an upper limit when it places
// the text under the image.
void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
    m_buttonWidth = sizeButton.cx;
    m_buttonHeight = sizeButton.cy;
    m_imageSize = sizeImage;
    m_layoutWidth = -1;
    SetBarHeight(m_buttonHeight + 2 * kBorder);
    if (GetSafeHwnd()) Invalidate();
}

void CToolBar::SetImageList(CImageList* pList) {
    // The list must come from new, and the caller must not delete it. The list held before is
    // deleted here, so pointers from GetImageList go stale.
    m_images.reset(pList);
    if (GetSafeHwnd()) Invalidate();
}

void CToolBar::SetHotImageList(CImageList* pList) {
    m_hotImages.reset(pList);
    if (GetSafeHwnd()) Invalidate();
}

CString CToolBar::GetTipText(int index) const {
    if (index < 0 || index >= GetCount() || !GetSafeHwnd()) return CString();
    CWnd* parent = GetParent();
    if (!parent) return CString();
    // The parent may point lpszText at a text or fill szText. The structure starts zeroed, so a
    // parent that does not answer yields an empty tip. LPSTR_TEXTCALLBACK is a marker value and
    // must not be read as a string.
    NMTTDISPINFO info{};
    info.hdr = NMHDR{GetSafeHwnd(), static_cast<UINT_PTR>(m_items[static_cast<size_t>(index)].id), TTN_NEEDTEXT};
    parent->SendMessage(WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
    if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACK) return CString(info.lpszText);
    return CString(info.szText);
}

// Reads item.rect as it stands, so Layout must have run before.
void CToolBar::PaintButton(CDC& dc, int index) const {
    const Item& item = m_items[static_cast<size_t>(index)];
    CRect r = item.rect;
    if (item.style & TBBS_SEPARATOR) {
        const int mid = r.CenterPoint().x;
        dc.FillSolidRect(mid, r.top + 2, 1, r.Height() - 4, GetSysColor(COLOR_BTNSHADOW));
        return;
    }
    const bool disabled = (item.style & TBBS_DISABLED) != 0;
    const bool checked = (item.style & TBBS_CHECKED) != 0;
    if (checked) dc.FillSolidRect(&r, GetSysColor(COLOR_BTNHIGHLIGHT));
    // Swapping the two edge colours makes the frame look sunken for a pressed or checked button
    // and raised for the hot one.
    if (index == m_pressed || checked) dc.Draw3dRect(&r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    else if (index == m_hot && !disabled) dc.Draw3dRect(&r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    dc.SetTextColor(GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    CImageList* images = index == m_hot && m_hotImages && !disabled ? m_hotImages.get() : m_images.get();
    if (images && item.image >= 0 && item.image < images->GetImageCount()) {
        const SIZE size = images->GetImageSize();
        const POINT at{r.left + (r.Width() - size.cx) / 2, r.top + 2};
        if (disabled) images->DrawDisabled(&dc, item.image, at);
        else images->Draw(&dc, item.image, at, ILD_TRANSPARENT);
        // The text right under the image, so that it fits a tight button.
        CRect text(r.left, r.top + 2 + std::min<int>(size.cy, m_imageSize.cy), r.right, r.bottom);
        dc.DrawText(GetButtonText(index), &text, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        return;
    }
    dc.DrawText(GetButtonText(index), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void CToolBar::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    if (!IsFloating()) GetBarPaintManager().PaintDockArea(this, &dc, client);
    // Has to come before the loop, since PaintButton does not lay out the items itself.
    Layout();
    const LOGFONT lf = MakeLogFont("宋体", 12);
    CFont font;
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    for (int i = 0; i < GetCount(); ++i) PaintButton(dc, i);
}

namespace {

// A bar with CBRS_FLYBY has the main window show the prompt of the button
// under the mouse (greyed ones too: the prompt says why), its idle text
// for none.
void ShowFlyByPrompt(CToolBar* bar, int index) {
    if (!(bar->GetBarStyle() & CBRS_FLYBY)) return;
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->GetSafeHwnd() || main == bar) return;
    const UINT id = index >= 0 ? bar->GetItemID(index) : 0;
    if (!id) {
        main->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
        return;
    }
    const CString text = CommandPrompt(id, (bar->GetButtonStyle(index) & TBBS_DISABLED) != 0);
    // Sent, not posted: the pointer into the local string is valid only until this function
    // returns.
    main->SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
}

}  // namespace

void CToolBar::OnMouseMove(UINT nFlags, CPoint point) {
    const int hot = HitTest(point);
    if (hot != m_hot) {
        // TME_LEAVE tracking fires once, so it is armed again each time the mouse comes from no
        // button onto one; moving between buttons keeps the running request.
        if (m_hot < 0 && hot >= 0) {
            TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, GetSafeHwnd(), 0};
            TrackMouseEvent(&tme);
        }
        m_hot = hot;
        Invalidate(FALSE);
        ShowFlyByPrompt(this, hot);
    }
    CControlBar::OnMouseMove(nFlags, point);
}

void CToolBar::OnMouseLeave() {
    if (m_hot >= 0) {
        m_hot = -1;
        Invalidate(FALSE);
        ShowFlyByPrompt(this, -1);
    }
    CControlBar::OnMouseLeave();
}

void CToolBar::OnLButtonDown(UINT, CPoint point) {
    const int hit = HitTest(point);
    if (hit < 0 || (m_items[static_cast<size_t>(hit)].style & TBBS_DISABLED)) return;
    m_pressed = hit;
    // With the capture, a release outside the bar still arrives here and clears the pressed state.
    SetCapture();
    Invalidate();
}

void CToolBar::OnLButtonUp(UINT, CPoint point) {
    // The index is saved and cleared first, so the bar is no longer pressed when the command goes
    // out. Releasing over another place than the pressed button cancels the click.
    const int pressed = m_pressed;
    m_pressed = -1;
    if (GetCapture() == this) ReleaseCapture();
    Invalidate();
    if (pressed < 0 || HitTest(point) != pressed) return;
    if (m_items[static_cast<size_t>(pressed)].style & TBBS_CHECKBOX) m_items[static_cast<size_t>(pressed)].style ^= TBBS_CHECKED;
    // This comes last, because the parent's handler may rebuild the items; no member is read after
    // it.
    if (CWnd* owner = GetParent()) owner->SendMessage(WM_COMMAND, m_items[static_cast<size_t>(pressed)].id, 0);
}
