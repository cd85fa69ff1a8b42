/*
 * Lets the user pick a block category on the left and one of its blocks on the right, or type the
 * name of a new block. The lists are filled from the environment and the block-list files. A row
 * picked in either list comes back through WindowProc as WM_LIST_NOTIFY, and OnListNotify records
 * it in m_strCategory or m_strBlockName. The wizard creates the page, presets those two strings
 * and then calls FillCategories, which fills both lists. StoreData has to run before
 * m_strBlockName is read, since typed text stays in the edit until then.
 */
#include "dialogs/blocks/PIMBlockPPageBlock.h"

#include <algorithm>

#include "app/BlockFileNames.h"
#include "app/Environment.h"
#include "app/DirectoryTable.h"
#include "platform/FileSystem.h"
#include "platform/ui/Resources.h"

namespace {

constexpr const char* kAllBlocks = "全部板块";
constexpr int kListImage = 9;

// The page is a child window, and DS_CONTROL lets Tab move between its controls and those of the
// wizard around it. The name edit starts disabled: a name can be typed only after OnNewBlock
// enables it.
const ResourceRegistrar s_pIMBlockPPageBlockTemplate([] {
    using P = PIMBlockPPageBlock;
    constexpr DWORD kShown = WS_VISIBLE;
    constexpr DWORD kList = kShown | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS;
    DialogTemplate t;
    t.id = P::IDD;
    t.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    t.rect = RECT{0, 0, 320, 190};
    t.items = {
        DialogItem(WC_LISTVIEW, P::IDC_CATEGORIES, "", kList | LVS_SINGLESEL, {0, 0, 100, 160}),
        DialogItem(WC_LISTVIEW, P::IDC_BLOCKS, "", kList | LVS_SINGLESEL, {106, 0, 200, 160}),
        DialogItem("Static", 0xFFFF, "板块：", kShown | SS_LEFT, {0, 168, 26, 10}),
        DialogItem("Edit", P::IDC_NAME, "", kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | WS_DISABLED,
                   {28, 166, 150, 13}),
        DialogItem("Button", P::IDC_NEW, "新建板块", kShown | WS_TABSTOP | BS_PUSHBUTTON, {186, 165, 56, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

bool SameNoCase(const CString& a, const char* b) { return a.CompareNoCase(b) == 0; }

// A report view draws no rows until it has a column, so each list gets one. It takes the client
// width less 20 pixels, but at least 40: 150 gives 130, 50 gives 40.
void AddColumn(CListCtrl& list) {
    CRect client;
    list.GetClientRect(&client);
    list.InsertColumn(0, "", LVCFMT_LEFT, std::max(40, client.Width() - 20));
}

}  // namespace

PIMBlockPPageBlock::PIMBlockPPageBlock() : CNuvBaseDialog(IDD, nullptr) {}

BOOL PIMBlockPPageBlock::OnInitDialog() {
    // Both members must be attached to their controls before the list calls below can work. No
    // rows are inserted here, because the wizard sets the preset strings first and then calls
    // FillCategories.
    m_categories.SubclassDlgItem(IDC_CATEGORIES, this);
    m_blocks.SubclassDlgItem(IDC_BLOCKS, this);
    CNuvBaseDialog::OnInitDialog();
    m_categories.SetImageStyle(16);
    m_blocks.SetImageStyle(8);
    AddColumn(m_categories);
    AddColumn(m_blocks);
    CollectAllBlocks();
    return TRUE;
}

// Leaves out the self block, which FillBlocks puts under the user category instead. The order is
// that of Compare, so case counts. Without an environment the result is empty.
void PIMBlockPPageBlock::CollectAllBlocks() {
    m_allBlocks.clear();
    std::vector<CString> names;
    if (CEnvironment* environment = GetEnvironment()) environment->GetBlockNames(0, &names);
    for (const CString& name : names)
        if (!name.IsEmpty() && !SameNoCase(name, kSelfBlockName)) m_allBlocks.push_back(name);
    std::sort(m_allBlocks.begin(), m_allBlocks.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
}

void PIMBlockPPageBlock::FillCategories() {
    m_categories.DeleteAllItems();
    m_categories.InsertItem(0, kUserBlockSection, kListImage);
    m_categories.InsertItem(1, kAllBlocks, kListImage);
    std::vector<CString> sections;
    if (CEnvironment* environment = GetEnvironment())
        environment->ReadProfileSection(nullptr, sections, BlockListPath(kSystemBlockList));
    // A section named like one of the two fixed rows is skipped, so neither shows twice.
    for (const CString& section : sections)
        if (!section.IsEmpty() && section != kUserBlockSection && section != kAllBlocks)
            m_categories.InsertItem(m_categories.GetItemCount(), section, kListImage);
    // Row 0 stays chosen when m_strCategory is empty or matches no row.
    int chosen = 0;
    for (int i = 0; i < m_categories.GetItemCount(); ++i)
        if (m_categories.GetItemText(i, 0) == m_strCategory) chosen = i;
    m_categories.SetItemState(chosen, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // FillBlocks(nullptr) takes the category from the selection mark, so the mark must be set
    // before that call.
    m_categories.SetSelectionMark(chosen);
    FillBlocks(nullptr);
}

void PIMBlockPPageBlock::FillBlocks(const char* category) {
    m_blocks.DeleteAllItems();
    CString name(category ? category : "");
    if (name.IsEmpty()) {
        const int mark = m_categories.GetSelectionMark();
        if (mark >= 0) name = m_categories.GetItemText(mark, 0);
    }
    if (name.IsEmpty()) return;
    std::vector<CString> blocks;
    CEnvironment* environment = GetEnvironment();
    // The self block leads the user category even when the file has no key for it, and its own key
    // is then skipped so that it appears once. The list of all blocks is collected afresh each
    // time it is shown; other names are read as sections of the system list.
    if (SameNoCase(name, kUserBlockSection)) {
        blocks.emplace_back(kSelfBlockName);
        std::vector<CString> keys;
        if (environment) environment->ReadProfileSection(kUserBlockSection, keys, BlockListPath(kUserBlockList));
        for (const CString& key : keys)
            if (!SameNoCase(key, kSelfBlockName)) blocks.push_back(key);
    } else if (SameNoCase(name, kAllBlocks)) {
        CollectAllBlocks();
        blocks = m_allBlocks;
    } else if (environment) {
        environment->ReadProfileSection(name.GetString(), blocks, BlockListPath(kSystemBlockList));
    }
    // If no row matches m_strBlockName the first one is highlighted, but m_strBlockName is not
    // changed here.
    int chosen = 0;
    for (const CString& block : blocks) {
        if (block.IsEmpty()) continue;
        const int item = m_blocks.InsertItem(m_blocks.GetItemCount(), block, kListImage);
        if (block == m_strBlockName) chosen = item;
    }
    if (m_blocks.GetItemCount() > 0) {
        m_blocks.SetItemState(chosen, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_blocks.SetSelectionMark(chosen);
        m_blocks.EnsureVisible(chosen, FALSE);
    }
}

// Setting m_bNewBlock makes the wizard start with an empty stock list and ask before it overwrites
// a member file. The suggested text becomes the name only through StoreData.
void PIMBlockPPageBlock::OnNewBlock() {
    if (CWnd* edit = GetDlgItem(IDC_NAME)) {
        edit->EnableWindow(TRUE);
        edit->SetWindowText("新建板块");
        edit->SetFocus();
    }
    m_strBlockName.Empty();
    m_bNewBlock = 1;
}

void PIMBlockPPageBlock::StoreData() {
    GetDlgItemText(IDC_NAME, m_strBlockName);
    m_strBlockName.Trim();
}

BOOL PIMBlockPPageBlock::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_NEW && HIWORD(wParam) == BN_CLICKED) {
        OnNewBlock();
        return TRUE;
    }
    return CNuvBaseDialog::OnCommand(wParam, lParam);
}

LRESULT PIMBlockPPageBlock::OnListNotify(WPARAM event, LPARAM text) {
    const CString chosen(text ? reinterpret_cast<const char*>(text) : "");
    const int code = static_cast<int>(event & 0xFFFF);
    // 16 stands for the category list and 8 for the block list, the numbers given to SetImageStyle
    // in OnInitDialog. Either choice locks the edit again, but only 8 takes a block name and
    // clears m_bNewBlock.
    if (chosen.IsEmpty() || (code != 16 && code != 8)) return 0;
    if (CWnd* edit = GetDlgItem(IDC_NAME)) edit->EnableWindow(FALSE);
    if (code == 16) {
        m_strCategory = chosen;
        FillBlocks(chosen.GetString());
        return 0;
    }
    m_strBlockName = chosen;
    m_bNewBlock = 0;
    SetDlgItemText(IDC_NAME, chosen);
    return 0;
}

LRESULT PIMBlockPPageBlock::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LIST_NOTIFY) return OnListNotify(wParam, lParam);
    return CNuvBaseDialog::WindowProc(message, wParam, lParam);
}
