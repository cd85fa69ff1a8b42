/*
 * Loads a column definition's settings into the controls and writes them back, for one listed
 * field or for the whole list at once. Settings go from CColumnDef into plain members, from there
 * to the controls in ShowMembers, and return through ReadControls and ApplyToDefinition before the
 * property lines are written. List entries carry the column id as item data, and m_shownId
 * remembers which field the controls describe. In the all-fields mode -1 or an empty text marks a
 * setting to leave alone. ReadControls also refreshes the mode itself, so handlers call it before
 * they ask AllFieldsMode.
 */
#include "dialogs/layout/DlgColumnFormat.h"

#include <cstdlib>

#include "app/Environment.h"
#include "dialogs/layout/FieldLists.h"
#include "grid/ColumnCatalogue.h"
#include "grid/ColumnDef.h"
#include "grid/ColumnProperty.h"
#include "platform/GbkText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Resources.h"

namespace {

constexpr DWORD kShown = WS_VISIBLE;
constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kCheck = kShown | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kRadio = kShown | BS_AUTORADIOBUTTON;
constexpr DWORD kDropList = kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
// Owner-drawn, but LBS_HASSTRINGS makes the list box keep the entry texts as well, so they can be
// read back and replaced while the item data holds the column id.
constexpr DWORD kFieldList =
    kShown | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;

constexpr const char* kTypes[] = {"１、字符型", "２、数字或整型", "３、浮点型", "４、日期型",
                                  "５、备注型", "６、横向绘图", "７、纵向绘图", "８、图文结合"};
// Stands in the order of kTypes. The last three share 0x8000000: 0xA000000 adds 0x2000000,
// 0xC000000 adds 0x4000000, and the final entry is the shared bit alone.
constexpr int32_t kTypeBits[] = {0x10000, 0x20000, 0x40000, 0x80000, 0x100000, 0xA000000, 0xC000000, 0x8000000};
// Clears 0x0E1F0000, exactly the bits kTypeBits can set, so a new type leaves no bit of the old
// one behind. A type bit added to the table must be cleared here too.
constexpr int32_t kTypeMask = static_cast<int32_t>(0xF1E0FFFFu);
constexpr const char* kNumberStyles[] = {"１、自动",
                                         "２、上下箭头",
                                         "３、下划线（小数表达法）",
                                         "４、＋－符号",
                                         "５、上下箭头和下划线（小数）组合",
                                         "６、＋－符号和下划线（小数）组合"};
// Matches kNumberStyles by index. The two combined styles join single bits: 0x600 is 0x200 with
// 0x400, and 0xC00 is 0x400 with 0x800.
constexpr int32_t kStyleBits[] = {0x100, 0x200, 0x400, 0x800, 0x600, 0xC00};
constexpr int32_t kStyleMask = 0xF00;
// An unset header format (-1) is the one a grid column takes for it:
// centred, vertically centred, word break.
constexpr int32_t kUnsetHeaderFormat = 0x15;
// A colour name fits 31 bytes and its terminator.
constexpr size_t kColourNameBytes = 31;

ResourceRegistrar s_dlgColumnFormatTemplate([] {
    using C = CDlgColumnFormat;
    // The item order is also the tab order, and WS_GROUP opens a new group of radio buttons.
    // Inserting or moving an item can therefore change which buttons clear each other.
    DialogTemplate t;
    t.id = C::IDD;
    t.caption = "设置列格式";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 363, 241};
    auto label = [&](const char* text, RECT place) { t.items.push_back(DialogItem("Static", 0xFFFF, text, kShown | SS_LEFT, place)); };
    auto add = [&](const char* kind, UINT id, const char* text, DWORD style, RECT place) {
        t.items.push_back(DialogItem(kind, id, text, style, place));
    };
    label("可用字段选自(&T):", {7, 7, 113, 10});
    add("ComboBox", C::IDC_GROUPS, "", kDropList | CBS_SORT, {7, 18, 113, 150});
    label("可用字段(&V):", {7, 36, 113, 10});
    add("ListBox", C::IDC_FIELDS, "", kFieldList, {7, 47, 113, 146});
    add("Button", C::IDC_ALL_FIELDS, "选中以上全部字段(&E)", kCheck, {7, 198, 113, 10});
    add("Button", C::IDC_NEW_FIELD, "新建字段(&N)", kButton | WS_DISABLED, {7, 214, 54, 14});
    add("Button", C::IDC_DELETE_FIELD, "删除字段(&L)", kButton | WS_DISABLED, {66, 214, 54, 14});

    add("Button", 0xFFFF, "字段", kShown | BS_GROUPBOX, {128, 4, 228, 104});
    label("文本:", {136, 19, 30, 10});
    add("Edit", C::IDC_CAPTION, "", kShown | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, {168, 17, 100, 13});
    label("类型:", {136, 37, 30, 10});
    add("ComboBox", C::IDC_TYPE, "", kDropList, {168, 35, 100, 120});
    label("宽度:", {136, 55, 30, 10});
    add("Edit", C::IDC_WIDTH, "", kShown | WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_RIGHT, {168, 53, 40, 13});
    label("个字符。", {212, 55, 40, 10});
    // These two buttons and the fixed-field box below lack WS_VISIBLE. They still exist as
    // windows, so their states can be set and read like those of the visible controls.
    add("Button", C::IDC_BEST_FIT, "最佳宽度:", BS_AUTORADIOBUTTON | WS_GROUP, {256, 55, 50, 10});
    add("Button", C::IDC_BEST_MATCH, "最佳匹配。", BS_AUTORADIOBUTTON, {306, 55, 46, 10});
    label("对齐:", {136, 73, 30, 10});
    add("Button", C::IDC_HEADER_LEFT, "左对齐", kRadio | WS_GROUP | WS_TABSTOP, {168, 72, 44, 10});
    add("Button", C::IDC_HEADER_CENTRE, "居中", kRadio, {216, 72, 40, 10});
    add("Button", C::IDC_HEADER_RIGHT, "右对齐", kRadio, {260, 72, 44, 10});
    label("属性:", {136, 89, 30, 10});
    add("Button", C::IDC_ABS_SORT, "列排序时将数值取绝对值。", kCheck | WS_GROUP, {168, 88, 180, 10});
    add("Button", C::IDC_FIXED, "设定为固定字段（列）。", BS_AUTOCHECKBOX | WS_DISABLED, {168, 98, 180, 8});

    add("Button", 0xFFFF, "文本", kShown | BS_GROUPBOX, {128, 112, 228, 96});
    label("对齐:", {136, 127, 30, 10});
    add("Button", C::IDC_TEXT_LEFT, "左对齐", kRadio | WS_GROUP | WS_TABSTOP, {168, 126, 44, 10});
    add("Button", C::IDC_TEXT_CENTRE, "居中", kRadio, {216, 126, 40, 10});
    add("Button", C::IDC_TEXT_RIGHT, "右对齐", kRadio, {260, 126, 44, 10});
    label("颜色:", {136, 145, 30, 10});
    add("ComboBox", C::IDC_COLOUR, "", kDropList | CBS_OWNERDRAWFIXED | WS_GROUP, {168, 143, 120, 150});
    add("Button", C::IDC_SAME_COLOUR, "列文本和行文本使用同样的颜色。", kCheck, {168, 162, 180, 10});
    label("属性:", {136, 181, 30, 10});
    add("ComboBox", C::IDC_NUMBER_STYLE, "", kDropList, {168, 179, 180, 120});

    add("Button", IDOK, "确认", kButton | BS_DEFPUSHBUTTON, {250, 218, 50, 14});
    add("Button", IDCANCEL, "取消", kButton, {306, 218, 50, 14});
    RegisterDialogTemplate(std::move(t));
});

