/*
 * Runs a dialog with two linked lists: workspaces on one side, the pages of the chosen workspace
 * on the other. Selecting a workspace row refills the page list, and page actions take their
 * workspace from that same selection. Changes go through m_file as they are made, while renaming a
 * page also goes through the page registry. The row labels serve as the keys for these calls, so
 * label and stored name have to change together. Opening passes the selected workspace to the tab
 * manager and closes the dialog.
 */
#include "pages/WorkMan.h"

#include <algorithm>

#include "app/PageRecord.h"
#include "bars/tabs/TabManagerWnd.h"
#include "controls/InputStringDialog.h"
#include "pages/PageRegistry.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

namespace {

// These are positions in the image strip registered below: the left 16 pixels are image 0, the
// right 16 are image 1.
constexpr int kWorkspaceImage = 0;
constexpr int kPageImage = 1;
// The same grey as the 0xFFC0C0C0 the strip is filled with (0xC0 is 192). If the two differ, the
// icons get a grey box instead of a transparent ground.
constexpr COLORREF kImageMask = RGB(192, 192, 192);

ResourceRegistrar s_resources([] {
    DialogTemplate t;
    t.id = CWorkMan::IDD;
    t.caption = "设置/打开工作区...";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 330, 214};
    constexpr DWORD kShown = WS_VISIBLE | WS_TABSTOP;
    // LVS_EDITLABELS is what lets the rename buttons open a label for editing. LVS_SINGLESEL
    // matches SelectedRow, which looks for one row, and LVS_SHOWSELALWAYS keeps that row visible
    // while a button has the focus.
    constexpr DWORD kList = kShown | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_EDITLABELS;
    const auto button = [&](UINT id, const char* text, RECT r) {
        return DialogItem("Button", id, text, kShown | BS_PUSHBUTTON, r);
    };
    t.items = {
        DialogItem("Static", 0xFFFF, "所有工作区：", WS_VISIBLE | SS_LEFT, {7, 7, 150, 10}),
        DialogItem("SysListView32", CWorkMan::IDC_GROUPS, "", kList, {7, 19, 150, 150}),
        DialogItem("Static", 0xFFFF, "所在工作区的所有页面：", WS_VISIBLE | SS_LEFT, {173, 7, 150, 10}),
        DialogItem("SysListView32", CWorkMan::IDC_PAGES, "", kList, {173, 19, 150, 150}),
        button(CWorkMan::IDC_ADD_WORKSPACE, "添加工作区", {7, 173, 56, 14}),
        button(CWorkMan::IDC_DELETE_WORKSPACE, "删除", {66, 173, 44, 14}),
        button(CWorkMan::IDC_RENAME_WORKSPACE, "改名", {113, 173, 44, 14}),
        button(CWorkMan::IDC_ADD_PAGE, "添加分析页面", {173, 173, 60, 14}),
        button(CWorkMan::IDC_DELETE_PAGE, "删除", {236, 173, 42, 14}),
        button(CWorkMan::IDC_RENAME_PAGE, "改名", {281, 173, 42, 14}),
        button(CWorkMan::IDC_MOVE_UP, "上移", {173, 192, 42, 14}),
        button(CWorkMan::IDC_MOVE_DOWN, "下移", {218, 192, 42, 14}),
        DialogItem("Button", CWorkMan::IDC_SHOW_AT_START, "启动时显示", kShown | BS_AUTOCHECKBOX, {7, 194, 70, 10}),
        DialogItem("Button", IDOK, "打开", kShown | BS_DEFPUSHBUTTON, {80, 192, 36, 14}),
        DialogItem("Button", IDCANCEL, "关闭", kShown | BS_PUSHBUTTON, {121, 192, 36, 14}),
    };
    RegisterDialogTemplate(std::move(t));

    // Two 16-pixel images on the mask colour: a folder (workspace) and a
    // sheet (page).
    std::vector<uint32_t> pixels(32 * 16, 0xFFC0C0C0);
    // Both images share rows of 32 pixels, so a pixel's index is y * 32 + x; the sheet's top left
    // corner at x 19, y 3 is pixel 115. The conditions pick the outline colour on the edges and
    // the fill colour inside.
    for (int y = 3; y < 14; ++y) {
        for (int x = 1; x < 15; ++x) pixels[static_cast<size_t>(y * 32 + x)] = y == 3 || x == 1 || x == 14 || y == 13 ? 0xFF806000 : 0xFFF0C040;
        for (int x = 19; x < 29; ++x) pixels[static_cast<size_t>(y * 32 + x)] = x == 19 || x == 28 || y == 3 || y == 13 ? 0xFF404040 : 0xFFFFFFFF;
    }
    // A bitmap already registered under this id is kept, and the drawn one is then dropped.
    if (!HasBitmapResource(CWorkMan::kImageBitmap)) RegisterBitmapPixels(CWorkMan::kImageBitmap, 32, 16, std::move(pixels));
});

}  // namespace

