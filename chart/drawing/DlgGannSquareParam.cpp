/*
 * Edits a caller's GannSquareParams block in a modal dialog. OnInitDialog fills the combos and
 * shows the block's values; OnOK gathers the controls with ReadControls and hands them to
 * TakeInputs, which checks and stores them one after another. TakeInputs is static and works on
 * plain values, so it needs no window. For algorithm and arrangement the row number in the combo
 * is the stored value, so the order of those entries matters.
 */
#include "chart/drawing/DlgGannSquareParam.h"

#include <cstdlib>

#include "chart/drawing/GannInputText.h"
#include "chart/special/GannParamBlocks.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

IMPLEMENT_DYNAMIC(CDlgGannSquareParam, CNuvBaseDialog)

namespace {

const char* const kSteps[] = {"0.001", "0.01", "0.1", "1", "10", "100", "1000"};
// The star is part of the entry text, so OnInitDialog must build the same text for 7 and 25 to
// find their rows.
const char* const kGrids[] = {"7 *", "9", "11", "13", "15", "17", "19", "21", "23", "25 *"};

ResourceRegistrar s_dlgGannSquareParamTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    constexpr DWORD kCombo = kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN;
    // Step and grid accept typed text and are checked in TakeInputs; the two list-only combos can
    // hold nothing but their own rows.
    constexpr DWORD kList = kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
    DialogTemplate t;
    t.id = CDlgGannSquareParam::IDD;
    t.caption = "江恩正方参数设置";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 180, 150};
    // The label sits 2 units below the y of its field, to line up with the text inside it: y 8
    // puts the label at 10.
    auto label = [&](const char* text, int y) {
        t.items.push_back(DialogItem("Static", 0xFFFF, text, kShown | SS_LEFT, {10, y + 2, 50, 10}));
    };
    label("起始价:", 8);
    t.items.push_back(DialogItem("Edit", CDlgGannSquareParam::IDC_START, "",
                                 kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, {62, 8, 106, 12}));
    label("步长:", 26);
    t.items.push_back(DialogItem("ComboBox", CDlgGannSquareParam::IDC_STEP, "", kCombo, {62, 26, 106, 80}));
    label("格数:", 44);
    t.items.push_back(DialogItem("ComboBox", CDlgGannSquareParam::IDC_GRID, "", kCombo, {62, 44, 106, 90}));
    label("算法:", 62);
    t.items.push_back(DialogItem("ComboBox", CDlgGannSquareParam::IDC_ALGORITHM, "", kList, {62, 62, 106, 40}));
    label("排列方式:", 80);
    t.items.push_back(DialogItem("ComboBox", CDlgGannSquareParam::IDC_ARRANGEMENT, "", kList, {62, 80, 106, 40}));
    t.items.push_back(DialogItem("Button", CDlgGannSquareParam::IDC_SHOW_NUMBERS, "显示编号",
                                 kShown | WS_TABSTOP | BS_AUTOCHECKBOX, {10, 100, 80, 10}));
    t.items.push_back(DialogItem("Button", IDOK, "确定", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, {56, 126, 54, 14}));
    t.items.push_back(DialogItem("Button", IDCANCEL, "取消", kShown | WS_TABSTOP | BS_PUSHBUTTON, {116, 126, 54, 14}));
    RegisterDialogTemplate(std::move(t));
});

CComboBox* Combo(const CWnd* dialog, int id) { return dynamic_cast<CComboBox*>(dialog->GetDlgItem(id)); }

void Fill(CComboBox* combo, std::initializer_list<const char*> entries) {
    if (!combo) return;
    for (const char* entry : entries) combo->AddString(entry);
}

// Selects the entry that begins with text and shows text.
void SelectPrefix(CWnd* dialog, int id, const CString& text) {
    CComboBox* combo = Combo(dialog, id);
    if (!combo) return;
    for (int i = 0; i < combo->GetCount(); ++i) {
        CString entry;
        combo->GetLBText(i, entry);
        if (entry.Find(text) == 0) {
            combo->SetCurSel(i);
            break;
        }
    }
    // Selecting a row replaces the edit text, so the exact text is put back last. Size 1 gives
    // "1", which first matches the entry "11"; this line makes the combo show "1" again. A value
    // with no matching entry, such as a step of 5, still appears, as "5.000".
    combo->SetWindowText(text);
}

}  // namespace