// The ids from first to last must be consecutive, as the result is the offset of the checked
// button. For the alignment groups that offset is also the alignment value: IDC_HEADER_RIGHT is
// two after IDC_HEADER_LEFT and gives 2. With no button checked the result is -1.
int CheckedOf(const CDialog& dialog, UINT first, UINT last) {
    for (UINT id = first; id <= last; ++id)
        if (dialog.IsDlgButtonChecked(static_cast<int>(id))) return static_cast<int>(id - first);
    return -1;
}

// An index of -1 matches no button and so clears the whole group, which is how the all-fields mode
// shows an alignment nobody has picked.
void CheckOnly(CDialog& dialog, UINT first, UINT last, int index) {
    for (UINT id = first; id <= last; ++id)
        dialog.CheckDlgButton(static_cast<int>(id), static_cast<int>(id - first) == index ? BST_CHECKED : BST_UNCHECKED);
}

// Alignment 1 or 2 from bits 0-1, else 0.
int AlignmentOf(int32_t format) { return (format & 2) ? 2 : (format & 1) ? 1 : 0; }

// Alignment 1 or 2 replaces bits 0-1; 0 or -1 clears them, except in the
// all-fields mode, which keeps the format.
void ApplyAlignment(int32_t& format, int alignment, bool allFields) {
    // The two bits are cleared before the new value goes in; setting 2 over a centred 1 would
    // otherwise leave both on.
    if (alignment == 1 || alignment == 2)
        format = (format & ~3) | alignment;
    else if (!allFields)
        format &= ~3;
}

