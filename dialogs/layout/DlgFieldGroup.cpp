/*
 * Runs one two-list chooser in four uses, told apart by the template id kept in m_mode: saved
 * field groups, ranking menu items, star-field axes and linked pages. Entries carry a column id or
 * page number as item data, and choosing one marks it in the available list instead of removing
 * it, so that list is refilled when the chosen one is replaced. Moves, from buttons or through the
 * drag-list callback, pass through MoveField, which keeps the ranking name edits in step. OnOK
 * hands the chosen list to the storing step of its use.
 */
#include "dialogs/layout/DlgFieldGroup.h"

#include <algorithm>
#include <vector>

#include "app/ColorFontScheme.h"
#include "controls/InputStringDialog.h"
#include "dialogs/layout/DlgColumnFormat.h"
#include "dialogs/layout/FieldLists.h"
#include "dialogs/layout/RankingItemCache.h"
#include "dialogs/settings/TemplSection.h"
#include "app/MainProfile.h"
#include "app/ProfileIni.h"
#include "platform/GbkText.h"
#include "platform/Profile.h"
#include "grid/ColumnCatalogue.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

constexpr DWORD kShown = WS_VISIBLE;
constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
// CBS_SORT places a new text by its order, so code that adds an entry has to use the index
// AddString returns.
constexpr DWORD kDropList = kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT;
constexpr DWORD kFieldList =
    kShown | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
// These groups cannot be deleted, and an empty list is not saved over them. The texts are compared
// exactly with the combo box entry.
constexpr const char* kSystemGroups[] = {"股票", "期货", "财务"};

ResourceRegistrar s_dlgFieldGroupTemplate([] {
    using D = CDlgFieldGroup;
    DialogTemplate t;
    t.id = D::IDD;
    t.caption = "显示字段";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 365, 199};
    auto add = [&](const char* kind, UINT id, const char* text, DWORD style, RECT place) {
        t.items.push_back(DialogItem(kind, id, text, style, place));
    };
    add("Static", 0xFFFF, "可用字段选自(&T):", kShown | SS_LEFT, {7, 7, 110, 10});
    add("ComboBox", D::IDC_COLUMN_GROUPS, "", kDropList, {7, 18, 110, 150});
    add("Static", 10182, "可用字段(&V):", kShown | SS_LEFT, {7, 36, 110, 10});
    add("ListBox", D::IDC_AVAILABLE, "", kFieldList, {7, 47, 110, 145});
    add("Button", D::IDC_ADD, "添加(&A) ->", kButton, {124, 50, 62, 14});
    add("Button", D::IDC_ADD_ALL, "全部添加(&B)->", kButton, {124, 68, 62, 14});
    add("Button", D::IDC_REMOVE, "<- 删除(&D)", kButton, {124, 92, 62, 14});
    add("Button", D::IDC_REMOVE_ALL, "<- 全部删除(&R)", kButton, {124, 110, 62, 14});
    add("Button", D::IDC_PROPERTIES, "字段属性(&P)", kButton, {124, 140, 62, 14});
    add("Static", 10181, "按此顺序显示这些字段(&O):", kShown | SS_LEFT, {193, 36, 110, 10});
    add("ListBox", D::IDC_CHOSEN, "", kFieldList, {193, 47, 110, 145});
    add("Button", D::IDC_UP, "上移(&U)", kButton, {309, 80, 50, 14});
    add("Button", D::IDC_DOWN, "下移(&D)", kButton, {309, 98, 50, 14});
    add("Static", 10180, "字段分组列表(&C):", kShown | SS_LEFT, {193, 7, 70, 10});
    add("ComboBox", D::IDC_FIELD_GROUPS, "", kDropList, {193, 18, 110, 150});
    add("Button", D::IDC_SAVE_AS, "另存为(&S)...", kButton, {309, 7, 50, 14});
    add("Button", D::IDC_DELETE, "删除(&E)", kButton, {309, 25, 50, 14});
    add("Button", D::IDC_SAVE, "保存(&V)", kButton, {309, 43, 50, 14});
    add("Button", IDOK, "确认", kButton | BS_DEFPUSHBUTTON, {309, 158, 50, 14});
    add("Button", IDCANCEL, "取消", kButton, {309, 177, 50, 14});
    RegisterDialogTemplate(std::move(t));
});