IMPLEMENT_DYNAMIC(CWorkMan, CNuvBaseDialog)

BEGIN_MESSAGE_MAP(CWorkMan, CNuvBaseDialog)
    ON_BN_CLICKED(IDC_ADD_WORKSPACE, OnAddWorkspace)
    ON_BN_CLICKED(IDC_DELETE_WORKSPACE, OnDeleteWorkspace)
    ON_BN_CLICKED(IDC_RENAME_WORKSPACE, OnRenameWorkspace)
    ON_BN_CLICKED(IDC_ADD_PAGE, OnAddPage)
    ON_BN_CLICKED(IDC_DELETE_PAGE, OnDeletePage)
    ON_BN_CLICKED(IDC_RENAME_PAGE, OnRenamePage)
    ON_BN_CLICKED(IDC_MOVE_UP, OnMovePageUp)
    ON_BN_CLICKED(IDC_MOVE_DOWN, OnMovePageDown)
    ON_BN_CLICKED(IDOK, OnOpenWorkspace)
    ON_BN_CLICKED(IDC_SHOW_AT_START, OnShowAtStart)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_GROUPS, OnGroupItemChanged)
    ON_NOTIFY(LVN_BEGINLABELEDIT, IDC_GROUPS, OnBeginLabelEdit)
    ON_NOTIFY(LVN_BEGINLABELEDIT, IDC_PAGES, OnBeginLabelEdit)
    ON_NOTIFY(LVN_ENDLABELEDIT, IDC_GROUPS, OnGroupLabelEdited)
    ON_NOTIFY(LVN_ENDLABELEDIT, IDC_PAGES, OnPageLabelEdited)
END_MESSAGE_MAP()

CWorkMan::CWorkMan(CWnd* pParent, const char* workspaceFile)
    : CNuvBaseDialog(IDD, pParent), m_filePath(workspaceFile ? workspaceFile : ""), m_file(m_filePath) {}

CWorkMan::~CWorkMan() = default;

void CWorkMan::DoDataExchange(CDataExchange* pDX) {
    CNuvBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GROUPS, m_listGroups);
    DDX_Control(pDX, IDC_PAGES, m_listPages);
}

// A report list shows no rows until it has a column, so this has to be done for each list. The one
// column takes the full client width.
void CWorkMan::InitListColumn(CListCtrl& list) {
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    CRect client;
    list.GetClientRect(&client);
    list.InsertColumn(0, "标题列表", LVCFMT_LEFT, client.Width());
}

// The base class call comes first because the list controls are attached to their windows in its
// data exchange. Images and columns are then set up before any row is inserted.
BOOL CWorkMan::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    // The Setting folder as it is now.
    m_file = CWorkspaceFile(m_filePath);
    // The image list outlives one showing of the dialog, so it is filled only while empty. The
    // strip can be a local because the image list keeps its own copy of the pixels.
    if (m_imageList.GetImageCount() == 0) {
        CBitmap strip;
        if (m_imageList.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 1) && strip.LoadBitmap(kImageBitmap))
            m_imageList.Add(&strip, kImageMask);
    }
    for (CListCtrl* list : {&m_listGroups, &m_listPages}) {
        list->SetImageList(&m_imageList, LVSIL_SMALL);
        InitListColumn(*list);
    }
    const CString current = CurrentWorkspaceName();
    const std::vector<CString> names = m_file.Names();
    bool selected = false;
    for (const CString& name : names) {
        const int row = InsertListItem(name, kWorkspaceImage, &m_listGroups, -1);
        // Names are compared without regard to case, and only the first match is selected.
        if (!selected && !current.IsEmpty() && name.CompareNoCase(current) == 0) {
            SelectRow(m_listGroups, row);
            selected = true;
        }
    }
    // Without a current workspace the pages of the first one are listed; with no workspaces at all
    // the empty name just clears the list.
    FillPageList(!current.IsEmpty() ? current : (names.empty() ? CString() : names.front()));
    return TRUE;
}

