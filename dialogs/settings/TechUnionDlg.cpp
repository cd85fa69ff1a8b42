/*
 * Edits the saved indicator combinations: a combo picks a combination, a list shows its entries,
 * and the buttons change either. LoadCombination reads the picked name's groups from the
 * favourites store into list rows, and SaveCombination walks the rows back into groups, so the
 * list box holds the order and contents that get saved. m_items owns the entry objects while the
 * rows carry raw pointers to them, which is why the list is emptied first. m_defaultMode locks the
 * editing buttons for the default combination. Adding saves at once; removing and moving wait for
 * a save.
 */
#include "dialogs/settings/TechUnionDlg.h"

#include "app/Environment.h"
#include "app/FavoriteStore.h"
#include "app/ui/FavoriteLists.h"
#include "app/ui/PluginLibraries.h"
#include "controls/InputStringDialog.h"
#include "formula/CExpression.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TreeCtrl.h"

namespace {

constexpr DWORD kShown = WS_VISIBLE;
constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
constexpr uint16_t kChooseIndicator = 0x801;

ResourceRegistrar s_techUnionDlgTemplate([] {
    DialogTemplate t;
    t.id = CTechUnionDlg::IDD;
    t.caption = "指标组合设置";
    t.style = WS_CHILD | WS_CAPTION | DS_SETFONT;
    t.rect = RECT{0, 0, 280, 180};
    t.items = {
        DialogItem("Static", 0xFFFF, "指标组合名称：", kShown | SS_LEFT, {8, 8, 60, 10}),
        DialogItem("ComboBox", CTechUnionDlg::IDC_NAMES, "", kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                   {68, 6, 88, 120}),
        DialogItem("Button", CTechUnionDlg::IDC_SAVE, "保存(&S)", kButton, {162, 5, 34, 14}),
        DialogItem("Button", CTechUnionDlg::IDC_DELETE, "删除(&D)", kButton, {198, 5, 34, 14}),
        DialogItem("Button", CTechUnionDlg::IDC_SAVE_AS, "另存为(&V)...", kButton, {234, 5, 42, 14}),
        DialogItem("Static", 0xFFFF, "请添加显示指标：", kShown | SS_LEFT, {8, 26, 120, 10}),
        DialogItem("ListBox", CTechUnionDlg::IDC_LIST, "",
                   kShown | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS, {8, 38, 188, 134}),
        DialogItem("Button", CTechUnionDlg::IDC_ADD, "添加(&A)", kButton, {206, 40, 60, 14}),
        DialogItem("Button", CTechUnionDlg::IDC_REMOVE, "删除(&R)", kButton, {206, 60, 60, 14}),
        DialogItem("Button", CTechUnionDlg::IDC_REMOVE_ALL, "全部删除(&S)", kButton & ~WS_VISIBLE, {206, 80, 60, 14}),
        DialogItem("Button", CTechUnionDlg::IDC_UP, "上移(&U)", kButton, {206, 100, 60, 14}),
        DialogItem("Button", CTechUnionDlg::IDC_DOWN, "下移(&D)", kButton, {206, 120, 60, 14}),
        DialogItem("Button", IDOK, "确定", kButton & ~WS_VISIBLE, {0, 0, 10, 10}),
        DialogItem("Button", IDCANCEL, "取消", kButton & ~WS_VISIBLE, {0, 0, 10, 10}),
    };
    RegisterDialogTemplate(std::move(t));
});

bool IsDefaultName(const CString& name) { return name.CompareNoCase(CTechUnionDlg::kDefaultName) == 0; }

// The formula plug-in's indicator chooser: the chosen formula comes back in
// the request's output word.
CExpression* ChooseWithPlugin(CWnd*, const char* prompt) {
    if (!g_pCompDll) return nullptr;
    CString text = prompt;
    // The request carries handles in place of pointers. text is a local, so its handle is released
    // before returning, and the output is read straight after OpenExpress, so the choice has to be
    // there when that call returns.
    const uint32_t handle = handles::Register(&text);
    ExpressRequest request;
    request.Init(kChooseIndicator);
    request.input = handle;
    g_pCompDll->OpenExpress(0, &request);
    handles::Release(handle);
    return request.output ? handles::ResolveAs<CExpression>(request.output) : nullptr;
}

CTechUnionDlg::IndicatorChooser& Chooser() {
    static CTechUnionDlg::IndicatorChooser chooser = &ChooseWithPlugin;
    return chooser;
}

// A row without a formula shows its stored name. Otherwise a description, if there is one, follows
// the formula's name: MA with description X gives "MA-X".
CString EntryText(const TechUnionItem& item) {
    if (!item.formula) return item.entry.name;
    const CString description = item.formula->GetDescribe();
    return description.IsEmpty()
               ? item.formula->GetName()
               : CString::Formatted("%s-%s", item.formula->GetName().GetString(), description.GetString());
}

std::vector<CString> ComboNames(const CComboBox& combo) {
    std::vector<CString> names;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString name;
        combo.GetLBText(i, name);
        names.push_back(name);
    }
    return names;
}