// This use has no field-group combo box and no save buttons. Two edits hold the selected field's
// menu names instead, which SyncRankingNames fills and reads.
ResourceRegistrar s_rankingTemplate([] {
    using D = CDlgFieldGroup;
    DialogTemplate t;
    t.id = D::kRankingItems;
    t.caption = "显示字段";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 365, 195};
    auto add = [&](const char* kind, UINT id, const char* text, DWORD style, RECT place) {
        t.items.push_back(DialogItem(kind, id, text, style, place));
    };
    add("Static", 0xFFFF, "可用字段选自(&T):", kShown | SS_LEFT, {7, 7, 110, 10});
    add("ComboBox", D::IDC_COLUMN_GROUPS, "", kDropList, {7, 18, 110, 150});
    add("Static", 10182, "可用字段(&V):", kShown | SS_LEFT, {7, 36, 110, 10});
    add("ListBox", D::IDC_AVAILABLE, "", kFieldList, {7, 47, 110, 141});
    add("Button", D::IDC_ADD, "添加(&A) ->", kButton, {124, 50, 62, 14});
    add("Button", D::IDC_ADD_ALL, "全部添加(&B)->", kButton, {124, 68, 62, 14});
    add("Button", D::IDC_REMOVE, "<- 删除(&R)", kButton, {124, 92, 62, 14});
    add("Button", D::IDC_REMOVE_ALL, "<- 全部删除(&S)", kButton, {124, 110, 62, 14});
    add("Button", D::IDC_PROPERTIES, "字段属性(&P)", kButton, {124, 140, 62, 14});
    add("Static", 10181, "按此顺序显示这些排序字段(&O):", kShown | SS_LEFT, {193, 7, 120, 10});
    add("ListBox", D::IDC_CHOSEN, "", kFieldList, {193, 18, 110, 126});
    add("Static", 10183, "显示的友好名称:", kShown | SS_LEFT, {193, 148, 110, 10});
    add("Static", 10131, "降", kShown | SS_LEFT, {193, 162, 10, 10});
    add("Edit", D::IDC_DESCENDING_NAME, "", kShown | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, {205, 160, 98, 12});
    add("Static", 10184, "升", kShown | SS_LEFT, {193, 177, 10, 10});
    add("Edit", D::IDC_ASCENDING_NAME, "", kShown | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, {205, 175, 98, 12});
    add("Button", D::IDC_UP, "上移(&U)", kButton, {309, 50, 50, 14});
    add("Button", D::IDC_DOWN, "下移(&D)", kButton, {309, 68, 50, 14});
    add("Button", IDOK, "确认", kButton | BS_DEFPUSHBUTTON, {309, 156, 50, 14});
    add("Button", IDCANCEL, "取消", kButton, {309, 174, 50, 14});
    RegisterDialogTemplate(std::move(t));
});

ResourceRegistrar s_starFieldTemplate([] {
    using D = CDlgFieldGroup;
    DialogTemplate t;
    t.id = D::kStarFieldAxes;
    t.caption = "选项";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 372, 175};
    auto add = [&](const char* kind, UINT id, const char* text, DWORD style, RECT place) {
        t.items.push_back(DialogItem(kind, id, text, style, place));
    };
    // WS_GROUP here and on the label after the two buttons bounds the radio group, so that
    // checking one axis clears the other and nothing else.
    add("Button", D::IDC_X_AXIS, "设置&X轴选项", kShown | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, {7, 7, 70, 10});
    add("Button", D::IDC_Y_AXIS, "设置&Y轴选项", kShown | BS_AUTORADIOBUTTON, {84, 7, 70, 10});
    add("Static", 0xFFFF, "可用字段选自(&T):", kShown | SS_LEFT | WS_GROUP, {7, 22, 110, 10});
    add("ComboBox", D::IDC_COLUMN_GROUPS, "", kDropList | WS_GROUP, {7, 33, 110, 150});
    add("Static", 10182, "可用字段(&V):", kShown | SS_LEFT, {7, 50, 110, 10});
    add("ListBox", D::IDC_AVAILABLE, "", kFieldList, {7, 61, 110, 107});
    add("Button", D::IDC_ADD, "添加(&A) ->", kButton, {124, 64, 62, 14});
    add("Button", D::IDC_ADD_ALL, "全部添加(&B)->", kButton, {124, 82, 62, 14});
    add("Button", D::IDC_REMOVE, "<- 删除(&D)", kButton, {124, 106, 62, 14});
    add("Button", D::IDC_REMOVE_ALL, "<- 全部删除(&R)", kButton, {124, 124, 62, 14});
    add("Static", 10181, "按此顺序显示这些字段(&O):", kShown | SS_LEFT, {193, 50, 110, 10});
    add("ListBox", D::IDC_CHOSEN, "", kFieldList, {193, 61, 110, 107});
    add("Button", D::IDC_UP, "上移(&U)", kButton, {312, 64, 53, 14});
    add("Button", D::IDC_DOWN, "下移(&D)", kButton, {312, 82, 53, 14});
    add("Button", IDOK, "确认", kButton | BS_DEFPUSHBUTTON, {312, 136, 53, 14});
    add("Button", IDCANCEL, "取消", kButton, {312, 154, 53, 14});
    RegisterDialogTemplate(std::move(t));
});

