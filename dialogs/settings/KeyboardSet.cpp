/*
 * Shows the shortcut entries held in memory as list rows and ties them to table files through the
 * combo of file names. Choosing a name loads that file and rebuilds the rows; OnSetKey edits an
 * entry in place, and nothing reaches a file until one of the save paths ends in SaveAs. Each row
 * carries a raw pointer to its entry, so the rows have to be rebuilt whenever a table is loaded
 * over the present entries.
 */
#include "dialogs/settings/KeyboardSet.h"

#include <algorithm>
#include <vector>

#include "app/BlockFileNames.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/HotKeyTable.h"
#include "controls/InputStringDialog.h"
#include "controls/ListBitmaps.h"
#include "dialogs/settings/KeySet.h"
#include "platform/FileSystem.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

constexpr DWORD kShown = WS_VISIBLE;
constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
// The rows' icon: the note of the shared list images.
constexpr int kRowImage = 8;

ResourceRegistrar s_keyboardSetTemplate([] {
    using P = CKeyboardSet;
    DialogTemplate t;
    t.id = P::IDD;
    t.caption = "自定义键盘";
    t.style = WS_CHILD | WS_CAPTION | DS_SETFONT;
    t.rect = RECT{0, 0, 280, 180};
    // The OK and Cancel buttons at the end are created without WS_VISIBLE, so the page has these
    // ids but does not show the buttons.
    t.items = {
        DialogItem("Static", 0xFFFF, "当前使用的：", kShown | SS_LEFT, {8, 9, 48, 10}),
        DialogItem("ComboBox", P::IDC_TABLES, "", kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, {58, 7, 96, 120}),
        DialogItem("Button", P::IDC_SAVE, "保存(&S)", kButton, {158, 6, 36, 14}),
        DialogItem("Button", P::IDC_DELETE, "删除(&D)", kButton, {196, 6, 36, 14}),
        DialogItem("Button", P::IDC_SAVE_AS, "另存为(&V)...", kButton, {234, 6, 40, 14}),
        DialogItem("Static", P::IDC_LIST_LABEL, "键列表：", kShown | SS_LEFT, {8, 28, 60, 10}),
        DialogItem("SysListView32", P::IDC_LIST, "",
                   kShown | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, {8, 40, 266, 116}),
        DialogItem("Button", P::IDC_SET_KEY, "设置...", kButton, {224, 160, 50, 14}),
        DialogItem("Button", IDOK, "确定", kButton & ~WS_VISIBLE, {0, 0, 10, 10}),
        DialogItem("Button", IDCANCEL, "取消", kButton & ~WS_VISIBLE, {0, 0, 10, 10}),
    };
    RegisterDialogTemplate(std::move(t));
});

// Set when the page's window is initialised and cleared by the destructor. Shown also tests the
// window handle, because the window can be gone while the object still exists.
CKeyboardSet* g_shown = nullptr;

// The three names are read together; the first two are not needed here.
CString CurrentTableName() {
    CString colors, fonts, table;
    GetEnvironment()->LoadTemplateNames(colors, fonts, table);
    return table;
}

}  // namespace

void FillDefaultHotKeys(CListCtrl& list) {
    if (!list.GetSafeHwnd()) return;
    // Comes before the loop so that a table without entries still yields rows.
    AddDefaultHotKeys();
    for (const auto& entry : HotKeyEntries()) {
        const int row = list.InsertItem(list.GetItemCount(), entry->name, kRowImage);
        if (row < 0) continue;
        list.SetItemText(row, 1, entry->code.GetText());
        list.SetItemText(row, 2, entry->text);
        // The list does not own the entry. OnSetKey and RegisterListedHotKeys cast this value
        // back, so the entry must live as long as the row.
        list.SetItemData(row, reinterpret_cast<DWORD_PTR>(entry.get()));
    }
}

void RegisterListedHotKeys(CListCtrl& list) {
    if (!list.GetSafeHwnd()) return;
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (const auto* entry = reinterpret_cast<const HotKeyEntry*>(list.GetItemData(row))) RegisterHotKeyEntry(*entry);
}