HTREEITEM FindItemNoCase(CTreeCtrl& tree, HTREEITEM first, const CString& text) {
    for (HTREEITEM item = first; item; item = tree.GetNextSiblingItem(item))
        if (tree.GetItemText(item).CompareNoCase(text) == 0) return item;
    return nullptr;
}

// The pocket bar's favourites page, a tree when the bar has one, holds one
// node per saved combination under its "我的收藏夹" root.
void AddFavoriteNode(const CString& name) {
    auto* tree = dynamic_cast<CTreeCtrl*>(FindFavoritePage());
    if (!tree || !tree->GetSafeHwnd()) return;
    HTREEITEM root = nullptr;
    for (HTREEITEM item = tree->GetRootItem(); item && !root; item = tree->GetNextSiblingItem(item))
        if (tree->GetItemText(item) == kFavoriteSection) root = item;
    // The root is made on demand, and the name is added only when no child matches it regardless
    // of case, so saving a combination again adds no second node.
    if (!root) root = tree->InsertItem(kFavoriteSection, 0, 0, TVI_ROOT, TVI_LAST);
    if (root && !FindItemNoCase(*tree, tree->GetChildItem(root), name)) tree->InsertItem(name, 5, 5, root, TVI_LAST);
}

}  // namespace

BEGIN_MESSAGE_MAP(CTechUnionDlg, CVqPropertyPageBase)
    ON_CONTROL(CBN_SELCHANGE, IDC_NAMES, OnSelectName)
    ON_BN_CLICKED(IDC_SAVE, OnSave)
    ON_BN_CLICKED(IDC_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_SAVE_AS, OnSaveAs)
    ON_BN_CLICKED(IDC_ADD, OnAdd)
    ON_BN_CLICKED(IDC_REMOVE, OnRemove)
    ON_BN_CLICKED(IDC_REMOVE_ALL, OnRemoveAll)
    ON_BN_CLICKED(IDC_UP, OnUp)
    ON_BN_CLICKED(IDC_DOWN, OnDown)
    ON_CONTROL(LBN_SELCHANGE, IDC_LIST, OnListSelChange)
END_MESSAGE_MAP()

void CTechUnionDlg::SetIndicatorChooser(IndicatorChooser chooser) { Chooser() = chooser ? chooser : &ChooseWithPlugin; }
CExpression* CTechUnionDlg::ChooseIndicator(CWnd* owner, const char* prompt) { return Chooser()(owner, prompt); }

CTechUnionDlg::CTechUnionDlg(CWnd* parent) : CVqPropertyPageBase(IDD, parent) {}
CTechUnionDlg::~CTechUnionDlg() = default;

void CTechUnionDlg::DoDataExchange(CDataExchange* pDX) {
    CVqPropertyPageBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_list);
    DDX_Control(pDX, IDC_NAMES, m_names);
}

// The order matters: the base call comes before the controls are used, the default combination is
// stored before FillFavoriteCombo runs, and a name is selected before LoadCombination asks for it.
BOOL CTechUnionDlg::OnInitDialog() {
    CVqPropertyPageBase::OnInitDialog();
    UpdateButtons();
    std::vector<CString> keys;
    LoadFavoriteKeys(keys);
    bool hasDefault = false;
    for (const CString& key : keys) hasDefault = hasDefault || IsDefaultName(key);
    if (!hasDefault) WriteFavoriteEntry(kDefaultName, kDefaultValue);
    FillFavoriteCombo(&m_names);
    m_names.SetCurSel(0);
    LoadCombination();
    return TRUE;
}

CString CTechUnionDlg::SelectedName() const {
    CString name;
    const int selected = m_names.GetCurSel();
    if (selected >= 0) m_names.GetLBText(selected, name);
    name.Trim();
    return name;
}

// The item data is the raw pointer set by AppendEntry or Exchange, valid as long as m_items keeps
// the object. An index outside the list, such as -1 for no selection, gives null.
TechUnionItem* CTechUnionDlg::ItemAt(int index) const {
    if (index < 0 || index >= m_list.GetCount()) return nullptr;
    return reinterpret_cast<TechUnionItem*>(m_list.GetItemData(index));
}

// The row takes the pointer before the move. Neither moving a unique_ptr nor growing the vector
// relocates the object itself, so the row's pointer stays good.
void CTechUnionDlg::AppendEntry(std::unique_ptr<TechUnionItem> item) {
    const int at = m_list.AddString(EntryText(*item));
    m_list.SetItemData(at, reinterpret_cast<DWORD_PTR>(item.get()));
    m_items.push_back(std::move(item));
}