ResourceRegistrar s_linkedPagesTemplate([] {
    using D = CDlgFieldGroup;
    DialogTemplate t;
    t.id = D::kLinkedPages;
    // A format: the unit's title goes in.
    t.caption = "请给“%s”设定关联页面";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 288, 101};
    auto add = [&](const char* kind, UINT id, const char* text, DWORD style, RECT place) {
        t.items.push_back(DialogItem(kind, id, text, style, place));
    };
    add("Static", 0xFFFF, "可用页面(&V):", kShown | SS_LEFT, {7, 5, 100, 10});
    add("ListBox", D::IDC_AVAILABLE, "", kFieldList, {7, 16, 100, 78});
    add("Button", D::IDC_ADD, "添加 ->", kButton, {113, 18, 62, 14});
    add("Button", D::IDC_ADD_ALL, "全部添加 ->", kButton, {113, 35, 62, 14});
    add("Button", D::IDC_REMOVE, "<- 删除", kButton, {113, 52, 62, 14});
    add("Button", D::IDC_REMOVE_ALL, "<- 全部删除", kButton, {113, 69, 62, 14});
    add("Static", 10181, "已关联的页面(&O):", kShown | SS_LEFT, {181, 5, 100, 10});
    add("ListBox", D::IDC_CHOSEN, "", kFieldList, {181, 16, 100, 58});
    // Both move buttons are created without WS_VISIBLE, at the place the confirm button takes
    // below.
    add("Button", D::IDC_UP, "上移", WS_TABSTOP | BS_PUSHBUTTON, {181, 80, 30, 14});
    add("Button", D::IDC_DOWN, "下移", WS_TABSTOP | BS_PUSHBUTTON, {181, 80, 30, 14});
    add("Button", IDOK, "确认", kButton | BS_DEFPUSHBUTTON, {181, 80, 48, 14});
    add("Button", IDCANCEL, "取消", kButton, {233, 80, 48, 14});
    RegisterDialogTemplate(std::move(t));
});

// The star field's axis sections and the first key of each (the commands
// of its axis menus).
constexpr const char* kAxisSections[2] = {"星空图X", "星空图Y"};
// The field at index i of an axis is stored under the axis's first key plus i: index 3 of the Y
// axis has the key 29214.
constexpr int kAxisFirstKeys[2] = {29190, 29211};

// Fields the ranking menu never ranks by.
constexpr int kNotRanked[] = {10047, 10058, 10073, 10075, 10074, 11080, 11081, 10152, 10153, 10125};
constexpr int kMaxRankingItems = 59;

// One list entry lifted out of its list box, so that text and item data stay together while the
// entries are reordered.
struct Entry {
    CString text;
    DWORD_PTR data;
};

std::vector<Entry> Entries(const CListBox& list) {
    std::vector<Entry> entries;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString text;
        list.GetText(i, text);
        entries.push_back({text, list.GetItemData(i)});
    }
    return entries;
}