// A check box's member: set or clear the bit; untouched leaves it.
int32_t ApplyFlag(int32_t flags, int32_t bit, int member) {
    if (member == CDlgColumnFormat::kUntouched) return flags;
    return member ? (flags | bit) : (flags & ~bit);
}

}  // namespace

// Tests the bits in table order and takes the first hit. 0xA000000 gives 5 through its 0x2000000
// bit, while 0x8000000 alone meets none of the seven and ends at 7.
int ColumnTypeIndex(int32_t flags) {
    if (flags == -1) return -1;
    constexpr int32_t order[] = {0x10000, 0x20000, 0x40000, 0x80000, 0x100000, 0x2000000, 0x4000000};
    for (int i = 0; i < 7; ++i)
        if (flags & order[i]) return i;
    return 7;
}

// Bit 0x100 wins over the other style bits. Single bits are compared for equality, so combinations
// pass on to the later tests: 0x600 gives 4, and 0xC00, which contains 0x800, gives 5.
int ColumnNumberStyleIndex(int32_t flags) {
    if (flags == -1 || (flags & 0x100)) return 0;
    const int32_t bits = flags & 0xE00;
    if (bits == 0x200) return 1;
    if (bits == 0x400) return 2;
    if (bits == 0x800) return 3;
    if ((bits & 0x600) && !(bits & 0x800)) return 4;
    return 5;
}

// An index outside the table, such as the -1 of a combo box without a selection, returns the flags
// as they came. Otherwise the old type goes first: 0x10100 with index 2 is masked to 0x100 and
// becomes 0x40100.
int32_t WithColumnType(int32_t flags, int typeIndex) {
    if (typeIndex < 0 || typeIndex >= 8) return flags;
    return (flags & kTypeMask) | kTypeBits[typeIndex];
}

// Works like WithColumnType, on bits 8 to 11: 0x20200 with index 4 becomes 0x20600.
int32_t WithColumnNumberStyle(int32_t flags, int styleIndex) {
    if (styleIndex < 0 || styleIndex >= 6) return flags;
    return (flags & ~kStyleMask) | kStyleBits[styleIndex];
}