// Keeps the caller's pointer, so the block must live until the dialog has closed.
CDlgGannSquareParam::CDlgGannSquareParam(CWnd* parent, GannSquareParams* block)
    : CNuvBaseDialog(IDD, parent), m_pBlock(block) {}

BOOL CDlgGannSquareParam::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    // Fill takes a braced list, not an array, so an entry added to kSteps or kGrids must be added
    // here too.
    Fill(Combo(this, IDC_STEP), {kSteps[0], kSteps[1], kSteps[2], kSteps[3], kSteps[4], kSteps[5], kSteps[6]});
    Fill(Combo(this, IDC_GRID), {kGrids[0], kGrids[1], kGrids[2], kGrids[3], kGrids[4], kGrids[5], kGrids[6], kGrids[7],
                                 kGrids[8], kGrids[9]});
    Fill(Combo(this, IDC_ALGORITHM), {"阻力位", "支撑位"});
    Fill(Combo(this, IDC_ARRANGEMENT), {"逆时针排列 *", "普通排列"});
    if (!m_pBlock) return TRUE;
    CString text;
    text.Format("%.3f", m_pBlock->step);
    SelectPrefix(this, IDC_STEP, text);
    if (m_pBlock->gridSize == 7 || m_pBlock->gridSize == 25) text.Format("%d *", m_pBlock->gridSize);
    else text.Format("%d", m_pBlock->gridSize);
    SelectPrefix(this, IDC_GRID, text);
    // Values other than 1 fall back to row 0, here and for the arrangement; ReadControls reads the
    // rows back by the same rule.
    if (CComboBox* c = Combo(this, IDC_ALGORITHM)) c->SetCurSel(m_pBlock->algorithm == 1 ? 1 : 0);
    text.Format("%.3f", m_pBlock->startPrice);
    SetDlgItemText(IDC_START, text);
    if (CComboBox* c = Combo(this, IDC_ARRANGEMENT)) c->SetCurSel(m_pBlock->arrangement == 1 ? 1 : 0);
    CheckDlgButton(IDC_SHOW_NUMBERS, m_pBlock->showNumbers ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

// The order is step, grid size, algorithm, start price, arrangement, numbers. With a bad start
// price the first three are already in the block, while arrangement and showNumbers keep their old
// values.
const char* CDlgGannSquareParam::TakeInputs(const Inputs& in, GannSquareParams& block) {
    if (!IsGannNumberText(in.step, true)) return "步长输入不合法!";
    block.step = std::strtod(in.step.GetString(), nullptr);
    int size = 0;
    // The table holds 25 x 25 cells: other sizes are refused.
    if (!ParseGannGridSize(in.grid, size) || size < 1 || size > 25) return "格数输入不合法!";
    block.gridSize = size;
    block.algorithm = in.algorithm;
    if (!IsGannNumberText(in.start, true)) return "起始价格输入不合法!";
    block.startPrice = std::strtod(in.start.GetString(), nullptr);
    block.arrangement = in.arrangement;
    block.showNumbers = in.showNumbers;
    return nullptr;
}

CDlgGannSquareParam::Inputs CDlgGannSquareParam::ReadControls() const {
    Inputs in;
    GetDlgItemText(IDC_STEP, in.step);
    GetDlgItemText(IDC_GRID, in.grid);
    GetDlgItemText(IDC_START, in.start);
    // With no row selected GetCurSel gives -1, which becomes 0. A missing combo leaves the 0 set
    // by Inputs.
    if (CComboBox* c = Combo(this, IDC_ALGORITHM)) in.algorithm = c->GetCurSel() == 1 ? 1 : 0;
    if (CComboBox* c = Combo(this, IDC_ARRANGEMENT)) in.arrangement = c->GetCurSel() == 1 ? 1 : 0;
    in.showNumbers = IsDlgButtonChecked(IDC_SHOW_NUMBERS) ? 1 : 0;
    return in;
}

void CDlgGannSquareParam::OnOK() {
    // TakeInputs gets the block by reference, so a null pointer has to be turned away before the
    // call.
    if (!m_pBlock) return;
    if (const char* refused = TakeInputs(ReadControls(), *m_pBlock)) {
        ::MessageBox(GetSafeHwnd(), refused, "提示", MB_OK | MB_ICONWARNING);
        // The base OnOK, which ends the dialog, is skipped so the user can correct the refused
        // field.
        return;
    }
    CNuvBaseDialog::OnOK();
}