// A negative index appends. The result is the new row, or -1 without a list window, and may go
// straight to SelectRow, which ignores negative rows.
int CWorkMan::InsertListItem(const char* text, int image, CListCtrl* list, int index) {
    if (!list || !list->GetSafeHwnd()) return -1;
    return list->InsertItem(index < 0 ? list->GetItemCount() : index, text, image);
}

int CWorkMan::SelectedRow(const CListCtrl& list) const {
    return list.GetSafeHwnd() ? list.GetNextItem(-1, LVNI_SELECTED) : -1;
}

// An empty string stands for no selection; callers test for it before they touch the file.
CString CWorkMan::SelectedWorkspace() const {
    const int row = SelectedRow(m_listGroups);
    return row < 0 ? CString() : m_listGroups.GetItemText(row, 0);
}

// The selection mark is set along with the selection because OnAddPage reads the mark to decide
// where a new row goes.
void CWorkMan::SelectRow(CListCtrl& list, int row) {
    if (row < 0) return;
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetSelectionMark(row);
    list.EnsureVisible(row, FALSE);
}

// Clears the list before anything can return, so an empty name or a missing registry leaves no
// pages of the previous workspace behind. Being called twice for one workspace does no harm for
// the same reason.
void CWorkMan::FillPageList(const char* workspace) {
    if (!m_listPages.GetSafeHwnd()) return;
    m_listPages.DeleteAllItems();
    if (!workspace || !*workspace) return;
    CPageRegistry* registry = GetPageRegistry();
    if (!registry) return;
    for (const CString& page : m_file.ListPages(workspace, *registry)) InsertListItem(page, kPageImage, &m_listPages, -1);
    SelectRow(m_listPages, 0 < m_listPages.GetItemCount() ? 0 : -1);
}

void CWorkMan::OnGroupItemChanged(NMHDR* header, LRESULT* result) {
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    constexpr UINT kBoth = LVIS_SELECTED | LVIS_FOCUSED;
    // One click sends several notifications, also for the row that loses the selection. Only a row
    // that goes from neither selected nor focused to both refills the pages: old state 0 with new
    // state 3 does, old 3 with new 0 does not.
    if (change && (change->uChanged & LVIF_STATE) && (change->uOldState & kBoth) == 0 &&
        (change->uNewState & kBoth) == kBoth)
        FillPageList(m_listGroups.GetItemText(change->iItem, 0));
    if (result) *result = 0;
}

void CWorkMan::OnBeginLabelEdit(NMHDR*, LRESULT* result) {
    // A result of 0 allows the edit to begin; nonzero would forbid it.
    if (result) *result = 0;
}

// ---- workspaces --------------------------------------------------------------------

void CWorkMan::OnAddWorkspace() {
    // The existing names go to the input dialog along with the prompt. The row is added only after
    // the file has taken the name, so a refused name leaves the list as it was.
    const std::vector<CString> names = m_file.Names();
    const CString name = InputStringDialog("请输入名称...", "工作区名称：", "", &names, 0, this);
    if (name.IsEmpty()) return;
    if (!m_file.AddWorkspace(name)) return;
    SelectRow(m_listGroups, InsertListItem(name, kWorkspaceImage, &m_listGroups, -1));
}