BEGIN_MESSAGE_MAP(CDlgColumnFormat, CNuvBaseDialog)
    ON_CONTROL(CBN_SELCHANGE, IDC_GROUPS, OnGroupChange)
    ON_CONTROL(LBN_SELCHANGE, IDC_FIELDS, OnFieldSelChange)
    ON_CONTROL(CBN_SELCHANGE, IDC_TYPE, OnTypeChange)
    ON_EN_CHANGE(IDC_CAPTION, OnCaptionChange)
    ON_BN_CLICKED(IDC_ALL_FIELDS, OnAllFields)
    ON_BN_CLICKED(IDC_ABS_SORT, OnAbsSortClicked)
    ON_BN_CLICKED(IDC_SAME_COLOUR, OnSameColourClicked)
    ON_BN_CLICKED(IDC_FIXED, OnFixedClicked)
END_MESSAGE_MAP()

CDlgColumnFormat::CDlgColumnFormat(CWnd* parent) : CNuvBaseDialog(IDD, parent) {}
CDlgColumnFormat::~CDlgColumnFormat() = default;

void CDlgColumnFormat::DoDataExchange(CDataExchange* pDX) {
    CNuvBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FIELDS, m_fields);
    DDX_Control(pDX, IDC_GROUPS, m_groups);
    DDX_Control(pDX, IDC_TYPE, m_type);
    DDX_Control(pDX, IDC_NUMBER_STYLE, m_numberStyle);
    DDX_Control(pDX, IDC_COLOUR, m_colour);
}

// The lists and combo boxes are filled through the members that DoDataExchange attaches, so the
// base initialisation has to come first.
BOOL CDlgColumnFormat::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    m_fields.SetMode(2);
    for (const char* type : kTypes) m_type.AddString(type);
    for (const char* style : kNumberStyles) m_numberStyle.AddString(style);
    m_colour.SetMode(CLineStyleCombo::kColours);
    FillColourCombo();
    // A report grid's own columns replace the catalogue group, so the group combo box has nothing
    // to choose and is disabled.
    if (m_gridColumns) {
        m_groups.EnableWindow(FALSE);
        FillFieldListFromColumns(m_fields, *m_gridColumns, m_initialField);
    } else {
        m_groups.EnableWindow(TRUE);
        FillColumnGroupCombo(m_groupName, m_groups, {});
        FillFieldList(kFieldListColumnGroup, m_fields, m_groupName, nullptr, m_initialField);
    }
    if (m_fields.GetCount() > 0) LoadFieldFormat(-1);
    return TRUE;
}

// m_colourItems runs parallel to the combo box entries, with null at 0 for the automatic colour. A
// null item in the environment's list is skipped for both; adding it to just one would shift the
// later indexes to wrong colours.
void CDlgColumnFormat::FillColourCombo() {
    m_colourItems.clear();
    m_colour.AddValueItem({static_cast<DWORD>(-1), "自动"});
    m_colourItems.push_back(nullptr);
    for (const CLineAttr* item : GetEnvironment()->GetColorItemList()) {
        if (!item) continue;
        const std::string_view name = item->name.view();
        m_colour.AddValueItem({static_cast<DWORD>(item->GetColor()), CString(name.substr(0, gbk::CutLength(name, kColourNameBytes)))});
        m_colourItems.push_back(item);
    }
}

// The search starts at 1 because entry 0 has no item behind it. A colour id without an item, or
// with one that is not listed, shows as entry 0.
int CDlgColumnFormat::ColourIndexOf(int colorId) const {
    const CLineAttr* item = GetEnvironment()->FindColorItem(static_cast<SHORT>(colorId));
    for (size_t i = 1; item && i < m_colourItems.size(); ++i)
        if (m_colourItems[i] == item) return static_cast<int>(i);
    return 0;
}

