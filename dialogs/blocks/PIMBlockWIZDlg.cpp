/*
 * Leads the user through two pages, one to name a block and one to pick its stocks, and writes the
 * result at the end. Both pages are created at the start and lie in the same place, with only the
 * current one shown. OnNext takes the name from the first page, checks it and loads that block's
 * members into the second; OnFinish reads both pages and replaces the member file. m_nCurrent
 * decides which buttons work, so UpdateButtons has to follow a change of page.
 */
#include "dialogs/blocks/PIMBlockWIZDlg.h"

#include "app/BlockFileNames.h"
#include "app/Environment.h"
#include "data/BlockFileReaders.h"
#include "data/BlockMembers.h"
#include "platform/FileSystem.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

// Has to equal the label the first page gives its row for all blocks, as OnFinish compares the
// chosen category with it.
constexpr const char* kAllBlocks = "全部板块";

const ResourceRegistrar s_pIMBlockWIZDlgTemplate([] {
    using W = PIMBlockWIZDlg;
    constexpr DWORD kShown = WS_VISIBLE;
    constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
    DialogTemplate t;
    t.id = W::IDD;
    t.caption = "板块向导";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 340, 236};
    t.items = {
        DialogItem("Static", 0xFFFF, "", kShown | SS_ETCHEDHORZ, {7, 206, 326, 1}),
        DialogItem("Button", W::IDC_BACK, "上一步(&B)", kButton, {110, 214, 50, 14}),
        DialogItem("Button", W::IDC_NEXT, "下一步(&N)", kButton, {164, 214, 50, 14}),
        DialogItem("Button", IDOK, "完成(&F)", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, {224, 214, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", kButton, {283, 214, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

PIMBlockWIZDlg::PIMBlockWIZDlg(CWnd* parent) : AnswerableDialog(IDD, parent) {}

BOOL PIMBlockWIZDlg::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    CreatePages();
    UpdateButtons();
    return TRUE;
}

void PIMBlockWIZDlg::CreatePages() {
    // The page must exist and hold the preset names before FillCategories runs, since that call
    // fills its lists and looks for the rows to select by these names.
    m_blockPage.Create(PIMBlockPPageBlock::IDD, this);
    m_blockPage.m_strBlockName = m_strBlockName;
    m_blockPage.m_strCategory = m_strCategory;
    m_blockPage.FillCategories();
    AddPage(&m_blockPage, "选择板块");
    m_nLast = 1;
    m_stockPage.Create(PIMBlockPPageT::IDD, this);
    AddPage(&m_stockPage, "选择股票");
    SetPage(0);
}

// m_pages and m_titles share one index, so they must grow together. The pages are members of the
// dialog, and the vector only points to them.
void PIMBlockWIZDlg::AddPage(CWnd* page, const char* title) {
    m_pages.push_back(page);
    m_titles.emplace_back(title);
    CRect client;
    GetClientRect(&client);
    // Of the five margins taken off the height one lies above the page and four below it, for the
    // buttons. With a margin of 10 and a client area of 500 x 380 the page is 480 x 330 at (10,
    // 10) and ends 40 above the bottom.
    page->MoveWindow(m_nMargin, m_nMargin, client.Width() - 2 * m_nMargin, client.Height() - 5 * m_nMargin);
    page->ShowWindow(m_pages.size() == 1 ? SW_SHOW : SW_HIDE);
}

// An index outside the pages, or that of the page already shown, changes nothing, so callers can
// pass m_nCurrent - 1 or + 1 unchecked.
void PIMBlockWIZDlg::SetPage(int index) {
    if (index == m_nCurrent || index < 0 || index >= static_cast<int>(m_pages.size())) return;
    m_pages[static_cast<size_t>(m_nCurrent)]->ShowWindow(SW_HIDE);
    m_pages[static_cast<size_t>(index)]->ShowWindow(SW_SHOW);
    m_nCurrent = index;
    SetWindowText(m_titles[static_cast<size_t>(index)]);
}

void PIMBlockWIZDlg::UpdateButtons() {
    if (CWnd* back = GetDlgItem(IDC_BACK)) back->EnableWindow(m_nCurrent != 0);
    if (CWnd* next = GetDlgItem(IDC_NEXT)) next->EnableWindow(m_nCurrent != m_nLast);
    if (CWnd* finish = GetDlgItem(IDOK)) finish->EnableWindow(m_nCurrent == m_nLast);
}

void PIMBlockWIZDlg::OnBack() {
    SetPage(m_nCurrent - 1);
    UpdateButtons();
}

void PIMBlockWIZDlg::OnNext() {
    m_blockPage.StoreData();
    const CString name = m_blockPage.m_strBlockName;
    // The name is checked before stocks are loaded or the page turns, so a refused name leaves the
    // user where he was. The limit of 32 below counts bytes, and a Chinese character takes more
    // than one.
    if (name.IsEmpty()) {
        ::MessageBox(GetSafeHwnd(), "请输入或选择维护的板块", "板块向导", MB_OK);
        return;
    }
    if (name.GetLength() > 32 || !IsSafeBlockName(name)) {
        ::MessageBox(GetSafeHwnd(), "板块名称不能含有“\\”、“/”、“:”，也不能是“.”或“..”，请重新输入!", "板块向导", MB_OK);
        return;
    }
    // The members shown are those of the block named; a preset block's
    // members are loaded on the first step too.
    if (name != m_strBlockName || !m_stocksLoaded) {
        // A new block passes an empty name, which just clears the chosen list. Going back and on
        // again with the same name skips this branch, so the picks made so far survive.
        m_stockPage.LoadBlockStocks(m_blockPage.m_bNewBlock ? CString() : name);
        m_stocksLoaded = true;
    }
    // Must come after the comparison above, which needs the name from the previous pass.
    m_strBlockName = name;
    // SetPage copies the title into the caption, so the title has to change first.
    if (m_nCurrent + 1 < static_cast<int>(m_titles.size())) m_titles[static_cast<size_t>(m_nCurrent + 1)] = name + "维护";
    SetPage(m_nCurrent + 1);
    UpdateButtons();
}

// With no stocks chosen, no environment or a name that fails the check, nothing is written, yet
// the dialog still closes with IDOK. Answering no to the overwrite question returns early and
// keeps it open.
void PIMBlockWIZDlg::OnFinish() {
    m_blockPage.StoreData();
    m_strBlockName = m_blockPage.m_strBlockName;
    m_strCategory = m_blockPage.m_strCategory;
    const std::vector<StockInfo*> stocks = m_stockPage.ChosenStocks();
    CEnvironment* environment = GetEnvironment();
    if (!stocks.empty() && environment && IsSafeBlockName(m_strBlockName)) {
        // A new block never takes over the member file of another block.
        if (m_blockPage.m_bNewBlock && files::IsFile(BlockMemberFilePath(m_strBlockName).view())) {
            CString text;
            text.Format(" \"%s\" 已经存在，请确认是否覆盖？", m_strBlockName.GetString());
            if (::MessageBox(GetSafeHwnd(), text, "板块向导", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
        }
        // FALSE for the user section and for the row of all blocks, TRUE for a section of the
        // system list. Only a new block uses it; an existing one just has its members replaced.
        const BOOL systemList = m_strCategory.CompareNoCase(kUserBlockSection) != 0 &&
                                m_strCategory.CompareNoCase(kAllBlocks) != 0;
        if (m_blockPage.m_bNewBlock)
            environment->UpdateBlockFile(m_strBlockName.GetString(), 5, nullptr, nullptr, m_strCategory.GetString(),
                                         systemList);
        // One replace of the member file: the chosen stocks in list order.
        ReplaceBlockStocks(m_strBlockName.GetString(), stocks);
    }
    EndDialog(IDOK);
}

// Enter finishes only on the last page; before it, it steps on.
void PIMBlockWIZDlg::OnOK() {
    if (m_nCurrent == m_nLast) OnFinish();
    else OnNext();
}

BOOL PIMBlockWIZDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Only the two step buttons are handled here; 完成 and 取消 go on to the base class.
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_BACK: OnBack(); return TRUE;
        case IDC_NEXT: OnNext(); return TRUE;
        default: break;
        }
    }
    return CNuvBaseDialog::OnCommand(wParam, lParam);
}