BEGIN_MESSAGE_MAP(CKeyboardSet, CVqPropertyPageBase)
    ON_CONTROL(CBN_SELCHANGE, IDC_TABLES, OnSelectTable)
    ON_BN_CLICKED(IDC_SET_KEY, OnSetKey)
    ON_BN_CLICKED(IDC_SAVE, OnSaveClicked)
    ON_BN_CLICKED(IDC_SAVE_AS, OnSaveAs)
    ON_BN_CLICKED(IDC_DELETE, OnDelete)
END_MESSAGE_MAP()

CKeyboardSet::CKeyboardSet(CWnd* parent) : CVqPropertyPageBase(IDD, parent) {}

CKeyboardSet::~CKeyboardSet() {
    // Compared first, so that destroying an older page does not clear the pointer to a newer one.
    if (g_shown == this) g_shown = nullptr;
}

CKeyboardSet* CKeyboardSet::Shown() { return g_shown && g_shown->GetSafeHwnd() ? g_shown : nullptr; }

void CKeyboardSet::DoDataExchange(CDataExchange* pDX) {
    CVqPropertyPageBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TABLES, m_tables);
    DDX_Control(pDX, IDC_LIST, m_list);
}

BOOL CKeyboardSet::OnInitDialog() {
    CVqPropertyPageBase::OnInitDialog();
    g_shown = this;
    CRect client;
    m_list.GetClientRect(&client);
    // Twenty pixels are kept free and the rest is split 40/30/30: a client width of 420 gives
    // columns of 160, 120 and 120. The lower bound of 0 keeps a very narrow list from getting
    // negative widths.
    const double width = std::max(0, static_cast<int>(client.Width()) - 20);
    m_list.InsertColumn(0, "页面名称", LVCFMT_LEFT, static_cast<int>(width * 0.4));
    m_list.InsertColumn(1, "快键", LVCFMT_LEFT, static_cast<int>(width * 0.3));
    m_list.InsertColumn(2, "键盘精灵", LVCFMT_LEFT, static_cast<int>(width * 0.3));
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    if (CreateImageListFromBitmap(m_images, kListImagesBitmap, RGB(0, 128, 128))) {
        m_list.SetImageList(&m_images, LVSIL_SMALL);
        m_list.SetImageList(&m_images, LVSIL_NORMAL);
    }
    FillList();
    const CString current = CurrentTableName();
    for (const files::Entry& file : files::List(GetDirectory(DIR_KEYBOARD).view(), "*")) {
        if (file.isFolder) continue;
        CString title(file.name);
        // Only the last extension is cut, and a leading dot is kept: "a.b.dat" becomes "a.b",
        // while ".dat" stays whole.
        if (const int dot = title.ReverseFind('.'); dot > 0) title = title.Left(dot);
        const int at = m_tables.AddString(title);
        // Names are matched without regard to case. Selecting by code does not trigger
        // OnSelectTable, so the entries already in memory are not loaded again.
        if (at >= 0 && !current.IsEmpty() && title.CompareNoCase(current) == 0) m_tables.SetCurSel(at);
    }
    return TRUE;
}

void CKeyboardSet::FillList() {
    m_list.DeleteAllItems();
    FillDefaultHotKeys(m_list);
}

void CKeyboardSet::OnSelectTable() {
    const int selected = m_tables.GetCurSel();
    if (selected < 0) return;
    CString name;
    m_tables.GetLBText(selected, name);
    if (name.IsEmpty()) return;
    // The choice is stored at once and does not wait for the sheet's OK.
    GetEnvironment()->SaveTemplateNames("", "", name.GetString());
    // Unsaved changes of the shown table are dropped.
    LoadHotKeys(HotKeyTablePath(name).GetString(), 1);
    // The old rows may point at entries the load has replaced, so they are rebuilt straight away.
    FillList();
}