void CDlgColumnFormat::ReadControls() {
    if (!GetSafeHwnd()) return;
    GetDlgItemText(IDC_CAPTION, m_caption);
    GetDlgItemText(IDC_WIDTH, m_width);
    m_bestFit = CheckedOf(*this, IDC_BEST_FIT, IDC_BEST_MATCH);
    m_headerAlign = CheckedOf(*this, IDC_HEADER_LEFT, IDC_HEADER_RIGHT);
    m_textAlign = CheckedOf(*this, IDC_TEXT_LEFT, IDC_TEXT_RIGHT);
    m_typeIndex = m_type.GetCurSel();
    m_style = m_numberStyle.GetCurSel();
    m_colourIndex = m_colour.GetCurSel();
    m_allFields = IsDlgButtonChecked(IDC_ALL_FIELDS) ? 1 : 0;
    // The flags' members follow their boxes only once the user clicked them
    // (OnFlagClicked) or a field was loaded into them.
}

void CDlgColumnFormat::ShowMembers() {
    // Setting the caption edit sends its change notification at once. Without this guard
    // OnCaptionChange would call ReadControls halfway through and overwrite members that have not
    // been shown yet.
    m_showing = true;
    SetDlgItemText(IDC_CAPTION, m_caption);
    SetDlgItemText(IDC_WIDTH, m_width);
    CheckOnly(*this, IDC_BEST_FIT, IDC_BEST_MATCH, m_bestFit);
    CheckOnly(*this, IDC_HEADER_LEFT, IDC_HEADER_RIGHT, m_headerAlign);
    CheckOnly(*this, IDC_TEXT_LEFT, IDC_TEXT_RIGHT, m_textAlign);
    // Comparing with 1 shows kUntouched as an unchecked box. Only the member keeps the difference
    // between untouched and cleared.
    CheckDlgButton(IDC_FIXED, m_fixed == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_SAME_COLOUR, m_sameColour == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_ABS_SORT, m_absSort == 1 ? BST_CHECKED : BST_UNCHECKED);
    m_type.SetCurSel(m_typeIndex);
    m_numberStyle.SetCurSel(m_style);
    m_colour.SetCurSel(m_colourIndex);
    m_showing = false;
}

// A box's member follows the box once the user clicked it; the other boxes
// stay as they were (in the all-fields mode: untouched).
void CDlgColumnFormat::OnAbsSortClicked() { m_absSort = IsDlgButtonChecked(IDC_ABS_SORT) ? 1 : 0; }
void CDlgColumnFormat::OnSameColourClicked() { m_sameColour = IsDlgButtonChecked(IDC_SAME_COLOUR) ? 1 : 0; }
void CDlgColumnFormat::OnFixedClicked() { m_fixed = IsDlgButtonChecked(IDC_FIXED) ? 1 : 0; }

void CDlgColumnFormat::LoadFieldFormat(int index) {
    // The controls are blanked rather than loaded, because one set of values cannot describe many
    // fields. On saving, a width, type, style or colour left blank keeps each field's own.
    if (index == -1 && AllFieldsMode()) {
        m_caption.Empty();
        m_width.Empty();
        m_bestFit = m_headerAlign = m_textAlign = m_style = -1;
        // No box is touched yet: saving leaves every field's flags.
        m_fixed = m_sameColour = m_absSort = kUntouched;
        m_typeIndex = m_colourIndex = -1;
        ShowMembers();
        return;
    }
    if (index == -1) index = m_fields.GetCurSel();
    if (index < 0 || index >= m_fields.GetCount()) return;
    const int id = static_cast<int>(m_fields.GetItemData(index));
    CColumnDef* def = FindColumnDef(id);
    if (!def) return;
    // Set only once the definition was found, so a failed load leaves the id of the field whose
    // settings are still on show.
    m_shownId = id;
    m_caption = def->m_caption;
    const int32_t f = def->m_columnMask;
    // A mask of -1 means the flags were never set. It has to be caught before the bit tests, which
    // would read it as every flag on.
    if (f == -1) {
        m_fixed = m_sameColour = m_absSort = 0;
        GetDlgItem(IDC_ABS_SORT)->EnableWindow(TRUE);
    } else {
        m_fixed = (f & COLMASK_FIXED_FIELD) ? 1 : 0;
        m_sameColour = (f & COLMASK_COLUMN_COLOR) ? 1 : 0;
        m_absSort = (f & COLMASK_SORT_ABS) ? 1 : 0;
        // A flag that is already set keeps the box usable even for a type that is not numeric, so
        // that it can still be cleared.
        GetDlgItem(IDC_ABS_SORT)->EnableWindow(m_absSort || (f & (COLMASK_SORT_INT | COLMASK_SORT_FLOAT)));
    }
    m_typeIndex = ColumnTypeIndex(f);
    m_style = ColumnNumberStyleIndex(f);
    m_bestFit = 0;
    m_width.Format("%i", static_cast<int>(def->m_configuredWidth));
    m_headerAlign = AlignmentOf(def->m_headerFormat == -1 ? kUnsetHeaderFormat : def->m_headerFormat);
    m_textAlign = AlignmentOf(def->m_cellFormat);
    m_colourIndex = ColourIndexOf(def->m_colorId);
    ShowMembers();
}