void CTechUnionDlg::ClearList() {
    // Rows go first, so no row is left pointing at a freed item.
    m_list.ResetContent();
    m_items.clear();
}

// Selecting here does not reload the list; SaveCombination and OnSaveAs rely on that to store the
// rows now shown under the new name.
void CTechUnionDlg::SelectName(const CString& name) {
    const std::vector<CString> names = ComboNames(m_names);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].CompareNoCase(name) == 0) {
            m_names.SetCurSel(static_cast<int>(i));
            return;
        }
    m_names.SetCurSel(m_names.AddString(name));
}

// Rebuilds the list from the store, so unsaved changes to the rows are dropped. It also sets
// m_defaultMode, which UpdateButtons reads, so handlers that call both call this first.
void CTechUnionDlg::LoadCombination() {
    ClearList();
    const CString name = SelectedName();
    m_defaultMode = IsDefaultName(name);
    for (UINT id : {IDC_SAVE, IDC_DELETE, IDC_ADD})
        if (CWnd* button = GetDlgItem(id)) button->EnableWindow(!m_defaultMode);
    for (UINT id : {IDC_UP, IDC_DOWN, IDC_REMOVE})
        if (CWnd* button = GetDlgItem(id)) button->EnableWindow(FALSE);
    std::vector<NamedStringList> groups;
    if (!name.IsEmpty()) ReadFavoriteGroups(name, groups);
    CEnvironment* env = GetEnvironment();
    for (NamedStringList& group : groups) {
        auto item = std::make_unique<TechUnionItem>();
        // A name the library does not know (a formula that failed to
        // compile) stays as it was stored.
        item->formula = env ? env->FindFormulaExpression(group.name, CExpression::kIndicator) : nullptr;
        // Moved only after the lookup, which still needs group.name.
        item->entry = std::move(group);
        AppendEntry(std::move(item));
    }
}

// Derives the row buttons from the selection and m_defaultMode. With three rows and row 2
// selected, up is on (2 > 0) and down is off (2 + 1 is not below 3). No selection counts as -1 and
// turns up, down and remove off.
void CTechUnionDlg::UpdateButtons() {
    const int selected = m_list.GetSafeHwnd() ? m_list.GetCurSel() : -1;
    const int count = m_list.GetSafeHwnd() ? m_list.GetCount() : 0;
    const bool open = !m_defaultMode;
    const auto enable = [this](UINT id, bool on) {
        if (CWnd* button = GetDlgItem(id)) button->EnableWindow(on);
    };
    enable(IDC_DOWN, open && selected >= 0 && selected + 1 < count);
    enable(IDC_UP, open && selected > 0);
    enable(IDC_REMOVE, open && selected >= 0);
    enable(IDC_REMOVE_ALL, open && count > 0);
}

