/*
 * Extends the tool-bar customise dialog from outside by filtering its messages. Attach installs
 * Filter, WM_INITDIALOG then builds the text selector in space added below the client area, and a
 * new choice goes through OnTextChosen to the bar. m_dialog is set only between Attach and
 * WM_NCDESTROY, which tells the destructor whether there is still a filter to remove.
 */
#include "bars/toolbar/CustomizeDialog.h"

#include "bars/toolbar/ToolBarEx.h"
#include "platform/ui/OwnerDraw.h"
#include "platform/ui/ToolBarCustomizeDlg.h"

namespace {

// The position in this list is the text option itself: OnInitDialog selects by option and
// OnTextChosen hands the selected index to the bar. Reordering the texts would change their
// meaning.
constexpr const char* kTextChoices[] = {"显示文字标签", "选择性地将文字置于右侧", "无文字标签"};
constexpr DWORD kSelectorStyle = 0x50210003;  // child, visible, vertical scroll, tab stop, drop-down list
// Pixels added to the window height for the new row, whereas the controls in it are placed in
// dialog units.
constexpr int kExtraHeight = 24 + 3;

// A rectangle of dialog units (x, y, width, height) below the client area.
CRect BelowClient(const CToolBarCustomizeDlg& dialog, const CRect& client, int x, int y, int cx, int cy) {
    RECT r{x, y, x + cx, y + cy};
    // Converts dialog units to pixels by the dialog's font, so the row scales with the dialog's
    // other controls.
    dialog.MapDialogRect(&r);
    return CRect(client.left + r.left, client.bottom + r.top, client.left + r.right, client.bottom + r.bottom);
}

}  // namespace

CCustomizeDialog::CCustomizeDialog(CToolBarEx* bar, int textOption, int iconOption)
    : m_bar(bar), m_textOption(textOption), m_iconOption(iconOption) {}

CCustomizeDialog::~CCustomizeDialog() {
    // The filter captures this object, so it must not stay on a dialog that outlives it.
    if (m_dialog) m_dialog->SetMessageFilter(nullptr);
}

// Small icons are 15 high and give 21; large ones are 24 high and give 30.
int CCustomizeDialog::ItemHeight(int iconOption) { return CToolBarEx::IconSize(iconOption).cy + 6; }

void CCustomizeDialog::Attach(CToolBarCustomizeDlg& dialog) {
    m_dialog = &dialog;
    dialog.SetMessageFilter(
        [this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) { return Filter(message, wParam, lParam, result); });
}

void CCustomizeDialog::SetTextOptions(int option) {
    m_textOption = option;
    // Setting the selection from code sends no CBN_SELCHANGE, so this does not call back into the
    // bar.
    if (m_textSelector.GetSafeHwnd()) m_textSelector.SetCurSel(option);
}

bool CCustomizeDialog::Filter(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
        // OnInitDialog runs the dialog's default handling itself, so the message counts as handled
        // here.
        case WM_INITDIALOG: *result = OnInitDialog(wParam, lParam); return true;
        case WM_COMMAND:
            if (LOWORD(wParam) == kTextSelectorId && HIWORD(wParam) == CBN_SELCHANGE) {
                OnTextChosen();
                *result = 0;
                return true;
            }
            return false;
        case WM_MEASUREITEM: {
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            if (!measure || (measure->CtlID != IDC_TBCUST_AVAILABLE && measure->CtlID != IDC_TBCUST_CURRENT)) return false;
            // Owner-drawn lists ask for their item height while they are being created, before
            // WM_INITDIALOG. The filter therefore has to be attached by then, and the height comes
            // from the bar's current icon option.
            measure->itemHeight = static_cast<UINT>(ItemHeight(CToolBarEx::GetIconOptions()));
            *result = TRUE;
            return true;
        }
        // Forgets the dialog so that the destructor does not touch a dead window, and lets the
        // message continue to the dialog's own clean-up.
        case WM_NCDESTROY: m_dialog = nullptr; return false;
        default: return false;
    }
}

LRESULT CCustomizeDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    CToolBarCustomizeDlg& dialog = *m_dialog;
    CRect client, window;
    // Both sizes are taken before the window grows: the old client bottom is the origin of the new
    // row, and the old height is the base for the resize.
    dialog.GetClientRect(&client);
    dialog.GetWindowRect(&window);
    CFont* font = dialog.GetFont();
    m_textLabel.Create("文字选项:", WS_CHILD | WS_VISIBLE, BelowClient(dialog, client, 4, 2, 49, 8), &dialog, 0xFFFF);
    // The height of 50 includes the dropped-down list, not just the closed box.
    m_textSelector.Create(kSelectorStyle, BelowClient(dialog, client, 52, 0, 123, 50), &dialog, kTextSelectorId);
    if (font) {
        m_textLabel.SetFont(font, FALSE);
        m_textSelector.SetFont(font, FALSE);
    }
    for (const char* choice : kTextChoices) m_textSelector.AddString(choice);
    m_textSelector.SetCurSel(m_textOption);
    dialog.SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() + kExtraHeight,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CString text;
    if (m_bar) m_bar->GetWindowText(text);
    if (!text.IsEmpty()) {
        CString caption;
        dialog.GetWindowText(caption);
        dialog.SetWindowText(caption + " - " + text);
    }
    return dialog.DefaultProc(WM_INITDIALOG, wParam, lParam);
}

void CCustomizeDialog::OnTextChosen() {
    const int choice = m_textSelector.GetCurSel();
    // GetCurSel gives a negative value when nothing is selected; the current option then stays.
    if (choice < 0) return;
    m_textOption = choice;
    if (m_bar) m_bar->SetTextOptions(choice, TRUE);
}
