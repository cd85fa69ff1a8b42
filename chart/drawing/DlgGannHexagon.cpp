/*
 * Edits a caller's GannHexagonParams block in a modal dialog and registers both Gann dialogs with
 * the chart hosts. OnInitDialog writes the block into the controls; OnOK reads them back and lets
 * TakeInputs check and store them, closing only when nothing was refused. The block is changed in
 * place, without a working copy.
 */
#include "chart/drawing/DlgGannHexagon.h"

#include <cstdlib>

#include "chart/drawing/DlgGannSquareParam.h"
#include "chart/drawing/GannInputText.h"
#include "chart/framework/VqView.h"
#include "chart/special/GannParamBlocks.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DateTimeCtrl.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

IMPLEMENT_DYNAMIC(CDlgGannHexagon, CNuvBaseDialog)

namespace {

ResourceRegistrar s_dlgGannHexagonTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    DialogTemplate t;
    t.id = CDlgGannHexagon::IDD;
    t.caption = "江恩六角参数设置";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 180, 96};
    t.items.push_back(DialogItem("Static", 0xFFFF, "日期:", kShown | SS_LEFT, {10, 10, 50, 10}));
    t.items.push_back(DialogItem(DATETIMEPICK_CLASS, CDlgGannHexagon::IDC_DATE, "", kShown | WS_TABSTOP,
                                 {62, 8, 106, 13}));
    t.items.push_back(DialogItem("Static", 0xFFFF, "起始价位:", kShown | SS_LEFT, {10, 28, 50, 10}));
    t.items.push_back(DialogItem("Edit", CDlgGannHexagon::IDC_START, "",
                                 kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, {62, 26, 106, 12}));
    t.items.push_back(DialogItem("Static", 0xFFFF, "变换系数:", kShown | SS_LEFT, {10, 46, 50, 10}));
    // CBS_DROPDOWN lets the user type a factor that is not in the list, so the text has to be
    // checked on OK.
    t.items.push_back(DialogItem("ComboBox", CDlgGannHexagon::IDC_FACTOR, "",
                                 kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, {62, 44, 106, 80}));
    t.items.push_back(DialogItem("Button", IDOK, "确定", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, {56, 74, 54, 14}));
    t.items.push_back(DialogItem("Button", IDCANCEL, "取消", kShown | WS_TABSTOP | BS_PUSHBUTTON, {116, 74, 54, 14}));
    RegisterDialogTemplate(std::move(t));
});

// Gives null when the control is missing or is no date picker; callers test for that.
CDateTimeCtrl* Picker(const CWnd* dialog) {
    return dynamic_cast<CDateTimeCtrl*>(dialog->GetDlgItem(CDlgGannHexagon::IDC_DATE));
}

}  // namespace

CDlgGannHexagon::CDlgGannHexagon(CWnd* parent, GannHexagonParams* block) : CNuvBaseDialog(IDD, parent), m_pBlock(block) {}

BOOL CDlgGannHexagon::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FACTOR)))
        for (const char* entry : {"0.001", "0.01", "0.1", "1", "10", "100", "1000"}) combo->AddString(entry);
    if (!m_pBlock) return TRUE;
    if (CDateTimeCtrl* picker = Picker(this)) {
        // The date is one decimal number, year * 10000 + month * 100 + day: 20240315 splits into
        // 2024, 3 and 15. A value such as 0 fails the range check and the picker keeps its own
        // date.
        const int d = m_pBlock->date;
        const int year = d / 10000, month = d / 100 % 100, day = d % 100;
        if (year >= 1970 && month >= 1 && month <= 12 && day >= 1 && day <= 31)
            picker->SetTime(CTime(year, month, day, 0, 0, 0));
    }
    CString text;
    text.Format("%.3f", m_pBlock->startPrice);
    SetDlgItemText(IDC_START, text);
    // Three decimals are shown, and OK stores what is shown: a factor of 1.2346 appears as 1.235
    // and is saved as that.
    text.Format("%.3f", m_pBlock->factor);
    SetDlgItemText(IDC_FACTOR, text);
    return TRUE;
}

// Checks and stores field by field, so a refused factor leaves the new start price in the block
// but the old date. The check comes before strtod because strtod turns text that is no number into
// 0.
const char* CDlgGannHexagon::TakeInputs(const CString& start, const CString& factor, int date, GannHexagonParams& block) {
    if (!IsGannNumberText(start, true)) return "起始价格输入不合法!";
    block.startPrice = std::strtod(start.GetString(), nullptr);
    if (!IsGannNumberText(factor, true)) return "变换系数输入不合法!";
    block.factor = std::strtod(factor.GetString(), nullptr);
    block.date = date;
    return nullptr;
}

void CDlgGannHexagon::OnOK() {
    if (!m_pBlock) return;
    CString start, factor;
    GetDlgItemText(IDC_START, start);
    GetDlgItemText(IDC_FACTOR, factor);
    // The block's date stands unless the picker reports a valid one.
    int date = m_pBlock->date;
    if (CDateTimeCtrl* picker = Picker(this)) {
        CTime when;
        if (picker->GetTime(when) == GDT_VALID) date = when.GetYear() * 10000 + when.GetMonth() * 100 + when.GetDay();
    }
    if (const char* refused = TakeInputs(start, factor, date, *m_pBlock)) {
        ::MessageBox(GetSafeHwnd(), refused, "提示", MB_OK | MB_ICONWARNING);
        // Returning before the base OnOK keeps the dialog open with the user's texts.
        return;
    }
    CNuvBaseDialog::OnOK();
}

// The block arrives as void* and is cast unchecked, so each dialog id must be raised with its own
// block type: GannSquareParams for the square, GannHexagonParams for the hexagon. A null host
// gives a dialog without a parent. The callbacks return TRUE only for OK.
void InstallGannDialogs() {
    RegisterObjectDialog(kGannSquareDialog, [](CVqView* host, void* block) -> BOOL {
        CDlgGannSquareParam dialog(host ? host->GetWindowObject() : nullptr, static_cast<GannSquareParams*>(block));
        return dialog.DoModal() == IDOK;
    });
    RegisterObjectDialog(kGannHexagonDialog, [](CVqView* host, void* block) -> BOOL {
        CDlgGannHexagon dialog(host ? host->GetWindowObject() : nullptr, static_cast<GannHexagonParams*>(block));
        return dialog.DoModal() == IDOK;
    });
}