void CWorkMan::OnDeleteWorkspace() {
    const int row = SelectedRow(m_listGroups);
    if (row < 0) return;
    const CString name = m_listGroups.GetItemText(row, 0);
    const CString question = CString::Formatted("确定删除工作区 [%s] 吗？", name.GetString());
    // MB_DEFBUTTON2 makes No the default, so pressing Enter by reflex deletes nothing.
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return;
    m_file.DeleteWorkspace(name);
    m_listGroups.DeleteItem(row);
    // The pages shown belonged to the deleted workspace, and no other workspace is selected in its
    // place.
    m_listPages.DeleteAllItems();
}

void CWorkMan::OnRenameWorkspace() {
    const int row = SelectedRow(m_listGroups);
    if (row < 0) return;
    // A list view needs the focus before EditLabel can open the edit box. The rename itself
    // happens in OnGroupLabelEdited when the edit ends.
    m_listGroups.SetFocus();
    m_listGroups.EditLabel(row);
}

// The list keeps its old label by itself; the new one is set here only when
// the file took the rename.
void CWorkMan::OnGroupLabelEdited(NMHDR* header, LRESULT* result) {
    if (result) *result = 0;
    const auto* info = reinterpret_cast<const NMLVDISPINFO*>(header);
    // The text is null when the user cancelled the edit.
    if (!info || !info->item.pszText || info->item.iItem < 0) return;
    const CString oldName = m_listGroups.GetItemText(info->item.iItem, 0);
    const CString newName = info->item.pszText;
    // An empty name, or one that differs only in upper and lower case, counts as no change.
    if (newName.IsEmpty() || newName.CompareNoCase(oldName) == 0) return;
    switch (m_file.RenameWorkspace(oldName, newName)) {
        case CWorkspaceFile::RenameResult::Renamed: m_listGroups.SetItemText(info->item.iItem, 0, newName); break;
        case CWorkspaceFile::RenameResult::NameExists: AfxMessageBox(kWorkspaceNameExists); break;
        default: break;
    }
}

// ---- pages ------------------------------------------------------------------------------

void CWorkMan::BuildPageMenu(CMenu& menu, std::vector<CString>& pages) {
    // pages runs parallel to the menu: command n stands for pages[n - 1]. Pages that cannot be
    // read or are not meant for the main menu take no number. With names A, B, C and B hidden, A
    // is command 1, C is command 2 and pages holds A, C.
    pages.clear();
    menu.CreatePopupMenu();
    CPageRegistry* registry = GetPageRegistry();
    if (!registry) return;
    const std::vector<CString> names = registry->PageNames();
    for (size_t i = 0; i < names.size(); ++i) {
        PageRecord record;
        if (registry->ReadPage(names[i], &record) == 0 || !record.m_bShowInMainMenu) continue;
        const int n = static_cast<int>(pages.size()) + 1;
        const CString text = CString::Formatted("%i、%s\t%s", n, names[i].GetString(), record.m_strHotKey.GetString());
        UINT flags = MF_STRING;
        if (i > 0 && i % kMenuColumnPages == 0) flags |= MF_MENUBARBREAK;
        menu.AppendMenu(flags, static_cast<UINT_PTR>(n), text);
        pages.push_back(names[i]);
    }
}

UINT CWorkMan::ChooseFromMenu(CMenu& menu) {
    POINT at{0, 0};
    GetCursorPos(&at);
    // TPM_RETURNCMD makes the call return the chosen command instead of posting it, and 0 when the
    // menu is dismissed. This is why the commands start at 1.
    return static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, this));
}

void CWorkMan::OnAddPage() {
    const CString workspace = SelectedWorkspace();
    if (workspace.IsEmpty()) return;
    CMenu menu;
    std::vector<CString> pages;
    BuildPageMenu(menu, pages);
    const UINT chosen = ChooseFromMenu(menu);
    menu.DestroyMenu();
    // 0 is a dismissed menu; the upper bound keeps chosen - 1 inside pages.
    if (chosen < 1 || chosen > pages.size()) return;
    const CString& page = pages[chosen - 1];
    // A page the workspace lists already keeps its one entry and row.
    if (m_file.AddPage(workspace, page) != 1) return;
    // The new row goes in at the marked row, pushing that one down, or at the end when there is no
    // mark.
    const int mark = m_listPages.GetSelectionMark();
    const int row = InsertListItem(page, kPageImage, &m_listPages, mark >= 0 ? mark : -1);
    SelectRow(m_listPages, row);
}