// Takes each index from AddString so that the data lands on the entry just added. Resetting the
// content also drops the selection, so callers that need one must set it again.
void Refill(CListBox& list, const std::vector<Entry>& entries) {
    list.ResetContent();
    for (const Entry& entry : entries) {
        const int at = list.AddString(entry.text);
        list.SetItemData(at, entry.data);
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgFieldGroup, CNuvBaseDialog)
    ON_CONTROL(CBN_SELCHANGE, IDC_COLUMN_GROUPS, OnColumnGroupChange)
    ON_CONTROL(CBN_SELCHANGE, IDC_FIELD_GROUPS, OnFieldGroupChange)
    ON_BN_CLICKED(IDC_ADD, OnAdd)
    ON_BN_CLICKED(IDC_ADD_ALL, AddAllFields)
    ON_BN_CLICKED(IDC_REMOVE, OnRemove)
    ON_BN_CLICKED(IDC_REMOVE_ALL, RemoveAllFields)
    ON_BN_CLICKED(IDC_UP, OnUp)
    ON_BN_CLICKED(IDC_DOWN, OnDown)
    ON_BN_CLICKED(IDC_SAVE, OnSave)
    ON_BN_CLICKED(IDC_SAVE_AS, OnSaveAs)
    ON_BN_CLICKED(IDC_DELETE, OnDeleteGroup)
    ON_BN_CLICKED(IDC_PROPERTIES, OnFieldProperties)
    ON_CONTROL(LBN_SELCHANGE, IDC_CHOSEN, OnChosenSelChange)
    ON_BN_CLICKED(IDC_X_AXIS, SwitchStarFieldAxis)
    ON_BN_CLICKED(IDC_Y_AXIS, SwitchStarFieldAxis)
END_MESSAGE_MAP()

CDlgFieldGroup::CDlgFieldGroup(CWnd* parent, UINT templateId)
    : AnswerableDialog(templateId, parent), m_mode(templateId) {}
CDlgFieldGroup::~CDlgFieldGroup() = default;

void CDlgFieldGroup::DoDataExchange(CDataExchange* pDX) {
    CNuvBaseDialog::DoDataExchange(pDX);
    // The other uses' templates have no field-group combo.
    if (GetDlgItem(IDC_FIELD_GROUPS)) DDX_Control(pDX, IDC_FIELD_GROUPS, m_fieldGroups);
    // The linked-pages template has neither combo box, so both are looked up before they are
    // attached. The two lists are in all four templates.
    if (GetDlgItem(IDC_COLUMN_GROUPS)) DDX_Control(pDX, IDC_COLUMN_GROUPS, m_columnGroups);
    DDX_Control(pDX, IDC_CHOSEN, m_chosen);
    DDX_Control(pDX, IDC_AVAILABLE, m_available);
}

BOOL CDlgFieldGroup::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    if (IsLinkedPagesMode()) {
        if (!m_bForSplitPage) return TRUE;
        CString format;
        GetWindowText(format);
        // The caption from the template serves as the format, and the page title replaces its %s.
        SetWindowText(CString::Formatted(format.GetString(), m_splitTitle.GetString()));
        FillLinkedPageList(m_available, m_pages, &m_chosen);
        return TRUE;
    }
    FillColumnGroupCombo(kQuoteFieldsGroup, m_columnGroups, {"明细表"}, IsStarFieldMode());
    if (IsStarFieldMode()) {
        // The lists are first set up here; the switch below then reads the stored axes, fills the
        // chosen list and refills this one against it.
        FillFieldList(kFieldListColumnGroup, m_available, kQuoteFieldsGroup, &m_chosen, "", true);
        SwitchStarFieldAxis();
        return TRUE;
    }
    if (IsRankingMode()) {
        // The chosen list comes first because filling the available list consults it for the
        // fields already taken.
        FillFieldList(kFieldListRankingItems, m_chosen, "", nullptr, "");
        FillFieldList(kFieldListColumnGroup, m_available, kQuoteFieldsGroup, &m_chosen, "");
        OnChosenSelChange();
        return TRUE;
    }
    std::vector<CString> names;
    ReadTemplSectionNames(names, kSchemeColumnGroups);
    for (const CString& name : names)
        if (FindComboText(m_fieldGroups, name, false) < 0) m_fieldGroups.AddString(name);
    FillFieldList(kFieldListColumnGroup, m_available, kQuoteFieldsGroup, &m_chosen, "");
    // No current group, or one that is not found, leaves the combo box without a selection.
    // Setting the selection in code sends no change notification, hence the direct call of
    // OnFieldGroupChange below.
    const int current = m_currentGroup.IsEmpty() ? -1 : FindComboText(m_fieldGroups, m_currentGroup, false);
    m_fieldGroups.SetCurSel(current);
    OnFieldGroupChange();
    return TRUE;
}

void CDlgFieldGroup::RefillAvailable() {
    if (IsLinkedPagesMode()) {
        if (m_bForSplitPage) FillLinkedPageList(m_available, m_pages, nullptr);
        return;
    }
    // The refill rebuilds the entries, so the selection is carried over by position, and only
    // while that position still exists.
    const int selected = m_available.GetCurSel();
    FillFieldList(kFieldListColumnGroup, m_available, ComboSelectedText(m_columnGroups), &m_chosen, "",
                  IsStarFieldMode());
    if (selected >= 0 && selected < m_available.GetCount()) m_available.SetCurSel(selected);
}

void CDlgFieldGroup::OnColumnGroupChange() {
    FillFieldList(kFieldListColumnGroup, m_available, ComboSelectedText(m_columnGroups), &m_chosen, "",
                  IsStarFieldMode());
}

void CDlgFieldGroup::OnFieldGroupChange() {
    // Only the field-group use has saved groups to load; elsewhere the chosen list is kept and
    // just the available list is refreshed.
    if (m_mode != IDD) {
        RefillAvailable();
        return;
    }
    // Replaces the chosen list with the group as it was saved, so changes not yet written are
    // dropped. The available list follows, since its marks depend on the chosen fields.
    FillFieldList(kFieldListSavedGroup, m_chosen, ComboSelectedText(m_fieldGroups), nullptr, "");
    RefillAvailable();
    UpdateGroupButtons(m_fieldGroups.GetCurSel() >= 0);
}

// A system group may be saved but not deleted. The buttons are looked up because the other
// templates do not have them.
void CDlgFieldGroup::UpdateGroupButtons(BOOL selected) {
    if (CWnd* button = GetDlgItem(IDC_DELETE)) button->EnableWindow(selected && !IsSystemFieldGroup());
    if (CWnd* button = GetDlgItem(IDC_SAVE)) button->EnableWindow(selected);
}

// A null or empty name stands for the group selected in the combo box.
BOOL CDlgFieldGroup::IsSystemFieldGroup(const char* name) const {
    const CString group = name && *name ? CString(name) : ComboSelectedText(m_fieldGroups);
    return std::any_of(std::begin(kSystemGroups), std::end(kSystemGroups), [&](const char* s) { return group == s; });
}

