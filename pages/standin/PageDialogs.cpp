/*
 * Shows the ex-rights data dialog either modally from the stack or as one reused modeless window.
 * g_exRightsWindow links the modeless calls: the first creates the window and fills the slot,
 * later ones find it there and only change the stock and show it. The dialog keeps just the
 * pointer to the stock, so the record must outlive its use there.
 */
#include "pages/standin/PageDialogs.h"

#include "app/MainFrameAccess.h"
#include "platform/ui/Resources.h"

namespace {

DialogTemplate MakeTemplate(UINT id, const char* caption, DWORD extraStyle) {
    DialogTemplate t;
    t.id = id;
    t.caption = caption;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | extraStyle;
    t.rect = RECT{0, 0, 240, 120};
    t.items = {DialogItem("Button", IDCANCEL, "关闭", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, {183, 99, 50, 14})};
    return t;
}

const ResourceRegistrar s_templates([] {
    RegisterDialogTemplate(MakeTemplate(CExRightsDataDlg::IDD, "高级复权", 0));
});

// The modeless ex-rights window; the dialog clears this slot as it goes.
void* g_exRightsWindow = nullptr;

}  // namespace

CExRightsDataDlg::CExRightsDataDlg(CWnd* owner) : AnswerableDialog(IDD, owner) {}

void CExRightsDataDlg::SetStock(const StockInfo* stock) {
    m_pStock = stock;
    if (GetSafeHwnd()) Invalidate();
}

void ShowExRightsData(int modal, const StockInfo* stock) {
    if (modal == 1) {
        CExRightsDataDlg dialog(GetMainFrameWnd());
        dialog.m_bModal = 1;
        // No window exists yet, so this only stores the pointer.
        dialog.SetStock(stock);
        dialog.DoModal();
        return;
    }
    auto* window = static_cast<CExRightsDataDlg*>(g_exRightsWindow);
    if (!window) {
        window = new CExRightsDataDlg(GetMainFrameWnd());
        window->m_bModal = static_cast<BYTE>(modal);
        if (!window->Create(CExRightsDataDlg::IDD, GetMainFrameWnd())) {
            delete window;
            return;
        }
        // The slot is filled only after Create has succeeded, so a failed attempt leaves it null
        // and the next call tries again.
        g_exRightsWindow = window;
        window->SetInstanceSlot(&g_exRightsWindow);
        window->SetWindowText("高级复权");
    }
    window->SetStock(stock);
    window->ShowWindow(SW_SHOW);
}

CExRightsDataDlg* GetExRightsDataWindow() { return static_cast<CExRightsDataDlg*>(g_exRightsWindow); }