// Works from the members alone, so ReadControls must have run. The caption is left out in the
// all-fields mode, where one text would rename every column.
void CDlgColumnFormat::ApplyToDefinition(CColumnDef& def, bool allFields) const {
    if (!allFields && !m_caption.IsEmpty()) def.m_caption = m_caption;
    // An unset mask starts from 0; setting bits in -1 would change nothing and leave every flag
    // on.
    int32_t f = def.m_columnMask == -1 ? 0 : def.m_columnMask;
    if (!allFields) f &= ~COLMASK_BEST_FIT;
    // An empty edit keeps the width. Only the low eight bits of a number are stored, so 300
    // becomes 44.
    if (!m_width.IsEmpty()) def.m_width = static_cast<int8_t>(static_cast<uint8_t>(std::atoi(m_width) & 0xFF));
    f = ApplyFlag(f, COLMASK_FIXED_FIELD, m_fixed);
    f = ApplyFlag(f, COLMASK_COLUMN_COLOR, m_sameColour);
    f = ApplyFlag(f, COLMASK_SORT_ABS, m_absSort);
    f = WithColumnType(f, m_typeIndex);
    f = WithColumnNumberStyle(f, m_style);
    def.m_columnMask = f;
    // Index -1 changes no colour. The automatic entry resets a single field to -1, but in the
    // all-fields mode it leaves each field's colour.
    if (m_colourIndex >= 0 && m_colourIndex < static_cast<int>(m_colourItems.size())) {
        if (const CLineAttr* item = m_colourItems[static_cast<size_t>(m_colourIndex)])
            def.m_colorId = item->id;
        else if (!allFields)
            def.m_colorId = -1;
    }
    // The unset value must be expanded before its alignment bits change. Right alignment then
    // gives 0x15 & ~3 = 0x14, and with 2 added 0x16, keeping the vertical centring and word break.
    if (def.m_headerFormat == -1 && (m_headerAlign > 0 || !allFields)) def.m_headerFormat = kUnsetHeaderFormat;
    ApplyAlignment(def.m_headerFormat, m_headerAlign, allFields);
    ApplyAlignment(def.m_cellFormat, m_textAlign, allFields);
}

// Changes the definition in memory and returns it, so that the caller can write its property line.
// Null, for an index out of range or an id without a definition, tells the caller to write
// nothing.
CColumnDef* CDlgColumnFormat::ApplyToEntry(int index) {
    if (index < 0 || index >= m_fields.GetCount()) return nullptr;
    const int id = static_cast<int>(m_fields.GetItemData(index));
    CColumnDef* def = FindColumnDef(id);
    if (!def) return nullptr;
    ApplyToDefinition(*def, AllFieldsMode());
    return def;
}

