/*
 * Manages blocks of stocks through three linked lists: categories, the blocks of the chosen
 * category and the members of the chosen block. Selection drives the filling: a notice from the
 * category list sets m_strCategory and runs FillBlocks, which selects the first block, and the
 * block list's notice then runs FillMembers. The bits of m_nMode decide the caption, the layout
 * and which edits are offered, and UpdateButtons applies them again after changes. Edits go
 * through the environment to the block files, and the lists are then patched or refilled. OnOK
 * hands the chosen name to the owner before closing.
 */
#include "dialogs/blocks/DlgBlockManager.h"

#include <algorithm>
#include <mutex>

#include "app/BlockFileNames.h"
#include "app/ColorFontScheme.h"
#include "app/Environment.h"
#include "app/StockLabel.h"
#include "app/ui/ListCtrlBlockView.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/drawing/DlgSelectContract.h"
#include "data/BlockFileReaders.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "dialogs/blocks/DlgNewBlockName.h"
#include "dialogs/blocks/PIMBlockWIZDlg.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/FrameDataAccess.h"
#include "grid/VqGridCtrl.h"
#include "platform/FileSystem.h"
#include "platform/SysColors.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

constexpr const char* kAllUserBlocks = "全部自定板块";
constexpr const char* kAllSystemBlocks = "全部系统板块";
constexpr const char* kFavouriteBlocks = "常用板块";
constexpr const char* kHeaderSection = "报表TAB对应的抬头";
constexpr const char* kDefaultGroup = "缺省";
constexpr int kBlockImage = 9;
constexpr int kMemberImage = 0;
// UpdateButtons switches this whole group off and then on again for the user category. An id
// without a control in the template is skipped there, because GetDlgItem returns null for it.
constexpr UINT kEditingButtons[] = {CDlgBlockManager::IDC_NEW_CATEGORY, CDlgBlockManager::IDC_DELETE_CATEGORY,
                                    CDlgBlockManager::IDC_NEW,          CDlgBlockManager::IDC_RENAME,
                                    CDlgBlockManager::IDC_CLEAR,        CDlgBlockManager::IDC_DELETE,
                                    CDlgBlockManager::IDC_ADD,          CDlgBlockManager::IDC_REMOVE,
                                    CDlgBlockManager::IDC_HIDDEN};

