/*
 * Lists the stocks of the active page's main table and lets the user put the checked ones into a
 * block. FillRows stores each stock's pointer in its row, and CheckedStocks gets the pointers back
 * from there. Checks changed in the list arrive as a message that refreshes the add button. The
 * block manager runs as a modal dialog, and the chosen name reaches WindowProc as another message,
 * where the block file is updated.
 */
#include "dialogs/blocks/BlockBatch.h"

#include <memory>
#include <string>

#include "app/Environment.h"
#include "app/ui/ProgramGlobals.h"
#include "data/StockInfo.h"
#include "dialogs/blocks/DlgBlockManager.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/TableWindowOps.h"
#include "chart/framework/PageHostView.h"
#include "platform/GbkText.h"
#include "platform/ui/Resources.h"

namespace {

constexpr int kAddToBlockMode = 2;

const ResourceRegistrar s_blockBatchTemplate([] {
    using D = CBlockBatch;
    constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    DialogTemplate t;
    t.id = D::IDD;
    t.caption = "批量操作";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 185, 191};
    // The list has no WS_VISIBLE, so it stays hidden until OnInitDialog has attached it and shows
    // it.
    t.items = {
        DialogItem(WC_LISTVIEW, D::IDC_LIST, "", WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                   {4, 3, 117, 184}),
        DialogItem("Button", D::IDC_ADD_TO_BLOCK, "加入到板块", kButton, {130, 17, 50, 14}),
        DialogItem("Button", D::IDC_CHECK_ALL, "全选中", kButton, {130, 116, 50, 14}),
        DialogItem("Button", D::IDC_CHECK_NONE, "全不选", kButton, {130, 134, 50, 14}),
        DialogItem("Button", IDCANCEL, "关闭", kButton, {130, 174, 50, 14}),
        DialogItem("Button", D::IDC_REMOVE_FROM_BLOCK, "从板块中删除", WS_TABSTOP | BS_PUSHBUTTON, {130, 152, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

CBlockBatch::CBlockBatch(CWnd* owner) : CNuvBaseDialog(IDD, owner) {}

BOOL CBlockBatch::OnInitDialog() {
    m_list.SubclassDlgItem(IDC_LIST, this);
    CNuvBaseDialog::OnInitDialog();
    // Nothing is checked yet; UpdateAddButton enables the button once a check exists.
    if (CWnd* add = GetDlgItem(IDC_ADD_TO_BLOCK)) add->EnableWindow(FALSE);
    m_list.ShowWindow(SW_SHOW);
    m_list.SetImageStyle(18);
    m_list.InsertColumn(0, "股票代码", LVCFMT_CENTER, 80);
    m_list.InsertColumn(1, "股票名称", LVCFMT_CENTER, 80);
    FillRows();
    return TRUE;
}

void CBlockBatch::FillRows() {
    CPageHostFrame* frame = GetActivePageHost();
    CPageHostView* page = frame ? frame->GetActiveCutPage() : nullptr;
    CWnd* table = page ? page->GetMainTable() : nullptr;
    const TableWindowOps& ops = GetTableWindowOps();
    if (!table || !ops.rowStocks) return;
    for (StockInfo* stock : ops.rowStocks(table)) {
        if (!stock) continue;
        CString name = stock->GetName();
        // A Chinese character takes two bytes in GBK, so the cut goes through gbk::CutLength
        // instead of a fixed byte count, which could split one.
        const std::string shortName(name.GetString(), gbk::CutLength(name.view(), 8));
        const int row = m_list.InsertItem(m_list.GetItemCount(), stock->GetCode().Left(6), 0);
        m_list.SetItemText(row, 1, shortName.c_str());
        // The row keeps a borrowed pointer, so the stock must outlive its use in this dialog. The
        // displayed code is cut to 6 characters and cannot stand in for it.
        m_list.SetItemData(row, reinterpret_cast<DWORD_PTR>(stock));
    }
}

std::vector<StockInfo*> CBlockBatch::CheckedStocks() {
    std::vector<std::unique_ptr<CheckedListItem>> checked;
    m_list.GetCheckedItems(checked);
    std::vector<StockInfo*> stocks;
    for (const auto& item : checked)
        if (item->data) stocks.push_back(reinterpret_cast<StockInfo*>(item->data));
    return stocks;
}

void CBlockBatch::SetAllChecks(int image) {
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        // Check marks are image indexes, 1 for checked and 0 for unchecked. The mask names only
        // the image, so the row's text and stock pointer are kept.
        LVITEM item{LVIF_IMAGE, row, 0, 0, 0, nullptr, 0, image, 0, 0};
        m_list.SetItem(&item);
    }
    UpdateAddButton();
}

void CBlockBatch::UpdateAddButton() {
    if (CWnd* add = GetDlgItem(IDC_ADD_TO_BLOCK)) add->EnableWindow(!CheckedStocks().empty());
}

BOOL CBlockBatch::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_CHECK_ALL: SetAllChecks(1); return TRUE;
        case IDC_CHECK_NONE: SetAllChecks(0); return TRUE;
        case IDC_REMOVE_FROM_BLOCK: return TRUE;
        case IDC_ADD_TO_BLOCK: {
            CDlgBlockManager manager(kAddToBlockMode, this);
            // The return value is not needed: the chosen block comes through WindowProc with
            // g_uMsgCompileData.
            manager.DoModal();
            return TRUE;
        }
        default: break;
        }
    }
    return CNuvBaseDialog::OnCommand(wParam, lParam);
}

LRESULT CBlockBatch::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A check changed in the list.
    if (message == g_uMsgCompileDragData) {
        UpdateAddButton();
        return 0;
    }
    // The block manager's chosen block takes the checked stocks.
    if (message == g_uMsgCompileData) {
        const auto* name = reinterpret_cast<const CString*>(lParam);
        if (wParam != 2 || !name) return 0;
        // The checks are read when the answer comes, not when the manager was opened. With none
        // checked the file is left alone, yet 1 is returned.
        const std::vector<StockInfo*> stocks = CheckedStocks();
        if (CEnvironment* environment = GetEnvironment(); environment && !stocks.empty())
            environment->UpdateBlockFile(name->GetString(), 1, nullptr, &stocks, nullptr, FALSE);
        return 1;
    }
    return CNuvBaseDialog::WindowProc(message, wParam, lParam);
}