// The drag-list callback ends in the same move as the buttons. The text argument is not needed, as
// the selected entry is what moves.
void CDlgFieldGroup::MoveFieldEntryBack(CDragListBoxEx* list, const char*) { MoveField(list); }

// The source list decides the direction. MoveFromChosen reports nothing, so a changed count shows
// whether it moved an entry. The ranking edits are switched only after a real move.
BOOL CDlgFieldGroup::MoveField(CDragListBoxEx* source) {
    BOOL moved = FALSE;
    if (source == &m_chosen) {
        const int before = m_chosen.GetCount();
        MoveFromChosen();
        moved = m_chosen.GetCount() != before;
    } else if (source == &m_available) {
        moved = MoveFromAvailable();
    }
    if (moved) OnChosenSelChange();
    return moved;
}

void CDlgFieldGroup::MoveFromChosen() {
    const int selected = m_chosen.GetCurSel();
    if (selected < 0) return;
    // The id must be read before the entry is deleted; it is what finds the field again in the
    // available list.
    const int id = static_cast<int>(m_chosen.GetItemData(selected));
    m_chosen.DeleteString(static_cast<UINT>(selected));
    // Keeps the position, so repeated removing works down the list. Removing the last of five
    // entries, index 4, leaves four and selects index 3.
    if (m_chosen.GetCount() > 0) m_chosen.SetCurSel(std::min(selected, m_chosen.GetCount() - 1));
    const int available = FindColumnEntry(m_available, id);
    // The field may belong to a column group that is not listed at the moment; then there is no
    // mark to take off.
    if (available < 0) return;
    ReplaceEntryText(m_available, available, EntryCaption(m_available, available));
    m_available.SetCurSel(available);
}

BOOL CDlgFieldGroup::MoveFromAvailable() {
    // Tested before anything changes, so a refused field is neither marked nor added. With
    // kAxisFields entries chosen the axis is full.
    if (IsStarFieldMode() && m_chosen.GetCount() > kAxisFields - 1) {
        MessageBox("已超过可设置选项的最大数目，建议您删除一些不常用的选项", "提示", MB_ICONWARNING);
        return FALSE;
    }
    const int selected = m_available.GetCurSel();
    if (selected < 0) return FALSE;
    const int id = static_cast<int>(m_available.GetItemData(selected));
    const CString caption = EntryCaption(m_available, selected);
    // The mark goes on the available entry only; the chosen list receives the caption without it.
    ReplaceEntryText(m_available, selected, caption + kChosenMark);
    // Steps to the next entry, so that pressing the add button repeatedly walks down the list.
    m_available.SetCurSel(std::min(selected + 1, m_available.GetCount() - 1));
    // A field already chosen is just selected again, which keeps it from being listed twice. The
    // move still counts as done.
    int chosen = FindColumnEntry(m_chosen, id);
    if (chosen < 0) {
        chosen = m_chosen.AddString(caption);
        m_chosen.SetItemData(chosen, static_cast<DWORD_PTR>(id));
    }
    m_chosen.SetCurSel(chosen);
    return TRUE;
}

void CDlgFieldGroup::OnAdd() { MoveField(&m_available); }
void CDlgFieldGroup::OnRemove() { MoveField(&m_chosen); }

void CDlgFieldGroup::AddAllFields() {
    const int remembered = std::max(m_available.GetCurSel(), 0);
    for (int i = 0; i < m_available.GetCount(); ++i) {
        // MoveFromAvailable moves the selection on by itself, so each pass sets it explicitly.
        // Stopping at the first refusal shows the message about a full axis once and not for each
        // remaining field.
        m_available.SetCurSel(i);
        if (!MoveField(&m_available)) break;
    }
    if (m_available.GetCount() > 0) m_available.SetCurSel(std::min(remembered, m_available.GetCount() - 1));
}

void CDlgFieldGroup::RemoveAllFields() {
    if (m_chosen.GetCount() == 0) return;
    m_chosen.ResetContent();
    // Refilled after the chosen list was emptied, so that the marks disappear.
    RefillAvailable();
    OnChosenSelChange();
    if (m_mode != IDD) return;
    const CString name = ComboSelectedText(m_fieldGroups);
    // For a group the user made, the stored section is deleted at once, without waiting for the
    // dialog to be confirmed. A system group is left as stored.
    if (!name.IsEmpty() && !IsSystemFieldGroup(name)) WriteTemplSection(name, nullptr, kSchemeColumnGroups);
}

void CDlgFieldGroup::MoveEntry(int step) {
    const int selected = m_chosen.GetCurSel();
    const int other = selected + step;
    // The selection is tested on its own because no selection, -1, with a step of 1 would give 0,
    // which looks like a valid target.
    if (selected < 0 || other < 0 || other >= m_chosen.GetCount()) return;
    std::vector<Entry> entries = Entries(m_chosen);
    // Swaps whole entries and rebuilds the list, so each column id travels with its text. The
    // moved entry is selected again, and a further press moves the same field on.
    std::swap(entries[static_cast<size_t>(selected)], entries[static_cast<size_t>(other)]);
    Refill(m_chosen, entries);
    m_chosen.SetCurSel(other);
    OnChosenSelChange();
}