void CKeyboardSet::OnSetKey() {
    const int row = m_list.GetSelectionMark();
    // The selection mark is -1 before any row was marked, and it is checked against the count
    // before the row's data is used.
    if (row < 0 || row >= m_list.GetItemCount()) return;
    auto* entry = reinterpret_cast<HotKeyEntry*>(m_list.GetItemData(row));
    if (!entry) return;
    // CKeySet changes the entry itself on OK, so afterwards only the row's two texts need
    // refreshing.
    CKeySet dialog(this, entry->name, entry);
    if (dialog.DoModal() != IDOK) return;
    m_list.SetItemText(row, 1, entry->code.GetText());
    m_list.SetItemText(row, 2, entry->text);
}

BOOL CKeyboardSet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Every notification of the list is answered here with result 0 and does not reach the base
    // class; only a double-click does anything.
    if (header && header->idFrom == IDC_LIST) {
        if (header->code == NM_DBLCLK) OnSetKey();
        *pResult = 0;
        return TRUE;
    }
    return CVqPropertyPageBase::OnNotify(wParam, lParam, pResult);
}

// The names already in the combo are handed to the input dialog as taken. Callers see the same
// empty string for a cancelled and a refused name, and stop in both cases.
CString CKeyboardSet::AskName() {
    std::vector<CString> taken;
    for (int i = 0; i < m_tables.GetCount(); ++i) {
        CString name;
        m_tables.GetLBText(i, name);
        taken.push_back(name);
    }
    const CString name = InputStringDialog("请输入名称...", "键盘名称：", "", &taken, 0, this);
    if (name.IsEmpty()) return name;
    // The name becomes a file of the Keyboard folder.
    if (!IsSafeBlockName(name)) {
        MessageBox(CString::Formatted("“%s”不能用作键盘名称，请换一个名称。", name.GetString()), nullptr, MB_OK);
        return CString();
    }
    return name;
}

BOOL CKeyboardSet::AddAndSelect(const CString& name) {
    const int at = m_tables.AddString(name);
    // AddString reports failure with negative values, so testing below 0 covers both a general
    // error and lack of space.
    if (at < 0) return FALSE;
    m_tables.SetCurSel(at);
    return TRUE;
}

BOOL CKeyboardSet::SaveAs(const CString& name) {
    GetEnvironment()->SaveTemplateNames("", "", name.GetString());
    // The listed entries are registered before the table call below, and the folder tree is
    // created before a file in it is needed. The result is that of the last step.
    RegisterListedHotKeys(m_list);
    files::CreateFolderTree(GetDirectory(DIR_KEYBOARD).view());
    return LoadHotKeys(HotKeyTablePath(name).GetString(), 0);
}

BOOL CKeyboardSet::OnSave() {
    CString name;
    // A selected table is saved under its own name without asking. With no selection, a name is
    // asked for and added to the combo first, and giving none ends the save.
    if (m_tables.GetCurSel() >= 0) m_tables.GetLBText(m_tables.GetCurSel(), name);
    if (name.IsEmpty()) {
        name = AskName();
        if (name.IsEmpty() || !AddAndSelect(name)) return FALSE;
    }
    return SaveAs(name);
}

void CKeyboardSet::OnSaveClicked() { OnSave(); }

void CKeyboardSet::OnSaveAs() {
    const CString name = AskName();
    if (name.IsEmpty() || !AddAndSelect(name)) return;
    // Takes the entries as listed now, including changes not yet saved to the table they came
    // from.
    SaveAs(name);
}

void CKeyboardSet::OnDelete() {
    const int selected = m_tables.GetCurSel();
    if (selected < 0) return;
    CString name;
    // The name is fetched before the combo row is deleted, because the index no longer stands for
    // it afterwards. The list and its entries stay, and with no table selected the next save asks
    // for a name.
    m_tables.GetLBText(selected, name);
    if (name.IsEmpty()) return;
    m_tables.DeleteString(static_cast<UINT>(selected));
    files::DeleteFile(HotKeyTablePath(name).view());
}

void CKeyboardSet::OnOK() {
    // The result is not looked at: the base class's OK handling runs even when the name prompt was
    // cancelled and nothing was saved.
    OnSave();
    CVqPropertyPageBase::OnOK();
}
