/*
 * Edits a single rate in per mille: the constructor takes the current value, the data exchange
 * shows it and reads it back on OK, and the caller then takes it from m_fRate.
 */
#include "dialogs/tools/TaxDlg.h"

#include "dialogs/common/FloatExchange.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Resources.h"

namespace {

ResourceRegistrar s_taxDlgTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
    DialogTemplate t;
    t.id = CTaxDlg::IDD;
    t.caption = "税率(买入卖出税率和)修改";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.faceName = "宋体";
    t.pointSize = 9;
    t.rect = RECT{0, 0, 150, 60};
    t.items = {
        DialogItem("Static", 0xFFFF, "千分之", kShown | SS_LEFT, {12, 14, 30, 10}),
        DialogItem("Edit", CTaxDlg::IDC_RATE, "", kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, {44, 12, 90, 12}),
        DialogItem("Button", IDOK, "确定", kButton | BS_DEFPUSHBUTTON, {20, 38, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", kButton, {80, 38, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

CTaxDlg::CTaxDlg(float rate, CWnd* parent) : CNuvBaseDialog(IDD, parent), m_fRate(rate) {}

void CTaxDlg::DoDataExchange(CDataExchange* pDX) {
    CNuvBaseDialog::DoDataExchange(pDX);
    // Runs in both directions, and cancelling skips the way back, so m_fRate keeps its starting
    // value. No scaling happens here: an entry of 3 is stored as 3, meaning 0.003.
    DDX_Text(pDX, IDC_RATE, m_fRate);
}