void CDlgFieldGroup::OnUp() { MoveEntry(-1); }
void CDlgFieldGroup::OnDown() { MoveEntry(1); }

void CDlgFieldGroup::OnSave() {
    const CString name = ComboSelectedText(m_fieldGroups);
    if (name.IsEmpty()) return;
    // An empty list is not written over a system group. For other groups it is.
    if (IsSystemFieldGroup(name) && m_chosen.GetCount() == 0) return;
    WriteTemplSection(name, &m_chosen, kSchemeColumnGroups);
}

// Puts the leading columns in a fixed order before a new group is saved: order or mine column,
// code, name, then the rest as they stood. A list of price, name, code becomes code, name, price.
// FALSE stops the save, when neither code nor name was there or could be added, or when no entry
// is left.
BOOL CDlgFieldGroup::PrepareSaveList(CListBox& list) {
    std::vector<Entry> entries = Entries(list);
    if (entries.empty()) return TRUE;
    auto find = [&](int id) {
        // Searches from the end, so of several entries with the same id the last one is found.
        for (size_t i = entries.size(); i-- > 0;)
            if (static_cast<int>(entries[i].data) == id) return static_cast<int>(i);
        return -1;
    };
    // Just one of the two columns leads. With one at index 1 and the other at 4, the entry at 4
    // goes to the front and the one at 1 stays among the rest.
    const int order = std::max(find(kOrderColumn), find(kMineColumn));
    const int code = find(kCodeColumn);
    const int name = find(kNameColumn);
    std::vector<Entry> head;
    for (int at : {order, code, name})
        if (at >= 0) head.push_back(entries[static_cast<size_t>(at)]);
    BOOL result = TRUE;
    // A group needs a code or a name to identify its rows. When both are absent, those that the
    // quote group contains and that have a definition are added after the order column.
    if (code < 0 && name < 0) {
        const CColumnGroup* quotes = LookupColumnGroup(kQuoteFieldsGroup);
        bool added = false;
        for (int id : {kCodeColumn, kNameColumn}) {
            const CColumnDef* def = quotes && quotes->columns.count(static_cast<uint16_t>(id)) ? FindColumnDef(id) : nullptr;
            if (!def) continue;
            head.push_back({def->m_caption, static_cast<DWORD_PTR>(id)});
            added = true;
        }
        if (!added) result = FALSE;
    }
    std::vector<Entry> ordered = head;
    for (size_t i = 0; i < entries.size(); ++i) {
        const int at = static_cast<int>(i);
        // Positions rather than ids are compared, so only the entries already placed in front are
        // skipped. Entries without text are dropped.
        if (at != order && at != code && at != name && !entries[i].text.IsEmpty()) ordered.push_back(entries[i]);
    }
    Refill(list, ordered);
    return ordered.empty() ? FALSE : result;
}

void CDlgFieldGroup::OnSaveAs() {
    // Runs before the name is asked for, so the list on screen takes the new order even when the
    // naming is then cancelled.
    if (!PrepareSaveList(m_chosen)) return;
    const CString name = InputStringDialog("字段分组另存为...", "输入字段分组名称:", "", nullptr, 0, this);
    if (name.IsEmpty()) return;
    // Brackets and line breaks delimit sections in the stored text, so a group name must not
    // contain them.
    if (!IsSchemeNameUsable(name)) {
        MessageBox("字段分组名称不能含有“[”、“]”或换行。", "提示", MB_OK | MB_ICONINFORMATION);
        return;
    }
    int at = FindComboText(m_fieldGroups, name, true);
    if (at < 0) at = m_fieldGroups.AddString(name);
    m_fieldGroups.SetCurSel(at);
    m_fieldGroups.SetFocus();
    // The section must be written before OnFieldGroupChange, which reloads the chosen list from
    // what is stored under the selected name.
    WriteTemplSection(ComboSelectedText(m_fieldGroups), &m_chosen, kSchemeColumnGroups);
    OnFieldGroupChange();
}

void CDlgFieldGroup::OnDeleteGroup() {
    const int selected = m_fieldGroups.GetCurSel();
    // Read before the entry is deleted, since the selection afterwards names another group and the
    // stored section still has to be removed under this name.
    const CString name = ComboSelectedText(m_fieldGroups);
    if (name.IsEmpty() || IsSystemFieldGroup(name)) return;
    const CString question = "您确定删除命名为:\"" + name + "\"的字段分组吗？";
    if (AfxMessageBox(question, MB_YESNO) != IDYES) return;
    m_fieldGroups.DeleteString(static_cast<UINT>(selected));
    // Selects the group before the deleted one, or the new first. With none left the selection
    // stays empty and the reload below disables the group buttons.
    if (m_fieldGroups.GetCount() > 0) m_fieldGroups.SetCurSel(std::max(selected - 1, 0));
    WriteTemplSection(name, nullptr, kSchemeColumnGroups);
    OnFieldGroupChange();
}