void CWorkMan::OnDeletePage() {
    const CString workspace = SelectedWorkspace();
    const int row = SelectedRow(m_listPages);
    if (workspace.IsEmpty() || row < 0) return;
    // The name is copied before the row goes, since the file needs it afterwards.
    const CString page = m_listPages.GetItemText(row, 0);
    const CString question = CString::Formatted("确定从工作区里删除页面 [%s] 吗？", page.GetString());
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    m_listPages.DeleteItem(row);
    m_file.RemovePage(workspace, page);
}

void CWorkMan::OnRenamePage() {
    const int row = SelectedRow(m_listPages);
    if (row < 0) return;
    m_listPages.SetFocus();
    m_listPages.EditLabel(row);
}

// The registry renames the page first. If it refuses, the method returns with the label and the
// workspace's entry still on the old name; otherwise the label is set and the entry is replaced by
// removing the old name and adding the new one.
void CWorkMan::OnPageLabelEdited(NMHDR* header, LRESULT* result) {
    if (result) *result = 0;
    const auto* info = reinterpret_cast<const NMLVDISPINFO*>(header);
    const CString workspace = SelectedWorkspace();
    if (!info || !info->item.pszText || info->item.iItem < 0 || workspace.IsEmpty()) return;
    const CString oldName = m_listPages.GetItemText(info->item.iItem, 0);
    const CString newName = info->item.pszText;
    if (newName.IsEmpty() || newName.CompareNoCase(oldName) == 0) return;
    CPageRegistry* registry = GetPageRegistry();
    if (!registry || !registry->RenamePage(oldName, newName)) return;
    m_listPages.SetItemText(info->item.iItem, 0, newName);
    m_file.RemovePage(workspace, oldName);
    m_file.AddPage(workspace, newName);
}

// Swaps the texts of two neighbouring rows instead of moving a row. With A, B, C and B selected,
// step -1 gives B, A, C and the selection follows B to row 0. The first or last row stays put when
// the step would leave the list.
void CWorkMan::MovePage(int step) {
    const int row = SelectedRow(m_listPages);
    const int other = row + step;
    // The test of row is needed beside the one of other: with nothing selected row is -1, and step
    // 1 would make other a valid 0.
    if (row < 0 || other < 0 || other >= m_listPages.GetItemCount()) return;
    const CString a = m_listPages.GetItemText(row, 0);
    const CString b = m_listPages.GetItemText(other, 0);
    m_listPages.SetItemText(row, 0, b);
    m_listPages.SetItemText(other, 0, a);
    // The old row gives up its selection and focus before SelectRow marks the other one.
    m_listPages.SetItemState(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
    SelectRow(m_listPages, other);
    // Has to come after both texts are set, because the order is read back from the labels.
    SaveGroupOrder();
}

void CWorkMan::OnMovePageUp() { MovePage(-1); }
void CWorkMan::OnMovePageDown() { MovePage(1); }

// The list on screen is the source of the order: its labels, top to bottom, are saved as the
// workspace's page order.
void CWorkMan::SaveGroupOrder() {
    const CString workspace = SelectedWorkspace();
    if (workspace.IsEmpty()) return;
    std::vector<CString> pages;
    for (int i = 0; i < m_listPages.GetItemCount(); ++i) pages.push_back(m_listPages.GetItemText(i, 0));
    m_file.SaveOrder(workspace, pages);
}

void CWorkMan::OnOpenWorkspace() {
    // The name is read while the list still exists; OnOK closes the dialog. Without a selection or
    // a tab manager nothing is opened, but the dialog closes all the same.
    const CString workspace = SelectedWorkspace();
    if (CTabManagerWnd* manager = GetTabManager(); manager && !workspace.IsEmpty())
        manager->OpenPageGroup(workspace, 1);
    CNuvBaseDialog::OnOK();
}
