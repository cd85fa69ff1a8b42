/*
 * Combines two stock blocks by union, difference or intersection, shows the result and can add it
 * to a block. Each choice opens the block manager as a modal dialog, which answers with a message;
 * m_nPickTarget says what that answer is for and so is set before the dialog opens. The two labels
 * hold the chosen block names, and OnCalculate reads them back to load the blocks. The result
 * exists only as list rows, so deleting a row removes its stock from what is saved later.
 */
#include "dialogs/blocks/BlockCalDlg.h"

#include <algorithm>
#include <string>

#include "app/Environment.h"
#include "app/ui/ProgramGlobals.h"
#include "controls/ListBitmaps.h"
#include "data/BlockCombination.h"
#include "data/StockInfo.h"
#include "dialogs/blocks/BlockIncludeDlg.h"
#include "dialogs/blocks/DlgBlockManager.h"
#include "platform/GbkText.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

constexpr int kSaveMode = 16, kChooseMode = 32;
constexpr int kRowImage = 3;

const ResourceRegistrar s_blockCalDlgTemplate([] {
    using D = CBlockCalDlg;
    constexpr DWORD kShown = WS_VISIBLE;
    constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
    DialogTemplate t;
    t.id = D::IDD;
    t.caption = "板块组合计算";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.faceName = "MS Shell Dlg";
    t.pointSize = 8;
    t.rect = RECT{0, 0, 217, 193};
    t.items = {
        DialogItem("Static", D::IDC_RESULT_TEXT, "计算结果：", kShown | SS_LEFT, {4, 2, 122, 8}),
        DialogItem(WC_LISTVIEW, D::IDC_RESULT, "", WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                   {4, 13, 143, 175}),
        DialogItem("Button", D::IDC_PICK_ONE, "选择组合&1", kButton, {155, 13, 50, 14}),
        DialogItem("Static", D::IDC_BLOCK_ONE, "请选择...", kShown | SS_LEFT, {155, 31, 50, 8}),
        DialogItem("ComboBox", D::IDC_OPERATION, "", kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                   {155, 46, 50, 51}),
        DialogItem("Static", D::IDC_BLOCK_TWO, "请选择...", kShown | SS_LEFT, {155, 65, 50, 8}),
        DialogItem("Button", D::IDC_PICK_TWO, "选择组合&2", kButton, {155, 77, 50, 14}),
        DialogItem("Button", D::IDC_CALCULATE, "开始计算(&C)", kButton, {155, 100, 50, 14}),
        DialogItem("Button", D::IDC_DELETE, "删除股票(&D)", kButton, {155, 130, 50, 14}),
        DialogItem("Button", D::IDC_SAVE, "加到板块(&A)", kButton, {155, 148, 50, 14}),
        DialogItem("Button", IDCANCEL, "关闭", kButton, {155, 174, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

// Without an environment the block counts as empty, and the calculation goes on with no stocks on
// that side.
std::vector<StockInfo*> BlockStocks(const CString& name) {
    std::vector<StockInfo*> stocks;
    if (CEnvironment* environment = GetEnvironment()) environment->LoadBlockFile(&stocks, name.GetString(), FALSE, nullptr);
    return stocks;
}

}  // namespace

CBlockCalDlg::CBlockCalDlg(CWnd* owner) : CNuvBaseDialog(IDD, owner) {}

BOOL CBlockCalDlg::OnInitDialog() {
    m_result.SubclassDlgItem(IDC_RESULT, this);
    CNuvBaseDialog::OnInitDialog();
    m_result.ShowWindow(SW_SHOW);
    if (CreateImageListFromBitmap(m_images, CBlockIncludeDlg::IDB_IMAGES, RGB(0, 128, 128)))
        m_result.SetImageList(&m_images, LVSIL_SMALL);
    if (auto* operation = dynamic_cast<CComboBox*>(GetDlgItem(IDC_OPERATION))) {
        // The position of a text becomes m_nOperation, so this order must agree with the operation
        // codes that Combine passes on.
        for (const char* text : {"并集 (+)", "差集 (-)", "交集 (*)"}) operation->AddString(text);
        // On Windows, selecting an entry from code sends no CBN_SELCHANGE, so m_nOperation is not
        // written here and must already hold kUnion.
        operation->SetCurSel(kUnion);
    }
    m_result.InsertColumn(0, "股票代码", LVCFMT_CENTER, 80);
    m_result.InsertColumn(1, "股票名称", LVCFMT_CENTER, 80);
    m_result.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    m_result.DeleteAllItems();
    Enable(IDC_CALCULATE, false);
    Enable(IDC_DELETE, false);
    Enable(IDC_SAVE, false);
    Enable(IDC_PICK_TWO, true);
    if (CWnd* pick = GetDlgItem(IDC_PICK_ONE)) pick->SetFocus();
    // FALSE tells the dialog manager to keep the focus just set.
    return FALSE;
}

void CBlockCalDlg::Enable(UINT id, bool enable) {
    if (CWnd* item = GetDlgItem(id)) item->EnableWindow(enable);
}

BOOL CBlockCalDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (id == IDC_OPERATION && HIWORD(wParam) == CBN_SELCHANGE) {
        // This does not check whether both blocks are chosen; OnCalculate does, and asks for what
        // is missing.
        Enable(IDC_CALCULATE, true);
        // GetCurSel gives -1 when nothing is selected, which is raised to 0 so that the BYTE does
        // not become 255.
        if (auto* operation = dynamic_cast<CComboBox*>(GetDlgItem(IDC_OPERATION)))
            m_nOperation = static_cast<BYTE>(std::max(0, operation->GetCurSel()));
        return TRUE;
    }
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (id) {
        case IDC_PICK_ONE: OnPick(kPickOne); return TRUE;
        case IDC_PICK_TWO: OnPick(kPickTwo); return TRUE;
        case IDC_CALCULATE: OnCalculate(); return TRUE;
        case IDC_DELETE: OnDeleteStocks(); return TRUE;
        case IDC_SAVE: OnSaveToBlock(); return TRUE;
        default: break;
        }
    }
    return CNuvBaseDialog::OnCommand(wParam, lParam);
}

void CBlockCalDlg::OnPick(int target) {
    m_nPickTarget = target;
    CDlgBlockManager manager(kChooseMode, this);
    if (manager.DoModal() == IDOK) {
        // A new first block makes the shown result out of date, so it is cleared. Changing the
        // second keeps the rows until the next calculation.
        if (target == kPickOne) {
            m_result.DeleteAllItems();
            Enable(IDC_PICK_ONE, true);
            Enable(IDC_DELETE, false);
            Enable(IDC_SAVE, false);
            SetDlgItemText(IDC_RESULT_TEXT, "计算结果:");
        }
        Enable(IDC_PICK_TWO, true);
    }
    // Runs after a cancel too, since the flags remember earlier picks.
    if (m_bOneChosen && m_bTwoChosen) Enable(IDC_CALCULATE, true);
}

LRESULT CBlockCalDlg::OnChosenBlock(WPARAM wParam, LPARAM lParam) {
    const auto* name = reinterpret_cast<const CString*>(lParam);
    if (wParam != 2 || !name) return 0;
    // The first two targets only note a name and a flag, answering 0. The third writes the
    // remaining rows to the named block and answers 1.
    switch (m_nPickTarget) {
    case kPickOne:
        SetDlgItemText(IDC_BLOCK_ONE, *name);
        m_bOneChosen = 1;
        return 0;
    case kPickTwo:
        SetDlgItemText(IDC_BLOCK_TWO, *name);
        m_bTwoChosen = 1;
        return 0;
    case kPickTarget: {
        const std::vector<StockInfo*> stocks = ResultStocks();
        if (CEnvironment* environment = GetEnvironment(); environment && !stocks.empty())
            environment->UpdateBlockFile(name->GetString(), 1, nullptr, &stocks, nullptr, FALSE);
        return 1;
    }
    default: return 0;
    }
}

std::vector<StockInfo*> CBlockCalDlg::Combine(const std::vector<StockInfo*>& a, const std::vector<StockInfo*>& b,
                                              BYTE operation, bool sameBlock) {
    return CombineBlockMembers(a, b, operation, sameBlock);
}

void CBlockCalDlg::OnCalculate() {
    // The button stays off until OnPick finds both blocks chosen or the operation changes, so the
    // same calculation is not repeated.
    Enable(IDC_CALCULATE, false);
    if (!m_bOneChosen || !m_bTwoChosen) {
        // Tested in order: both missing, then the first; what remains is a missing second.
        const char* text = !m_bOneChosen && !m_bTwoChosen ? "请选择两个股票组合!" : !m_bOneChosen ? "请选择组合一!" : "请选择组合二!";
        ::MessageBox(GetSafeHwnd(), text, "提示：", MB_OK | MB_ICONINFORMATION);
        Enable(IDC_PICK_ONE, true);
        return;
    }
    // The names are compared without regard to case, so the same block picked twice is reported to
    // Combine as sameBlock.
    CString nameA, nameB;
    GetDlgItemText(IDC_BLOCK_ONE, nameA);
    GetDlgItemText(IDC_BLOCK_TWO, nameB);
    // Each block is read once; membership is looked up in its codes.
    ShowResult(Combine(BlockStocks(nameA), BlockStocks(nameB), m_nOperation, nameA.CompareNoCase(nameB) == 0));
    Enable(IDC_PICK_ONE, true);
    Enable(IDC_PICK_TWO, true);
}

void CBlockCalDlg::ShowResult(const std::vector<StockInfo*>& stocks) {
    CString text;
    text.Format("计算结果:共 %4d 只股票", static_cast<int>(stocks.size()));
    SetDlgItemText(IDC_RESULT_TEXT, text);
    m_result.DeleteAllItems();
    if (!stocks.empty()) {
        Enable(IDC_DELETE, true);
        Enable(IDC_SAVE, true);
    }
    // The pointers are used without a check, so the caller must pass no nulls. SetItemData keeps
    // each one for ResultStocks.
    for (StockInfo* stock : stocks) {
        const int row = m_result.InsertItem(m_result.GetItemCount(), stock->GetCode().Left(6), kRowImage);
        const CString name = stock->GetName();
        m_result.SetItemText(row, 1, std::string(name.GetString(), gbk::CutLength(name.view(), 8)).c_str());
        m_result.SetItemData(row, reinterpret_cast<DWORD_PTR>(stock));
    }
}

std::vector<StockInfo*> CBlockCalDlg::ResultStocks() {
    std::vector<StockInfo*> stocks;
    for (int row = 0; row < m_result.GetItemCount(); ++row)
        if (auto* stock = reinterpret_cast<StockInfo*>(m_result.GetItemData(row))) stocks.push_back(stock);
    return stocks;
}

void CBlockCalDlg::OnDeleteStocks() {
    // With no row selected the result is -1, which leads to the question about deleting
    // everything; No or Cancel then selects the first row.
    const int selected = m_result.GetNextItem(-1, LVNI_SELECTED);
    if (selected >= 0) {
        m_result.DeleteItem(selected);
        if (const int count = m_result.GetItemCount(); count > 0) {
            // The row that moved up is selected, or else the last one: of 5 rows, deleting row 1
            // selects 1 again, and deleting row 4 selects min(4, 3) = 3.
            const int next = std::min(selected, count - 1);
            m_result.SetItemState(next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_result.SetSelectionMark(next);
        }
    } else if (::MessageBox(GetSafeHwnd(), "确认要删除全部的结果？", "提示", MB_YESNOCANCEL | MB_ICONINFORMATION) == IDYES) {
        m_result.DeleteAllItems();
        Enable(IDC_PICK_ONE, true);
        Enable(IDC_PICK_TWO, true);
        Enable(IDC_DELETE, false);
        Enable(IDC_SAVE, false);
    } else if (m_result.GetItemCount() > 0) {
        m_result.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_result.SetSelectionMark(0);
    }
    // Reached on each path, so the caption is rewritten even if no row went.
    AfterRowsRemoved();
}

void CBlockCalDlg::AfterRowsRemoved() {
    CString text;
    text.Format("删除结果:还有 %4d 只股票", m_result.GetItemCount());
    SetDlgItemText(IDC_RESULT_TEXT, text);
    // An empty list leaves nothing to delete or save, so both buttons go off; ShowResult turns
    // them on again for a result with stocks.
    if (m_result.GetItemCount() == 0) {
        Enable(IDC_DELETE, false);
        Enable(IDC_SAVE, false);
    }
}

void CBlockCalDlg::OnSaveToBlock() {
    if (m_result.GetItemCount() == 0) {
        ::MessageBox(GetSafeHwnd(), "没有要加入到板块的股票!", "提示", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Set before DoModal, so that the name sent back goes to the saving branch of OnChosenBlock
    // and not to a label.
    m_nPickTarget = kPickTarget;
    CDlgBlockManager manager(kSaveMode, this);
    manager.DoModal();
}

LRESULT CBlockCalDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == g_uMsgCompileData) return OnChosenBlock(wParam, lParam);
    return CNuvBaseDialog::WindowProc(message, wParam, lParam);
}
