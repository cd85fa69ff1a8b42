#include "pages/info/HtmlAddressBar.h"

#include <algorithm>

#include "pages/info/standin/VqHtmlManView.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Resources.h"

namespace {

constexpr UINT kLabelId = 0xFFFF;
constexpr int kMargin = 4, kLabelWidth = 48, kButtonWidth = 48, kFieldHeight = 22, kDroppedHeight = 120;

ResourceRegistrar s_template([] {
    DialogTemplate t;
    t.id = CHtmlAddressBar::kTemplateId;
    t.style = WS_CHILD;
    t.rect = RECT{0, 0, 300, 18};
    t.items = {
        DialogItem("Static", kLabelId, "地址：", WS_VISIBLE | SS_CENTERIMAGE, {2, 3, 26, 12}),
        DialogItem("Button", CHtmlAddressBar::kGoButton, "转到", WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, {268, 2, 30, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

BOOL CHtmlAddressBar::CreateOn(CWnd* parent) {
    if (!CDialogBar::Create(parent, kTemplateId, WS_CHILD | WS_VISIBLE | kBarStyle, kBarId)) return FALSE;
    m_sizeDefault.cy = kHeight;
    return TRUE;
}

int CHtmlAddressBar::OnCreate(LPCREATESTRUCT lpcs) {
    if (CDialogBarBase::OnCreate(lpcs) == -1) return -1;
    m_address.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, CRect(0, 0, 10, kDroppedHeight),
                     this, kComboId);
    return 0;
}

void CHtmlAddressBar::OnSize(UINT nType, int cx, int cy) {
    CDialogBarBase::OnSize(nType, cx, cy);
    // The label at the left, 转到 at the right, the field between.
    const int top = std::max(0, (cy - kFieldHeight) / 2);
    if (CWnd* label = GetDlgItem(static_cast<int>(kLabelId)))
        label->MoveWindow(CRect(kMargin, top, kMargin + kLabelWidth, top + kFieldHeight));
    const int buttonLeft = std::max(kMargin + kLabelWidth, cx - kMargin - kButtonWidth);
    if (CWnd* go = GetDlgItem(static_cast<int>(kGoButton)))
        go->MoveWindow(CRect(buttonLeft, top, buttonLeft + kButtonWidth, top + kFieldHeight));
    if (m_address.GetSafeHwnd())
        m_address.MoveWindow(CRect(kMargin + kLabelWidth, top, std::max(kMargin + kLabelWidth, buttonLeft - kMargin),
                                   top + kFieldHeight));
}

BOOL CHtmlAddressBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) != kGoButton) return CDialogBarBase::OnCommand(wParam, lParam);
    auto* view = dynamic_cast<CVqHtmlManView*>(GetParent());
    if (!view || !m_address.GetSafeHwnd()) return TRUE;
    const CString text = m_address.GetEditText();
    if (!text.IsEmpty()) view->OpenUrl(text.GetString());
    return TRUE;
}