// Stores the rows as groups, in list order, under the selected name. The name is settled first
// because the user may still cancel the input dialog, and the favourites tree is touched only once
// the store has accepted the combination.
BOOL CTechUnionDlg::SaveCombination(BOOL allowNaming) {
    CString name = SelectedName();
    if (name.IsEmpty()) {
        if (!allowNaming) return FALSE;
        const std::vector<CString> names = ComboNames(m_names);
        name = InputStringDialog("指标组合另存为...", "指标组合名称：", "", &names, 0, this);
        name.Trim();
        if (name.IsEmpty()) return FALSE;
        SelectName(name);
    }
    std::vector<NamedStringList> groups;
    for (int i = 0; i < m_list.GetCount(); ++i)
        if (const TechUnionItem* item = ItemAt(i)) {
            // A copy, so the row's entry stays as it was read. A known formula supplies the name;
            // the rest of the group is written back as loaded.
            NamedStringList group = item->entry;
            if (item->formula) group.name = item->formula->GetName();
            groups.push_back(std::move(group));
        }
    if (!SaveFavoriteCombination(name, groups)) {
        MessageBox(CString::Formatted("“%s”不能作为指标组合名，请重新命名。", name.GetString()), "提示",
                   MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    AddFavoriteNode(name);
    return TRUE;
}

void CTechUnionDlg::OnSelectName() {
    LoadCombination();
    UpdateButtons();
}

void CTechUnionDlg::OnSave() { SaveCombination(TRUE); }

void CTechUnionDlg::OnDelete() {
    const int selected = m_names.GetCurSel();
    const CString name = SelectedName();
    if (selected < 0 || name.IsEmpty()) return;
    if (IsDefaultName(name)) {
        MessageBox("“缺省”组合图不能删除!", "提示", MB_OK | MB_ICONINFORMATION);
        return;
    }
    const CString question = CString::Formatted("你确定要删除命名为：“%s”的指标组合图？", name.GetString());
    if (MessageBox(question, "提示：", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // The stored entry goes first, then its combo row. The name above is selected next (row 3
    // gives 2, row 0 stays 0) and its entries replace those of the deleted combination.
    WriteFavoriteEntry(name, nullptr);
    m_names.DeleteString(static_cast<UINT>(selected));
    m_names.SetCurSel(selected > 0 ? selected - 1 : 0);
    LoadCombination();
    UpdateButtons();
}

void CTechUnionDlg::OnSaveAs() {
    // "缺省" gets its own question below, so the input dialog lets it through.
    std::vector<CString> names = ComboNames(m_names);
    std::erase_if(names, [](const CString& name) { return IsDefaultName(name); });
    CString name;
    // Leaves the loop with a usable name or an empty one, which the check below treats as a
    // cancel. The default name leads to another round or, if the user declines, out of the
    // function.
    for (;;) {
        name = InputStringDialog("指标组合另存为...", "指标组合名称：", "", &names, 0, this);
        name.Trim();
        if (!IsDefaultName(name)) break;
        const CString question = "不能使用:" + name + " 作为指标组合名!\n要重新输入吗？";
        if (MessageBox(question, "提示", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    }
    if (name.IsEmpty()) return;
    // The list saved under the new name is the one shown now.
    SelectName(name);
    m_defaultMode = false;
    SaveCombination(TRUE);
    LoadCombination();
    UpdateButtons();
}

// Makes sure a named combination exists before the chooser opens, so the new entry has somewhere
// to be saved. When the chooser gives nothing, no row is added and added stays -1, leaving the
// selection alone.
void CTechUnionDlg::OnAdd() {
    CString name = SelectedName();
    if (name.IsEmpty()) {
        name = InputStringDialog("请输入指标组名称...", "指标组合名称：", "", nullptr, 0, this);
        name.Trim();
        if (IsDefaultName(name)) {
            MessageBox("不能使用:" + name + " 作为指标组合名！", "提示", MB_OK | MB_ICONQUESTION);
            return;
        }
        if (name.IsEmpty()) return;
        SelectName(name);
        if (!SaveCombination(TRUE)) return;
    }
    CExpression* formula = Chooser()(this, kChooserPrompt);
    int added = -1;
    if (formula) {
        auto item = std::make_unique<TechUnionItem>();
        item->formula = formula;
        item->entry.name = formula->GetName();
        AppendEntry(std::move(item));
        added = m_list.GetCount() - 1;
    }
    SaveCombination(TRUE);
    m_list.SetFocus();
    if (added >= 0) m_list.SetCurSel(added);
    UpdateButtons();
}

// Takes out just the row; its object stays in m_items until the next ClearList. Removing row 2
// selects row 1, removing row 0 selects the new row 0, and an emptied list gets no selection.
void CTechUnionDlg::OnRemove() {
    const int selected = m_list.GetCurSel();
    if (selected < 0) return;
    m_list.DeleteString(static_cast<UINT>(selected));
    const int next = selected > 0 ? selected - 1 : 0;
    if (next < m_list.GetCount()) m_list.SetCurSel(next);
    UpdateButtons();
}

void CTechUnionDlg::OnRemoveAll() {
    ClearList();
    UpdateButtons();
}

// Swaps two rows by replacing each with the other's text and item data, all read before the first
// delete. Each delete is followed at once by an insert at the same index, so the other row's index
// stays valid throughout.
void CTechUnionDlg::Exchange(int from, int to) {
    CString fromText, toText;
    m_list.GetText(from, fromText);
    m_list.GetText(to, toText);
    const DWORD_PTR fromData = m_list.GetItemData(from), toData = m_list.GetItemData(to);
    m_list.DeleteString(static_cast<UINT>(from));
    m_list.SetItemData(m_list.InsertString(from, toText), toData);
    m_list.DeleteString(static_cast<UINT>(to));
    m_list.SetItemData(m_list.InsertString(to, fromText), fromData);
    m_list.SetCurSel(to);
    UpdateButtons();
}

void CTechUnionDlg::OnUp() {
    const int selected = m_list.GetCurSel();
    if (selected > 0) Exchange(selected, selected - 1);
}

void CTechUnionDlg::OnDown() {
    const int selected = m_list.GetCurSel();
    if (selected >= 0 && selected + 1 < m_list.GetCount()) Exchange(selected, selected + 1);
}

void CTechUnionDlg::OnListSelChange() { UpdateButtons(); }

// Saves before the base class handles OK, while the controls can still be read. An empty name is
// skipped because SaveCombination would otherwise ask for one.
void CTechUnionDlg::OnOK() {
    if (!SelectedName().IsEmpty()) SaveCombination(TRUE);
    CVqPropertyPageBase::OnOK();
}