void CDlgColumnFormat::SaveFieldFormat(int index) {
    // Comes first because both the mode test and the apply steps use the members, not the
    // controls.
    ReadControls();
    if (index == -1 && AllFieldsMode()) {
        // The definitions are all changed first and their lines then go out in one call. Entries
        // without a definition are left out.
        std::vector<ColumnPropertyLine> lines;
        for (int i = 0; i < m_fields.GetCount(); ++i)
            if (CColumnDef* def = ApplyToEntry(i)) lines.push_back({static_cast<int>(m_fields.GetItemData(i)), def});
        WriteColumnProperties(lines);
        return;
    }
    if (index == -1) index = ShownEntry();
    if (CColumnDef* def = ApplyToEntry(index)) WriteColumnProperty(static_cast<int>(m_fields.GetItemData(index)), def);
}

// The controls show the field loaded last; the selection may have moved
// away from it without a load (a list that did not announce the move), and
// the shown settings belong to that field, never to the selected one.
int CDlgColumnFormat::ShownEntry() const {
    const int selected = m_fields.GetCurSel();
    // The selected entry is taken when it is the shown field, or when no field was loaded yet;
    // otherwise the list is searched for the shown id.
    if (m_shownId < 0 || (selected >= 0 && static_cast<int>(m_fields.GetItemData(selected)) == m_shownId)) return selected;
    return FindColumnEntry(m_fields, m_shownId);
}

void CDlgColumnFormat::StoreFieldEntry(int index) {
    // In the all-fields mode the controls hold settings for the whole list, so leaving one entry
    // must not store them into it.
    if (!AllFieldsMode()) SaveFieldFormat(index);
}

void CDlgColumnFormat::OnGroupChange() {
    // The save has to precede the refill, since the shown field's entry is looked up in the list
    // that is about to be replaced.
    SaveFieldFormat(-1);
    FillFieldList(kFieldListColumnGroup, m_fields, ComboSelectedText(m_groups), nullptr, "");
    if (m_fields.GetCount() > 0) LoadFieldFormat(-1);
}

void CDlgColumnFormat::OnFieldSelChange() {
    // Refreshes m_allFields for the enable calls below. OnAllFields also ends here, which is how
    // the caption edit and the group combo box follow the mode.
    ReadControls();
    GetDlgItem(IDC_CAPTION)->EnableWindow(!AllFieldsMode());
    m_groups.EnableWindow(!AllFieldsMode() && !m_gridColumns);
    LoadFieldFormat(-1);
}

void CDlgColumnFormat::OnTypeChange() {
    const int type = m_type.GetCurSel();
    // Character (0) and date (3) values have no absolute value to sort by, and -1 means no type is
    // chosen.
    GetDlgItem(IDC_ABS_SORT)->EnableWindow(type >= 0 && type != 0 && type != 3);
}

void CDlgColumnFormat::OnCaptionChange() {
    // Only typing by the user goes on to the list entry, so the list shows the new caption before
    // it is saved. With all fields chosen the caption belongs to none of them.
    if (m_showing || AllFieldsMode()) return;
    ReadControls();
    const int shown = ShownEntry();
    if (shown >= 0) ReplaceEntryText(m_fields, shown, m_caption);
}

void CDlgColumnFormat::OnAllFields() {
    // Takes in the new state of the box first; the calls below would otherwise act on the mode
    // just left.
    ReadControls();
    m_fields.EnableWindow(!AllFieldsMode());
    SetDlgItemText(IDOK, AllFieldsMode() ? "保存" : "确定");
    SetDlgItemText(IDCANCEL, AllFieldsMode() ? "关闭" : "取消");
    // Leaving the mode turns members that may still be kUntouched into plain 0 or 1, which matters
    // when the reload below finds no field to replace them.
    if (!AllFieldsMode()) {
        OnAbsSortClicked();
        OnSameColourClicked();
        OnFixedClicked();
    }
    OnFieldSelChange();
}

void CDlgColumnFormat::OnOK() {
    SaveFieldFormat(-1);
    // In the all-fields mode the button saves and the dialog stays open for further changes.
    if (!AllFieldsMode()) EndDialog(IDOK);
}

// What was saved stays saved; closing writes nothing more.
void CDlgColumnFormat::OnCancel() { EndDialog(IDCANCEL); }