const ResourceRegistrar s_dlgBlockManagerTemplate([] {
    using D = CDlgBlockManager;
    constexpr DWORD kShown = WS_VISIBLE;
    constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
    constexpr DWORD kList = kShown | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS;
    DialogTemplate t;
    t.id = D::IDD;
    t.caption = "板块设置";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 370, 209};
    // Items without kShown start hidden: SetCaptionByMode decides on the hint, and UpdateButtons
    // keeps the two category buttons hidden. 清空板块, 删除板块 and 确定 start disabled until UpdateButtons
    // has judged the state.
    t.items = {
        DialogItem(WC_LISTVIEW, D::IDC_CATEGORIES, "", kList | LVS_SINGLESEL, {4, 6, 91, 178}),
        DialogItem("Edit", D::IDC_COUNT, "", kShown | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY, {99, 8, 138, 13}),
        DialogItem("Static", 0xFFFF, "指定字段分组:", kShown | SS_LEFT, {252, 8, 53, 8}),
        DialogItem("ComboBox", D::IDC_GROUP, "", kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                   {309, 6, 56, 114}),
        DialogItem(WC_LISTVIEW, D::IDC_BLOCKS, "", kList | LVS_EDITLABELS, {96, 22, 209, 96}),
        DialogItem(WC_LISTVIEW, D::IDC_MEMBERS, "", kList, {96, 119, 209, 65}),
        DialogItem("Button", D::IDC_NEW, "新建板块", kButton, {309, 22, 56, 14}),
        DialogItem("Button", D::IDC_RENAME, "板块改名", kButton, {309, 37, 56, 14}),
        DialogItem("Button", D::IDC_CLEAR, "清空板块", kButton | WS_DISABLED, {309, 57, 56, 14}),
        DialogItem("Button", D::IDC_DELETE, "删除板块", kButton | WS_DISABLED, {309, 71, 56, 14}),
        DialogItem("Button", D::IDC_ADD, "增加合约", kButton, {309, 119, 56, 14}),
        DialogItem("Button", D::IDC_REMOVE, "删除合约", kButton, {309, 136, 56, 14}),
        DialogItem("Button", D::IDC_WIZARD, "板块向导", kButton, {309, 152, 56, 14}),
        DialogItem("Button", IDOK, "确定", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON | WS_DISABLED, {242, 189, 56, 14}),
        DialogItem("Button", IDCANCEL, "关闭", kButton, {309, 189, 56, 14}),
        DialogItem("Static", D::IDC_HINT, "可直接从键盘输入股票增加代码", SS_LEFT, {4, 193, 191, 15}),
        DialogItem("Button", D::IDC_NEW_CATEGORY, "新建分类", WS_TABSTOP | BS_PUSHBUTTON, {4, 189, 44, 14}),
        DialogItem("Button", D::IDC_DELETE_CATEGORY, "删除分类", WS_TABSTOP | BS_PUSHBUTTON, {50, 189, 44, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

// Ignores letter case; it is used for the reserved names and for category names.
bool SameName(const CString& a, const char* b) { return a.CompareNoCase(b) == 0; }

void Notify(UINT type, HWND owner, const char* text, const char* caption) {
    ::MessageBox(owner, text, caption, type);
}

// Tells the page frame that the set of blocks changed.
void SendBlocksChanged() {
    if (CPageHostFrame* frame = GetActivePageHost()) frame->SendMessage(g_uMsgDownloadVq, 2, 0);
}

CString UserListPath() { return BlockListPath(kUserBlockList); }
CString SystemListPath() { return BlockListPath(kSystemBlockList); }

}  // namespace

// The two windows have different roles: parent, when given, is the window the dialog is opened
// over, while owner is the one that OnOK sends the chosen name to.
CDlgBlockManager::CDlgBlockManager(int mode, CWnd* owner, CWnd* parent)
    : AnswerableDialog(IDD, parent ? parent : owner), m_nMode(mode), m_pOwner(owner) {}

BOOL CDlgBlockManager::OnInitDialog() {
    m_categories.SubclassDlgItem(IDC_CATEGORIES, this);
    m_blocks.SubclassDlgItem(IDC_BLOCKS, this);
    m_members.SubclassDlgItem(IDC_MEMBERS, this);
    m_group.SubclassDlgItem(IDC_GROUP, this);
    CNuvBaseDialog::OnInitDialog();
    FillGroupCombo();
    m_members.SetImageStyle(2);
    m_categories.SetImageStyle(16);
    m_blocks.SetImageStyle(8);
    for (CListCtrl* list : {static_cast<CListCtrl*>(&m_categories), static_cast<CListCtrl*>(&m_blocks),
                            static_cast<CListCtrl*>(&m_members)}) {
        CRect client;
        list->GetClientRect(&client);
        // The column leaves room for a vertical scroll bar and is at least 40 wide: a client width
        // of 200 with a 17-pixel bar gives 183, one of 50 gives 40 instead of 33.
        list->InsertColumn(0, "", LVCFMT_LEFT, std::max(40, client.Width() - GetSystemMetrics(SM_CXVSCROLL)));
    }
    // Must come before FillCategories, which builds its rows from m_systemCategories.
    LoadSystemCategories();
    SetCaptionByMode();
    // The own block is always there to be listed and filled.
    const CString self = BlockMemberFilePath(kSelfBlockName);
    // The update runs only when the file is missing. It is the same operation 2 that OnClearBlocks
    // uses to empty a block, so running it on an existing file would cost the user's members.
    if (!files::IsFile(self.view())) {
        if (CEnvironment* environment = GetEnvironment())
            environment->UpdateBlockFile(kSelfBlockName, 2, nullptr, nullptr, nullptr, FALSE);
    }
    FillCategories();
    UpdateButtons();
    return TRUE;
}

// The default group is added first and so has index 0, which OnNewBlock relies on when it selects
// index 0 for a new block.
void CDlgBlockManager::FillGroupCombo() {
    m_group.ResetContent();
    m_group.AddString(kDefaultGroup);
    std::vector<CString> names;
    ReadTemplSectionNames(names, 4);
    for (const CString& name : names) m_group.AddString(name);
    m_group.SetCurSel(0);
}

void CDlgBlockManager::LoadSystemCategories() {
    // Cleared first, so that a repeated call does not double the names. Without an environment the
    // list stays empty and IsSystemCategory answers false for every name.
    m_systemCategories.clear();
    if (CEnvironment* environment = GetEnvironment())
        environment->ReadProfileSection(nullptr, m_systemCategories, SystemListPath());
}

void CDlgBlockManager::SetCaptionByMode() {
    const char* caption = "板块设置";
    // The caption goes by the whole mode value, whereas the other methods test single bits. A mode
    // of 10 would get the default caption here and still count as both 2 and 8 elsewhere.
    switch (m_nMode) {
    case 2: caption = "添加到板块..."; break;
    case 4: caption = "查看系统板块"; break;
    case 8: caption = "自定义板块"; break;
    case 16: caption = "保存到板块..."; break;
    case 32: caption = "选择板块..."; break;
    case 64: caption = "选股至板块"; break;
    default: break;
    }
    SetWindowText(caption);
    // The typing hint belongs to the two plain editing captions; under the others it is hidden.
    const bool hint = CString(caption) == "自定义板块" || CString(caption) == "板块设置";
    if (CWnd* text = GetDlgItem(IDC_HINT)) text->ShowWindow(hint ? SW_SHOW : SW_HIDE);
}

bool CDlgBlockManager::IsSystemCategory(const CString& name) const {
    for (const CString& category : m_systemCategories)
        if (SameName(category, name.GetString())) return true;
    return false;
}

bool CDlgBlockManager::IsUserCategory() const { return SameName(m_strCategory, kUserBlockSection); }

// Starts the whole chain again: the three lists are emptied, the user section is put in first and
// the system categories follow. A system category with the user section's name is skipped, so that
// name appears once. A mode with none of the low seven bits set leaves everything empty.
void CDlgBlockManager::FillCategories() {
    m_categories.DeleteAllItems();
    m_blocks.DeleteAllItems();
    m_members.DeleteAllItems();
    if (!(m_nMode & 0x7F)) return;
    m_categories.InsertItem(0, kUserBlockSection, kBlockImage);
    for (const CString& category : m_systemCategories)
        if (!SameName(category, kUserBlockSection))
            m_categories.InsertItem(m_categories.GetItemCount(), category, kBlockImage);
    // Selecting the first category fills its blocks (the list tells us).
    m_categories.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Fills the block list from m_strCategory, which must be set before the call. A system category is
// read from the system list file, the user category from the user list file.
void CDlgBlockManager::FillBlocks() {
    m_blocks.DeleteAllItems();
    m_members.DeleteAllItems();
    CEnvironment* environment = GetEnvironment();
    std::vector<CString> names;
    if (!IsUserCategory()) {
        if (environment) environment->ReadProfileSection(m_strCategory.GetString(), names, SystemListPath());
    } else {
        // 0x7B is the low seven bits without 4, so the own block heads the list except in the pure
        // viewing mode 4. The loop below skips it in the file's keys, so it is never listed twice.
        if (m_nMode & 0x7B) names.emplace_back(kSelfBlockName);
        std::vector<CString> keys;
        if (environment) environment->ReadProfileSection(kUserBlockSection, keys, UserListPath());
        for (const CString& key : keys)
            if (!SameName(key, kSelfBlockName)) names.push_back(key);
    }
    // Mode 4 shows the names sorted; the other modes keep the order in which they were read.
    if (m_nMode & 0x04) std::stable_sort(names.begin(), names.end(), [](const CString& a, const CString& b) {
        return a.Compare(b) < 0;
    });
    for (const CString& name : names) m_blocks.InsertItem(m_blocks.GetItemCount(), name, kBlockImage);
    // Selecting the first block makes the list send its notice, which fills the members and the
    // count. An empty list sends none, so the count text has to be cleared here.
    if (m_blocks.GetItemCount() > 0)
        m_blocks.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    else
        SetDlgItemText(IDC_COUNT, "");
    UpdateButtons();
}

// Shows the members of the first selected block. The rows are added by the view handed to
// LoadBlockFile, while the count in the text is that call's return value. Without a selected block
// the member list stays empty.
void CDlgBlockManager::FillMembers(bool blockOnly) {
    m_members.DeleteAllItems();
    const CString block = SelectedBlock();
    if (block.IsEmpty()) return;
    int count = 0;
    if (CEnvironment* environment = GetEnvironment()) {
        CListCtrlBlockView view(m_members);
        count = environment->LoadBlockFile(nullptr, block.GetString(), FALSE, nullptr, &view);
    }
    SetCountText("%s 合约数:%4d只", count);
    if (m_members.GetItemCount() > 0) m_members.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SelectGroupOf(block);
    // Replaces the text set above; it is set last so that the block-only wording is the one left
    // on screen.
    if (blockOnly) SetCountText("%s 股票名称:%4d", count);
    UpdateButtons();
}

void CDlgBlockManager::SelectGroupOf(const CString& block) {
    CString stored;
    if (CEnvironment* environment = GetEnvironment())
        environment->ReadProfileString(kHeaderSection, block.GetString(), stored);
    // The first entry beginning with the text, from the second on and round.
    const int count = m_group.GetCount();
    // With three entries the indexes are tried in the order 1, 2, 0. The comparison covers only as
    // many characters as the stored text has, so a stored "AB" would match an entry "ABC". If
    // nothing matches, the combo keeps its selection.
    for (int step = 1; step <= count; ++step) {
        const int index = step % count;
        CString text;
        m_group.GetLBText(index, text);
        if (text.Left(stored.GetLength()).CompareNoCase(stored) == 0) {
            m_group.SetCurSel(index);
            return;
        }
    }
}

// The format must take a string first and an int second, as a mismatch would be read wrongly by
// Format. The padding in %4d turns 12 into two blanks and 12.
void CDlgBlockManager::SetCountText(const char* format, int count) {
    m_strCount.Format(format, SelectedBlock().GetString(), count);
    SetDlgItemText(IDC_COUNT, m_strCount);
}

// With several blocks selected this is the topmost one. An empty result means that nothing is
// selected, and the editing methods test for that before they write.
CString CDlgBlockManager::SelectedBlock() const {
    const int item = m_blocks.GetNextItem(-1, LVNI_SELECTED);
    return item >= 0 ? m_blocks.GetItemText(item, 0) : CString();
}

// The rows come in ascending order. Methods that delete rows walk the result backwards so that the
// remaining indexes stay right.
std::vector<int> CDlgBlockManager::SelectedItems(CListCtrl& list) const {
    std::vector<int> items;
    for (int item = list.GetNextItem(-1, LVNI_SELECTED); item >= 0; item = list.GetNextItem(item, LVNI_SELECTED))
        items.push_back(item);
    return items;
}

// Finds a row with exactly this name, or -1 when the name is free. The row given as except is left
// out, so a rename does not collide with its own row.
int CDlgBlockManager::BlockIndex(const CString& name, int except) const {
    for (int i = 0; i < m_blocks.GetItemCount(); ++i)
        if (i != except && m_blocks.GetItemText(i, 0) == name) return i;
    return -1;
}

// Works out the buttons from scratch: everything in the group goes off first, then the mode, the
// category and the row counts switch parts on. Call it after a change to the mode's lists, since
// the Delete key, typed codes and AddStock also go by these button states.
void CDlgBlockManager::UpdateButtons() {
    for (UINT id : {IDC_NEW_CATEGORY, IDC_DELETE_CATEGORY})
        if (CWnd* button = GetDlgItem(id)) button->ShowWindow(SW_HIDE);
    for (UINT id : kEditingButtons)
        if (CWnd* button = GetDlgItem(id)) button->EnableWindow(FALSE);
    // 0x3B stands for the bits 1, 2, 8, 16 and 32. The viewing mode 4 and the block-only mode 64
    // skip this part and keep the editing buttons disabled.
    if (m_nMode & 0x3B) {
        // The first argument of ModifyStyle removes styles and the second adds them, so this gives
        // the block list single selection.
        m_blocks.ModifyStyle(0, LVS_SINGLESEL);
        const bool user = IsUserCategory();
        const bool haveBlocks = m_blocks.GetItemCount() > 0;
        m_blocks.m_bDragEnabled = user;
        m_members.m_bDragEnabled = TRUE;
        if (user)
            for (UINT id : kEditingButtons)
                if (CWnd* button = GetDlgItem(id)) button->EnableWindow(TRUE);
        // These settings come after the group loop and override it. In the user category with
        // blocks but an empty member list, 删除板块 stays on while 清空板块 goes off.
        const bool clear = m_members.GetItemCount() > 0 && (!user || haveBlocks);
        if (CWnd* button = GetDlgItem(IDC_CLEAR)) button->EnableWindow(clear);
        for (UINT id : {IDC_RENAME, IDC_ADD, IDC_REMOVE})
            if (CWnd* button = GetDlgItem(id)) button->EnableWindow(haveBlocks);
        if (CWnd* button = GetDlgItem(IDCANCEL)) button->EnableWindow(TRUE);
    }
    ApplyLayout();
    // 确定 is enabled in every mode; the template creates it disabled.
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(TRUE);
}

// Fits the lists to the mode and may run any number of times, because the new bottom is derived
// from the member list, which is never moved here.
void CDlgBlockManager::ApplyLayout() {
    CRect members;
    m_members.GetWindowRect(&members);
    ScreenToClient(&members);
    CRect blocks;
    m_blocks.GetWindowRect(&blocks);
    ScreenToClient(&blocks);
    const bool blockOnly = (m_nMode & 0x40) != 0;
    for (UINT id : {static_cast<UINT>(IDC_MEMBERS), static_cast<UINT>(IDC_ADD), static_cast<UINT>(IDC_REMOVE)})
        if (CWnd* item = GetDlgItem(id)) item->ShowWindow(blockOnly ? SW_HIDE : SW_SHOW);
    // With the member list at 200 to 300, the block list ends at 300 when the members are hidden
    // and at 194 when they are shown.
    blocks.bottom = blockOnly ? members.bottom : members.top - 6;
    m_blocks.MoveWindow(&blocks);
    // The kind is checked first so that repeated calls do not set the same style again.
    if (blockOnly && m_blocks.m_nKind != 1) m_blocks.SetImageStyle(1);
    const bool editable = (m_nMode & 0x04) == 0;
    for (CListCtrl* list : {static_cast<CListCtrl*>(&m_categories), static_cast<CListCtrl*>(&m_blocks),
                            static_cast<CListCtrl*>(&m_members)})
        list->ModifyStyle(editable ? 0 : LVS_EDITLABELS, editable ? LVS_EDITLABELS : 0);
}

bool CDlgBlockManager::ButtonEnabled(UINT id) {
    CWnd* button = GetDlgItem(id);
    return button && button->IsWindowEnabled();
}

BOOL CDlgBlockManager::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    // Has to stand before the BN_CLICKED test, which passes all other notification codes on to the
    // base class.
    if (HIWORD(wParam) == CBN_SELCHANGE && id == IDC_GROUP) {
        OnHeaderGroupChange();
        return TRUE;
    }
    if (HIWORD(wParam) != BN_CLICKED) return CNuvBaseDialog::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_NEW: OnNewBlock(); return TRUE;
    case IDC_RENAME: OnRenameBlock(); return TRUE;
    case IDC_CLEAR: OnClearBlocks(); return TRUE;
    case IDC_DELETE: OnDeleteBlocks(); return TRUE;
    case IDC_ADD: OnAddMembers(); return TRUE;
    case IDC_REMOVE: OnDeleteMembers(); return TRUE;
    case IDC_WIZARD: OnBlockWizard(); return TRUE;
    default: return CNuvBaseDialog::OnCommand(wParam, lParam);
    }
}

// Asks for a name and creates an empty block in the current category. The name is checked for
// being empty, already listed, too long or unsafe as a file name, and last for an existing block
// file, which needs the user's consent. The row is added only after the environment has accepted
// the block, so a failure leaves the list unchanged.
void CDlgBlockManager::OnNewBlock() {
    CDlgNewBlockName ask(this);
    ask.m_bNoValidation = 1;
    if (ask.DoModal() != IDOK) return;
    CString name = ask.m_strName;
    name.Trim();
    if (name.IsEmpty()) return;
    if (BlockIndex(name) >= 0) {
        Notify(MB_OK | MB_ICONEXCLAMATION, GetSafeHwnd(), "板块名重复，加入不起效，输入将被自动取消!", "提示");
        return;
    }
    if (name.GetLength() > kMaxNameBytes || !IsSafeBlockName(name)) {
        Notify(MB_OK | MB_ICONEXCLAMATION, GetSafeHwnd(),
               "板块名称不能含有“\\”、“/”、“:”，也不能是“.”或“..”，输入将被自动取消!", "提示");
        return;
    }
    // A block file of that name outside this list would be emptied.
    if (files::IsFile(BlockMemberFilePath(name).view())) {
        CString text;
        text.Format(" \"%s\" 已经存在，请确认是否覆盖？", name.GetString());
        if (::MessageBox(GetSafeHwnd(), text, "提示", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    }
    CEnvironment* environment = GetEnvironment();
    if (!environment ||
        !environment->UpdateBlockFile(name.GetString(), 2, nullptr, nullptr, m_strCategory.GetString(), FALSE)) {
        Notify(MB_OK | MB_ICONEXCLAMATION, GetSafeHwnd(), "新建板块失败, 请重试!", "提示");
        return;
    }
    const int item = m_blocks.InsertItem(m_blocks.GetItemCount(), name, kBlockImage);
    // The old selection is dropped before the new row is selected, so that SelectedBlock, which
    // takes the topmost selected row, returns the new block.
    for (int selected : SelectedItems(m_blocks)) m_blocks.SetItemState(selected, 0, LVIS_SELECTED);
    m_blocks.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_blocks.EnsureVisible(item, FALSE);
    SendBlocksChanged();
    UpdateButtons();
    // UpdateButtons leaves 清空板块 off when no members are shown, so these buttons are switched on
    // afterwards; the reverse order would undo it.
    for (UINT id : {static_cast<UINT>(IDC_CLEAR), static_cast<UINT>(IDC_DELETE), static_cast<UINT>(IDOK)})
        if (CWnd* button = GetDlgItem(id)) button->EnableWindow(TRUE);
    m_group.SetCurSel(0);
    // Stored under the block's name so that SelectGroupOf finds the default group when the block
    // is selected again.
    environment->WriteProfileString(kHeaderSection, name.GetString(), kDefaultGroup);
}

// Only opens the label editor. OnBeginLabelEdit then records the old name, and OnEndRename checks
// and carries out the change.
void CDlgBlockManager::OnRenameBlock() {
    const int item = m_blocks.GetNextItem(-1, LVNI_SELECTED);
    if (item < 0) return;
    if (SameName(m_blocks.GetItemText(item, 0), kSelfBlockName)) {
        Notify(MB_OK | MB_ICONEXCLAMATION, GetSafeHwnd(), "对不起,自选板块不能进行改名!", "提示");
        return;
    }
    // A list view opens its label editor only while it has the focus, so the focus must be moved
    // from the button first.
    m_blocks.SetFocus();
    m_blocks.EditLabel(item);
}

// TRUE refuses the edit and FALSE allows it. The own block is tested here as well as in
// OnRenameBlock, because a click on a label starts an edit without passing through that method.
BOOL CDlgBlockManager::OnBeginLabelEdit(const NMHDR* header) {
    if (m_nMode & 0x04) return TRUE;
    if (header->idFrom != IDC_BLOCKS) return TRUE;  // categories and members keep their texts
    const auto* info = reinterpret_cast<const NMLVDISPINFO*>(header);
    const CString text = m_blocks.GetItemText(info->item.iItem, 0);
    if (SameName(text, kSelfBlockName)) return TRUE;
    // OnEndRename takes the old file name from this member, so it must be set before each
    // permitted edit.
    m_strOldName = text;
    return FALSE;
}

// Renames the file first, then the row, then the entry in the list file. Each failed check returns
// before anything has changed, and the row shows its old text again because OnNotify refuses the
// list's own update.
void CDlgBlockManager::OnEndRename(const char* text) {
    const int item = m_blocks.GetNextItem(-1, LVNI_SELECTED);
    if (!text || item < 0) return;  // Escape keeps the old name
    CString name(text);
    name.Trim();
    if (name.IsEmpty() || name == m_strOldName) return;
    if (name.GetLength() > kMaxNameBytes) {
        CString message;
        message.Format(" 板块名称长度超过最大数: %i 个字符,输入将被自动取消! ", kMaxNameBytes);
        Notify(MB_OK | MB_ICONEXCLAMATION, GetSafeHwnd(), message, "提示");
        return;
    }
    if (BlockIndex(name, item) >= 0) {
        Notify(MB_OK | MB_ICONEXCLAMATION, GetSafeHwnd(), "板块名重复，改名不起效，输入将被自动取消!", "提示");
        return;
    }
    if (!IsSafeBlockName(name)) {
        Notify(MB_OK | MB_ICONEXCLAMATION, GetSafeHwnd(),
               "板块名称不能含有“\\”、“/”、“:”，也不能是“.”或“..”，输入将被自动取消!", "提示");
        return;
    }
    {
        // The file keeps its bytes; another block's file is never replaced.
        std::lock_guard lock(BlockFileMutex());
        const CString from = BlockMemberFilePath(m_strOldName);
        const CString to = BlockMemberFilePath(name);
        // Windows treats names that differ only in case as one file, so changing "abc" to "ABC"
        // would find its own file as an existing target. Such a rename skips the existence test
        // and goes straight to Rename.
        const bool caseOnly = from.CompareNoCase(to) == 0;
        CString failure;
        if (!caseOnly && files::Exists(to.view()))
            failure.Format("文件 %s.blk 已经存在，板块不能改名!", name.GetString());
        else if (files::IsFile(from.view()) && !files::Rename(from.view(), to.view()))
            failure.Format("文件 %s.blk 不能改名!", m_strOldName.GetString());
        // Leaves before the row and the list file are touched, so the displayed name, the
        // definition and the file still agree.
        if (!failure.IsEmpty()) {
            Notify(MB_OK | MB_ICONEXCLAMATION, GetSafeHwnd(), failure, "提示");
            return;
        }
    }
    m_blocks.SetItemText(item, 0, name);
    // The entry is changed in the list file the category was read from: the system list for a
    // system category, otherwise the user list.
    const bool system = !IsUserCategory() && IsSystemCategory(m_strCategory);
    if (CEnvironment* environment = GetEnvironment())
        environment->EditBlockDefFile(m_strOldName.GetString(), nullptr,
                                      (system ? SystemListPath() : UserListPath()).GetString(), 6, name.GetString());
    SendBlocksChanged();
    SetCountText("%s 合约数:%4d只", m_members.GetItemCount());
}

void CDlgBlockManager::OnClearBlocks() {
    const std::vector<int> selected = SelectedItems(m_blocks);
    if (selected.empty()) return;
    if (::MessageBox(GetSafeHwnd(), "请确认是否清空 ？", "提示：", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // Uses operation 2 without stocks, the same call that creates an empty block. The blocks stay
    // listed; only their contents go.
    if (CEnvironment* environment = GetEnvironment())
        for (int item : selected)
            environment->UpdateBlockFile(m_blocks.GetItemText(item, 0).GetString(), 2, nullptr, nullptr, nullptr,
                                         FALSE);
    // The display is set directly instead of being loaded again, as the selection does not change
    // and so brings no new notice.
    SetCountText("%s 股票数:%4d只", 0);
    m_members.DeleteAllItems();
    UpdateButtons();
}

// Deletes the selected blocks in list order and stops at the own block. Blocks handled before it
// stay deleted, and only those rows leave the list. With the own block in row 0 and rows 0 and 3
// selected, nothing is deleted.
void CDlgBlockManager::OnDeleteBlocks() {
    const std::vector<int> selected = SelectedItems(m_blocks);
    if (selected.empty()) return;
    if (::MessageBox(GetSafeHwnd(), "请确认是否删除？", "提示：", MB_YESNO) != IDYES) return;
    std::vector<int> deleted;
    CEnvironment* environment = GetEnvironment();
    for (int item : selected) {
        const CString name = m_blocks.GetItemText(item, 0);
        if (SameName(name, kSelfBlockName)) {
            Notify(MB_OKCANCEL | MB_ICONEXCLAMATION, GetSafeHwnd(), "对不起,自选板块不能删除!", "警告：");
            break;
        }
        if (environment) environment->UpdateBlockFile(name.GetString(), 3, nullptr, nullptr, nullptr, FALSE);
        deleted.push_back(item);
    }
    if (deleted.empty()) return;
    // Goes from the bottom up: for rows 1 and 3, deleting 1 first would move row 3 to 2 and the
    // second call would hit the wrong block.
    for (auto it = deleted.rbegin(); it != deleted.rend(); ++it) m_blocks.DeleteItem(*it);
    SetDlgItemText(IDC_COUNT, "");
    // Comes before the new selection below, whose notice fills this list with the members of the
    // first remaining block.
    m_members.DeleteAllItems();
    if (m_blocks.GetItemCount() > 0)
        m_blocks.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    UpdateButtons();
    SendBlocksChanged();
}

void CDlgBlockManager::OnDeleteCategory() {
    const int item = m_categories.GetNextItem(-1, LVNI_SELECTED);
    if (item < 0) return;
    const CString name = m_categories.GetItemText(item, 0);
    CString text;
    // The fixed names and the categories from the system list are refused, so the deletion below
    // is reached only by other names.
    if (SameName(name, kAllUserBlocks) || SameName(name, kAllSystemBlocks) || SameName(name, kFavouriteBlocks) ||
        IsSystemCategory(name)) {
        text.Format("对不起，\"%s\"分类不能删除！", name.GetString());
        Notify(MB_OK | MB_ICONINFORMATION, GetSafeHwnd(), text, "提示：");
        return;
    }
    text.Format("请确认是否删除 \"%s\" 分类？", name.GetString());
    if (::MessageBox(GetSafeHwnd(), text, "提示：", MB_YESNO) != IDYES) return;
    m_categories.DeleteItem(item);
    m_blocks.DeleteAllItems();
    m_members.DeleteAllItems();
    if (SameName(name, kUserBlockSection))
        if (CEnvironment* environment = GetEnvironment())
            environment->WriteProfileString(kUserBlockSection, nullptr, nullptr, UserListPath());
    LoadSystemCategories();
    // FillCategories inserts the user section itself, so its row returns after its contents have
    // been removed.
    FillCategories();
    UpdateButtons();
}

// Adds the picked stocks to the file in one call with operation 1 and then shows each as a row.
// Cancelling changes no member but still refreshes the buttons and the count.
void CDlgBlockManager::OnAddMembers() {
    std::vector<StockInfo*> stocks;
    CDlgSelectContract picker(this);
    picker.m_wMode = CDlgSelectContract::kSeveral;
    picker.m_pStockList = &stocks;
    const bool picked = picker.DoModal() == IDOK;
    const CString block = SelectedBlock();
    if (picked) {
        // Null entries are dropped before use, because ShowStockInList dereferences each pointer.
        std::erase(stocks, nullptr);
        if (stocks.empty() || block.IsEmpty()) return;
        if (CEnvironment* environment = GetEnvironment())
            environment->UpdateBlockFile(block.GetString(), 1, nullptr, &stocks, nullptr, FALSE);
        for (StockInfo* stock : stocks) ShowStockInList(stock);
    }
    AfterMembersChanged();
}

// Makes the stock the one selected, visible row. A row with the same name is reused, so adding a
// stock that is already shown does not make a second row.
void CDlgBlockManager::ShowStockInList(StockInfo* stock) {
    const CString name = stock->GetName();
    int item = -1;
    for (int i = 0; i < m_members.GetItemCount() && item < 0; ++i)
        if (m_members.GetItemText(i, 0) == name) item = i;
    if (item < 0) {
        item = m_members.InsertItem(m_members.GetItemCount(), name, kMemberImage);
        // OnDeleteMembers reads this pointer back to tell the environment which stocks to remove,
        // so a row added without it could not be removed properly.
        m_members.SetItemData(item, reinterpret_cast<DWORD_PTR>(stock));
    }
    for (int selected : SelectedItems(m_members)) m_members.SetItemState(selected, 0, LVIS_SELECTED);
    m_members.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_members.SetSelectionMark(item);
    m_members.EnsureVisible(item, FALSE);
}

void CDlgBlockManager::AfterMembersChanged() {
    UpdateButtons();
    m_strCount.Format("%s 股票数:%4d只", SelectedBlock().GetString(), m_members.GetItemCount());
    SetDlgItemText(IDC_COUNT, m_strCount);
}

void CDlgBlockManager::OnDeleteMembers() {
    const std::vector<int> selected = SelectedItems(m_members);
    const CString block = SelectedBlock();
    if (selected.empty() || block.IsEmpty()) return;
    std::vector<StockInfo*> removed;
    // From the last row to the first, so the indexes still to come stay valid. The stock pointer
    // is read before its row is deleted.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        removed.push_back(reinterpret_cast<StockInfo*>(m_members.GetItemData(*it)));
        m_members.DeleteItem(*it);
    }
    if (const int count = m_members.GetItemCount(); count > 0) {
        // Picks the row that followed the last deleted one. With rows 2, 3 and 5 of eight deleted,
        // 5 - 3 + 1 = 3, which is the former row 6. If the last row was deleted, the limit count -
        // 1 selects the new last row.
        const int next = std::min(selected.back() - static_cast<int>(selected.size()) + 1, count - 1);
        m_members.SetItemState(next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_members.SetSelectionMark(next);
    }
    // One replace of the file: codes the market tables do not know stay.
    if (CEnvironment* environment = GetEnvironment()) environment->UpdateStocksInBlock(block.GetString(), removed, FALSE);
    AfterMembersChanged();
}

void CDlgBlockManager::OnBlockWizard() {
    PIMBlockWIZDlg wizard(this);
    wizard.m_strCategory = m_strCategory;
    wizard.m_strBlockName = SelectedBlock();
    if (wizard.DoModal() != IDOK) return;
    // The wizard may have changed categories and blocks, so after its OK everything is read again
    // instead of being patched.
    LoadSystemCategories();
    FillCategories();
    UpdateButtons();
}

// Stores the chosen group under the block's name in the section that SelectGroupOf reads when the
// block is selected.
void CDlgBlockManager::OnHeaderGroupChange() {
    const int index = m_group.GetCurSel();
    const CString block = SelectedBlock();
    if (index < 0 || block.IsEmpty()) return;
    CString text;
    m_group.GetLBText(index, text);
    if (text.IsEmpty()) return;
    if (CEnvironment* environment = GetEnvironment())
        environment->WriteProfileString(kHeaderSection, block.GetString(), text.GetString());
}

// Keeps the chosen name in m_strBlockName, offers it to the owner and closes. Without a selected
// block there is no message and no update, yet the dialog still ends with IDOK, so a caller must
// be ready for an empty name.
void CDlgBlockManager::OnOK() {
    const CString block = SelectedBlock();
    if (!block.IsEmpty()) {
        m_strBlockName = block;
        // A local copy is sent by address. SendMessage waits for the owner's answer, so the copy
        // outlives its use, and the owner cannot alter m_strBlockName through it.
        CString name = block;
        LRESULT answer = 0;
        if (m_pOwner && ::IsWindow(m_pOwner->GetSafeHwnd()))
            answer = m_pOwner->SendMessage(g_uMsgCompileData, 2, reinterpret_cast<LPARAM>(&name));
        // In mode 2 an answer of 1 means the owner has dealt with the block; any other answer
        // makes the manager do the update itself and keep the outcome in m_nAddResult.
        if (m_nMode == 2 && answer != 1)
            if (CEnvironment* environment = GetEnvironment())
                m_nAddResult = environment->UpdateBlockFile(block.GetString(), 0, nullptr, nullptr, nullptr, FALSE);
    }
    // Runs after the update above, so the refreshed map can take in what was just added.
    CVqGridCtrl::RefreshSelfSelectedStockMap();
    EndDialog(IDOK);
}

// Codes 8 and 1 match the two styles given to the block list; code 1, the style of the block-only
// layout, selects the block-only count text.
void CDlgBlockManager::OnBlockNotice(WPARAM wParam, LPARAM) {
    const int code = static_cast<int>(wParam & 0xFFFF);
    if (code == 8 || code == 1) FillMembers(code == 1);
}

void CDlgBlockManager::OnMemberDoubleClick(const StockInfo* stock) {
    CPageHostFrame* frame = GetActivePageHost();
    if (!frame || !stock) return;
    CStockLabel label;
    // The label carries the code here, where a block row would be named by text, and SendMessage
    // keeps the stack object valid for the whole call.
    label.SetCode(&stock->m_code);
    frame->SendMessage(g_uMsgCompileDragData, 0x1000, reinterpret_cast<LPARAM>(&label));
}

// Adds a single stock that was dropped or typed. It obeys the state of 增加合约, so nothing can be
// added in a mode that leaves this button disabled. When the environment reports failure, the list
// is left alone.
bool CDlgBlockManager::AddStock(StockInfo* stock) {
    const CString block = SelectedBlock();
    if (!stock || block.IsEmpty() || !ButtonEnabled(IDC_ADD)) return false;
    std::vector<StockInfo*> stocks{stock};
    if (CEnvironment* environment = GetEnvironment())
        if (!environment->UpdateBlockFile(block.GetString(), 1, nullptr, &stocks, nullptr, FALSE)) return false;
    ShowStockInList(stock);
    AfterMembersChanged();
    return true;
}

// Handles two kinds of data: 2 and 0x1000 bring a stock label to add to the selected block, while
// 0 and 1 bring a screen point over the category list, 0 while blocks are dragged and 1 when they
// are dropped.
LRESULT CDlgBlockManager::OnDragData(WPARAM wParam, LPARAM lParam) {
    if (wParam == 2 || wParam == 0x1000) {
        if (!GetActivePageHost()) return 1;
        const auto* label = reinterpret_cast<const CStockLabel*>(lParam);
        StockInfo* stock = label ? FindStockOrCurrent(&label->m_code, false) : nullptr;
        AddStock(stock);
        return 0;
    }
    if (wParam != 0 && wParam != 1) return 0;
    // Screen coordinates can be negative on a monitor to the left of or above the main one. The
    // cast to short keeps the sign: 0xFFF6 becomes -10 and not 65526.
    CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    m_categories.ScreenToClient(&point);
    const int target = m_categories.HitTest(point);
    if (wParam == 0) {
        m_categories.SetFocus();
        if (target >= 0) m_categories.SetItemState(target, LVIS_FOCUSED, LVIS_FOCUSED);
        return target >= 0 ? 1 : 0;
    }
    const std::vector<int> selected = SelectedItems(m_blocks);
    if (target < 0 || selected.empty()) return 0;
    const CString into = m_categories.GetItemText(target, 0);
    // Blocks cannot be dropped into a system category; the return comes before any block has been
    // changed.
    if (!into.IsEmpty() && IsSystemCategory(into)) return 0;
    CEnvironment* environment = GetEnvironment();
    for (int item : selected) {
        const CString block = m_blocks.GetItemText(item, 0);
        if (!environment || SameName(block, kSelfBlockName)) continue;
        // Operation 4 is given the category the block comes from and operation 5 the one it goes
        // to. The own block is skipped above and keeps its place.
        environment->UpdateBlockFile(block.GetString(), 4, nullptr, nullptr, m_strCategory.GetString(), FALSE);
        environment->UpdateBlockFile(block.GetString(), 5, nullptr, nullptr, into.GetString(), FALSE);
    }
    for (int i = 0; i < m_categories.GetItemCount(); ++i) m_categories.SetItemState(i, 0, LVIS_SELECTED);
    // This selection brings the notice that sets m_strCategory and refills the blocks. It must
    // follow the loop, which still needs the old category and the old rows.
    m_categories.SetItemState(target, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    return 1;
}

BOOL CDlgBlockManager::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == LVN_BEGINLABELEDIT) {
        *pResult = OnBeginLabelEdit(header);
        return TRUE;
    }
    if (header && header->code == LVN_ENDLABELEDIT) {
        *pResult = 0;  // the list's text is set here when the rename is done
        if (header->idFrom == IDC_BLOCKS) OnEndRename(reinterpret_cast<const NMLVDISPINFO*>(header)->item.pszText);
        return TRUE;
    }
    return CNuvBaseDialog::OnNotify(wParam, lParam, pResult);
}

BOOL CDlgBlockManager::PreTranslateMessage(MSG* pMsg) {
    // Messages for windows outside this dialog go to the base class untouched.
    const bool mine = pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd);
    if (mine && (pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR)) {
        CWnd* focus = CWnd::GetFocus();
        // While a label is being edited, keys belong to the edit box: Delete must remove a
        // character instead of a block, and typed text must not open the keyboard wizard.
        const bool editing = m_blocks.GetEditControl() || m_categories.GetEditControl() || m_members.GetEditControl();
        // Enter and Escape end a running rename; they are not the dialog's 确定 and 关闭.
        if (editing && pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
            return FALSE;
        if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_DELETE && !editing) {
            // The key does what the matching button would, only when offered.
            if (focus == &m_blocks) {
                if (ButtonEnabled(IDC_DELETE)) OnDeleteBlocks();
                return TRUE;
            }
            if (focus == &m_members) {
                // Besides the button state this asks for a selected category, because the members
                // shown belong to its blocks.
                if (ButtonEnabled(IDC_REMOVE) && m_categories.GetNextItem(-1, LVNI_SELECTED) >= 0) OnDeleteMembers();
                return TRUE;
            }
            if (focus == &m_categories) {
                // The button for this action is hidden, so the mode bits are tested directly; they
                // are the same ones that allow editing in UpdateButtons.
                if (m_nMode & 0x3B) OnDeleteCategory();
                return TRUE;
            }
        }
        // A typed code opens the keyboard wizard, which hands the stock back.
        if (pMsg->message == WM_CHAR && !editing && ButtonEnabled(IDC_ADD) &&
            CPageHostFrame::OpenKeyboardWizard(this, pMsg))
            return TRUE;
    }
    return CNuvBaseDialog::PreTranslateMessage(pMsg);
}

// Passes the lists' notices on. The low word of wParam matches the values given to SetImageStyle:
// 16 for the categories, 8 or 1 for the blocks and 2 for the members. What lParam holds depends on
// that code, so each branch casts it differently.
LRESULT CDlgBlockManager::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LIST_NOTIFY) {
        const int code = static_cast<int>(wParam & 0xFFFF);
        if (code == 16) {
            // The text is copied before FillBlocks runs, since that method and IsUserCategory read
            // the category from this member.
            m_strCategory = reinterpret_cast<const char*>(lParam);
            FillBlocks();
        } else if (code == 8 || code == 1) {
            OnBlockNotice(wParam, lParam);
        } else if (code == 2) {
            OnMemberDoubleClick(reinterpret_cast<const StockInfo*>(lParam));
        } else if (wParam == 0x203 && lParam == 10) {
            const int low = m_nMode & 0xFFFF;
            // Acts as 确定 only in a mode with bit 2, such as adding to a block; in mode 8 the same
            // notice does nothing.
            if ((m_nMode & 0x02) && m_nMode != -1 && low != 241 && low != 242) OnOK();
        }
        return 0;
    }
    if (message == g_uMsgCompileDragData) return OnDragData(wParam, lParam);
    return AnswerableDialog::WindowProc(message, wParam, lParam);
}
