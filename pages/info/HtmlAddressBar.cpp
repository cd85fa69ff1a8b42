/*
 * Builds the browser's address bar from a dialog template registered in code, adds the address
 * field as a child window and lays everything out by hand on each resize. The table kTools drives
 * the template, the layout and the command routing, so a button added there appears in all three.
 * Clicks arrive in OnCommand, which either opens the typed address or passes the command to the
 * parent.
 */
#include "pages/info/HtmlAddressBar.h"

#include <algorithm>

#include "app/BrowserPageView.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Resources.h"

namespace {

constexpr UINT kLabelId = 0xFFFF;
constexpr int kMargin = 4, kLabelWidth = 48, kButtonWidth = 48, kFieldHeight = 22, kDroppedHeight = 120;
constexpr int kToolWidth = 40, kWideToolWidth = 60;

struct ToolButton {
    UINT id;
    const char* text;
    int width;
    bool right;  // right of 转到
};
constexpr ToolButton kTools[] = {
    {CHtmlAddressBar::kBack, "后退", kToolWidth, false},
    {CHtmlAddressBar::kForward, "前进", kToolWidth, false},
    {CHtmlAddressBar::kStop, "停止", kToolWidth, false},
    {CHtmlAddressBar::kRefresh, "刷新", kToolWidth, false},
    {CHtmlAddressBar::kFavorites, "收藏", kToolWidth, true},
    {CHtmlAddressBar::kAddFavorite, "加入收藏", kWideToolWidth, true},
    {CHtmlAddressBar::kFavoritesWindow, "收藏夹", kWideToolWidth - 8, true},
};

ResourceRegistrar s_htmlAddressBarTemplate([] {
    // The rectangles of the tool buttons are placeholders, all the same; OnSize gives them their
    // real places. The template has to be registered before CreateOn asks for it by id.
    DialogTemplate t;
    t.id = CHtmlAddressBar::kTemplateId;
    t.style = WS_CHILD;
    t.rect = RECT{0, 0, 300, 18};
    t.items = {
        DialogItem("Static", kLabelId, "地址：", WS_VISIBLE | SS_CENTERIMAGE, {2, 3, 26, 12}),
        DialogItem("Button", CHtmlAddressBar::kGoButton, "转到", WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, {268, 2, 30, 14}),
    };
    for (const ToolButton& tool : kTools)
        t.items.push_back(DialogItem("Button", tool.id, tool.text, WS_VISIBLE | BS_PUSHBUTTON, {0, 2, 20, 14}));
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

BOOL CHtmlAddressBar::CreateOn(CWnd* parent) {
    if (!CDialogBar::Create(parent, kTemplateId, WS_CHILD | WS_VISIBLE | kBarStyle, kBarId)) return FALSE;
    // Set after Create, which takes the default size from the template; the bar would otherwise
    // keep the template's height.
    m_sizeDefault.cy = kHeight;
    return TRUE;
}

int CHtmlAddressBar::OnCreate(LPCREATESTRUCT lpcs) {
    if (CDialogBarBase::OnCreate(lpcs) == -1) return -1;
    // The height of a drop-down combo box at creation includes its opened list, hence 120 and not
    // the field's 22.
    m_address.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, CRect(0, 0, 10, kDroppedHeight),
                     this, kComboId);
    return 0;
}

void CHtmlAddressBar::OnSize(UINT nType, int cx, int cy) {
    CDialogBarBase::OnSize(nType, cx, cy);
    // The navigation buttons and the label at the left, 转到 and the
    // favourites' buttons at the right, the field between.
    const int top = std::max(0, (cy - kFieldHeight) / 2);
    int right = cx - kMargin;
    // At a width of 800 right starts at 796 and loses 40 + 60 + 52, leaving 644 as the start of
    // the right group. The left group ends at 164, the label takes 168 to 216, the go button 592
    // to 640 and the field 216 to 588.
    for (const ToolButton& tool : kTools)
        if (tool.right) right -= tool.width;
    int left = kMargin, afterGo = right;
    for (const ToolButton& tool : kTools) {
        int& at = tool.right ? afterGo : left;
        if (CWnd* button = GetDlgItem(static_cast<int>(tool.id)))
            button->MoveWindow(CRect(at, top, at + tool.width, top + kFieldHeight));
        at += tool.width;
    }
    if (CWnd* label = GetDlgItem(static_cast<int>(kLabelId)))
        label->MoveWindow(CRect(left + kMargin, top, left + kMargin + kLabelWidth, top + kFieldHeight));
    const int fieldLeft = left + kMargin + kLabelWidth;
    // In a narrow bar the button stops at the field's left edge and the field shrinks to zero
    // width, never to a negative one.
    const int buttonLeft = std::max(fieldLeft, right - kMargin - kButtonWidth);
    if (CWnd* go = GetDlgItem(static_cast<int>(kGoButton)))
        go->MoveWindow(CRect(buttonLeft, top, buttonLeft + kButtonWidth, top + kFieldHeight));
    if (m_address.GetSafeHwnd())
        m_address.MoveWindow(CRect(fieldLeft, top, std::max(fieldLeft, buttonLeft - kMargin), top + kFieldHeight));
}

BOOL CHtmlAddressBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (id != kGoButton) {
        for (const ToolButton& tool : kTools)
            if (tool.id == id) {
                // The click counts as handled even when the parent is no browser page, so it does
                // not travel on to the base class.
                if (BrowserPageOf(GetParent())) GetParent()->SendMessage(WM_COMMAND, id, 0);
                return TRUE;
            }
        return CDialogBarBase::OnCommand(wParam, lParam);
    }
    IBrowserPage* view = BrowserPageOf(GetParent());
    if (!view || !m_address.GetSafeHwnd()) return TRUE;
    const CString text = m_address.GetEditText();
    if (!text.IsEmpty()) view->OpenUrl(text.GetString());
    return TRUE;
}