void CDlgFieldGroup::OnFieldProperties() {
    const int selected = m_available.GetCurSel();
    if (selected < 0) return;
    // Opens on the same column group and field that are selected here, passing the caption without
    // relying on the selection of the other dialog.
    CDlgColumnFormat dialog(this);
    dialog.m_groupName = ComboSelectedText(m_columnGroups);
    dialog.m_initialField = EntryCaption(m_available, selected);
    dialog.DoModal();
    // Saved fields stay saved also when the dialog is cancelled: both lists
    // show the captions as they are now.
    OnColumnGroupChange();
    OnFieldGroupChange();
}

// The edits belong to the field shown last (by column id, so that a move
// never hands its texts to the field now at its place); the selected
// field's texts are shown after them.
void CDlgFieldGroup::OnChosenSelChange() {
    // Does nothing in the other uses, so the shared move code can call it without asking for the
    // mode.
    if (!IsRankingMode()) return;
    SyncRankingNames(m_lastChosen, true);
    const int selected = m_chosen.GetCurSel();
    // With nothing selected the id becomes -1, which SyncRankingNames ignores, so the edits stay
    // blank.
    m_lastChosen = selected >= 0 ? static_cast<int>(m_chosen.GetItemData(selected)) : -1;
    SyncRankingNames(m_lastChosen, false);
}

// Storing copies the edits into the cached record and blanks them; showing then sets just the
// names that exist. The blanking matters, because a field without names would otherwise display
// those of the field before it.
void CDlgFieldGroup::SyncRankingNames(int columnId, bool store) {
    if (columnId <= 0) return;
    RankingMenuRecord& record = CachedRankingItem(columnId);
    if (store) {
        CString descending, ascending;
        GetDlgItemText(IDC_DESCENDING_NAME, descending);
        GetDlgItemText(IDC_ASCENDING_NAME, ascending);
        // The names go into fixed-size fields of the record, so a text that does not fit is cut to
        // the field's size.
        gbk::CopyToField(record.firstName, sizeof record.firstName, descending.view());
        gbk::CopyToField(record.secondName, sizeof record.secondName, ascending.view());
        SetDlgItemText(IDC_DESCENDING_NAME, "");
        SetDlgItemText(IDC_ASCENDING_NAME, "");
        return;
    }
    if (record.firstName[0]) SetDlgItemText(IDC_DESCENDING_NAME, RankingName(record.firstName));
    if (record.secondName[0]) SetDlgItemText(IDC_ASCENDING_NAME, RankingName(record.secondName));
}

void CDlgFieldGroup::SaveRankingItems() {
    const CString profile = GetMainProfilePath();
    // A null key removes the whole section, so fields taken out of the list leave no records
    // behind. The remaining ones are written anew below.
    WritePrivateProfileString(kRankingMenuSection, nullptr, nullptr, profile);
    // The edits of the selected field have not reached the cache yet, as that normally happens on
    // a change of selection.
    SyncRankingNames(m_lastChosen, true);
    // Counts down so that deleting an entry does not shift those still to be checked.
    for (int i = m_chosen.GetCount() - 1; i >= 0; --i) {
        const int id = static_cast<int>(m_chosen.GetItemData(i));
        if (std::find(std::begin(kNotRanked), std::end(kNotRanked), id) != std::end(kNotRanked))
            m_chosen.DeleteString(static_cast<UINT>(i));
    }
    if (m_chosen.GetCount() > kMaxRankingItems)
        AfxMessageBox(CString::Formatted("自定义排名项目超过最大数(%i项),超过的将自动删除", kMaxRankingItems));
    // Menu commands are handed out in list order, starting at kFirstRankingCommand. A field with
    // both names takes two: the first field gets F and F+1 and the next starts at F+2. A field
    // with neither name takes one.
    int command = kFirstRankingCommand;
    for (int i = 0; i < m_chosen.GetCount() && command < kRankingCommandEnd; ++i) {
        const int id = static_cast<int>(m_chosen.GetItemData(i));
        const CColumnDef* def = FindColumnDef(id);
        if (!def) continue;
        // Works on a copy, so the commands assigned here do not go into the cache. A field that
        // was never cached starts with empty names.
        RankingMenuRecord record{};
        if (const RankingMenuRecord* cached = FindCachedRankingItem(id)) record = *cached;
        record.columnId = id;
        record.firstCommand = record.secondCommand = 0;
        if (record.firstName[0]) record.firstCommand = command++;
        if (record.secondName[0]) record.secondCommand = command;
        // Without any name the column's caption becomes the first one, so the field still gets a
        // menu entry.
        if (!record.firstName[0] && !record.secondName[0]) {
            gbk::CopyToField(record.firstName, sizeof record.firstName, def->m_caption.view());
            record.firstCommand = command;
        }
        ++command;
        // The record's bytes are stored as they lie in memory under the column id, so a change to
        // the layout of RankingMenuRecord also changes the stored format.
        WriteProfileHexBlock(kRankingMenuSection, CString::Formatted("%d", id), &record, sizeof record, profile);
    }
    ClearRankingItemCache();
}

// Moves the chosen list between the two axes. m_starFieldAxis is the axis on show, or -1 before
// the stored ids are read, or -2 when SaveStarFieldAxes only wants the list taken in. The entry
// state decides whether ids are loaded or collected, so it is updated last.
void CDlgFieldGroup::SwitchStarFieldAxis() {
    if (!IsStarFieldMode()) return;
    int axis = IsDlgButtonChecked(IDC_Y_AXIS) ? 1 : IsDlgButtonChecked(IDC_X_AXIS) ? 0 : -1;
    if (axis < 0 || m_starFieldAxis == -1) axis = 0;
    CheckRadioButton(IDC_X_AXIS, IDC_Y_AXIS, axis ? IDC_Y_AXIS : IDC_X_AXIS);
    // Both axes are read at once, so a later switch needs no profile access. A missing key gives
    // 0, an unused place.
    if (m_starFieldAxis == -1) {
        for (int a = 0; a < 2; ++a)
            for (int i = 0; i < kAxisFields; ++i)
                m_axisIds[a][i] = static_cast<int>(GetPrivateProfileInt(
                    kAxisSections[a], CString::Formatted("%d", kAxisFirstKeys[a] + i), 0, GetMainProfilePath()));
    } else {
        // The list still belongs to the axis that was on show. Clicking Y while X is shown gives
        // axis 1 but kept 0, so the entries go to X before Y's are listed. When saving, the
        // checked axis is the one on show.
        const int kept = m_starFieldAxis == -2 || m_starFieldAxis == axis ? axis : m_starFieldAxis;
        int* ids = m_axisIds[kept];
        // Zeroed first, so that places beyond a list that has become shorter do not keep their old
        // ids.
        std::fill(ids, ids + kAxisFields, 0);
        for (int i = 0; i < m_chosen.GetCount() && i < kAxisFields; ++i) ids[i] = static_cast<int>(m_chosen.GetItemData(i));
    }
    if (m_starFieldAxis != -2) {
        m_chosen.ResetContent();
        for (int id : m_axisIds[axis]) {
            // Unused places and ids without a definition are passed over, so they have no entry
            // and are not collected when the list is next taken in.
            const CColumnDef* def = id > 0 ? FindColumnDef(id) : nullptr;
            if (!def) continue;
            const int at = m_chosen.AddString(def->m_caption);
            m_chosen.SetItemData(at, static_cast<DWORD_PTR>(id));
        }
        RefillAvailable();
    }
    m_starFieldAxis = axis;
}

void CDlgFieldGroup::SaveStarFieldAxes() {
    // Makes the switch below collect the ids of the visible axis without rebuilding the lists.
    // Without that step the changes since the last switch would be missing from m_axisIds.
    m_starFieldAxis = -2;
    SwitchStarFieldAxis();
    const CString profile = GetMainProfilePath();
    for (int a = 0; a < 2; ++a)
        for (int i = 0; i < kAxisFields; ++i) {
            const CString key = CString::Formatted("%d", kAxisFirstKeys[a] + i);
            const int id = m_axisIds[a][i];
            // A null value deletes the key. With three fields on an axis its first three keys are
            // written and the others removed.
            WritePrivateProfileString(kAxisSections[a], key, id ? CString::Formatted("%d", id).GetString() : nullptr,
                                      profile);
        }
}

void CDlgFieldGroup::OnOK() {
    if (IsLinkedPagesMode()) {
        if (!m_bForSplitPage) return;
        // Cleared first, then filled in list order, so the caller receives the page numbers as
        // they are arranged here.
        m_linkedNumbers.clear();
        for (int i = 0; i < m_chosen.GetCount(); ++i) m_linkedNumbers.push_back(static_cast<int>(m_chosen.GetItemData(i)));
        EndDialog(IDOK);
        return;
    }
    if (IsStarFieldMode()) {
        SaveStarFieldAxes();
        EndDialog(IDOK);
        return;
    }
    if (IsRankingMode()) {
        SaveRankingItems();
        EndDialog(IDOK);
        return;
    }
    // The dialog stays open after this message, so the user can add fields or pick another group.
    if (IsSystemFieldGroup() && m_chosen.GetCount() == 0) {
        MessageBox("系统字段分组不允许为空！", "错误", MB_ICONWARNING);
        return;
    }
    // Without a selected group this writes nothing, and the dialog closes all the same.
    OnSave();
    EndDialog(IDOK);
}
