/*
 * Describes the table and rule property dialogs and moves their values between members and
 * controls. The caller fills the members, runs the dialog, and reads them back after OK. Both
 * classes fill their drop-down list before the base class initialises the dialog, because the
 * choice is exchanged as a list index and needs its entry to exist. The values otherwise travel as
 * plain text, so an empty field stays an empty string for the caller to interpret.
 */
#include "html/editor/view/HyperProperties.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Resources.h"

namespace {

using T = CHyperTableProperties;
using H = CHyperHrProperties;

const DWORD kEdit = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
const DWORD kLabel = WS_VISIBLE | SS_LEFT;
const DWORD kList = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;

// A combo box's height in a template includes its dropped-down list, so the 80 units given to the
// rules list are mostly room for its entries. The group boxes and labels share the id 0xFFFF,
// since no code here looks them up.
ResourceRegistrar s_table([] {
    DialogTemplate t;
    t.id = T::IDD;
    t.caption = "表格属性";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 250, 186};
    t.items = {
        DialogItem("Button", 0xFFFF, "大小", WS_VISIBLE | BS_GROUPBOX, {7, 7, 236, 30}),
        DialogItem("Static", 0xFFFF, "行数", kLabel, {14, 20, 30, 8}),
        DialogItem("Edit", T::IDC_ROWS, "", kEdit, {48, 18, 50, 13}),
        DialogItem("Static", 0xFFFF, "列数", kLabel, {124, 20, 30, 8}),
        DialogItem("Edit", T::IDC_COLUMNS, "", kEdit, {158, 18, 50, 13}),
        DialogItem("Button", 0xFFFF, "属性", WS_VISIBLE | BS_GROUPBOX, {7, 42, 236, 118}),
        DialogItem("Static", 0xFFFF, "边框宽度（像素）", kLabel, {14, 56, 70, 8}),
        DialogItem("Edit", T::IDC_BORDER, "", kEdit, {88, 54, 40, 13}),
        DialogItem("Static", 0xFFFF, "边框颜色", kLabel, {134, 56, 40, 8}),
        DialogItem("Edit", T::IDC_BORDER_COLOR, "", kEdit, {180, 54, 56, 13}),
        DialogItem("Static", 0xFFFF, "单元格衬垫", kLabel, {14, 74, 70, 8}),
        DialogItem("Edit", T::IDC_PADDING, "", kEdit, {88, 72, 40, 13}),
        DialogItem("Static", 0xFFFF, "背景色", kLabel, {134, 74, 40, 8}),
        DialogItem("Edit", T::IDC_BACKGROUND, "", kEdit, {180, 72, 56, 13}),
        DialogItem("Static", 0xFFFF, "单元格间隔", kLabel, {14, 92, 70, 8}),
        DialogItem("Edit", T::IDC_SPACING, "", kEdit, {88, 90, 40, 13}),
        DialogItem("Static", 0xFFFF, "宽度（像素或％）", kLabel, {14, 110, 70, 8}),
        DialogItem("Edit", T::IDC_WIDTH, "", kEdit, {88, 108, 40, 13}),
        DialogItem("Static", 0xFFFF, "高度（像素或％）", kLabel, {134, 110, 62, 8}),
        DialogItem("Edit", T::IDC_HEIGHT, "", kEdit, {196, 108, 40, 13}),
        DialogItem("ComboBox", T::IDC_RULES, "", kList, {14, 130, 120, 80}),
        DialogItem("Button", IDOK, "确定", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, {130, 166, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, {190, 166, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

ResourceRegistrar s_rule([] {
    DialogTemplate t;
    t.id = H::IDD;
    t.caption = "分隔符属性";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 180, 110};
    t.items = {
        DialogItem("Static", 0xFFFF, "长度（像素，％）", kLabel, {10, 12, 70, 8}),
        DialogItem("Edit", H::IDC_LENGTH, "", kEdit, {86, 10, 80, 13}),
        DialogItem("Static", 0xFFFF, "颜色", kLabel, {10, 32, 70, 8}),
        DialogItem("Edit", H::IDC_COLOR, "", kEdit, {86, 30, 80, 13}),
        DialogItem("Static", 0xFFFF, "高度（像素）", kLabel, {10, 52, 70, 8}),
        DialogItem("Edit", H::IDC_HEIGHT, "", kEdit, {86, 50, 80, 13}),
        DialogItem("Static", 0xFFFF, "格式", kLabel, {10, 72, 70, 8}),
        DialogItem("ComboBox", H::IDC_FORMAT, "", kList, {86, 70, 80, 60}),
        DialogItem("Button", IDOK, "确定", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, {60, 90, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, {116, 90, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

// The position of a text is the value held in m_rules or m_format, so reordering the entries
// changes what a choice means. The list style kList has no CBS_SORT, which would break that match
// by ordering the entries alphabetically.
const char* const kRules[] = {"所有的线和边框", "水平线和边框", "垂直线和边框", "仅仅边框"};
const char* const kFormats[] = {"阴影", "无阴影"};

}  // namespace

CHyperTableProperties::CHyperTableProperties(CWnd* pParent) : CNuvBaseDialog(IDD, pParent) {}

// The entries go in first: the base class's initial data exchange selects m_rules by index, and an
// index into an empty list selects nothing. Rows and columns can be edited for a new table; for an
// existing one they are shown but disabled, as m_newTable is FALSE by default.
BOOL CHyperTableProperties::OnInitDialog() {
    if (auto* rules = static_cast<CComboBox*>(GetDlgItem(IDC_RULES)))
        for (const char* text : kRules) rules->AddString(text);
    CNuvBaseDialog::OnInitDialog();
    for (int id : {IDC_ROWS, IDC_COLUMNS})
        if (CWnd* item = GetDlgItem(id)) item->EnableWindow(m_newTable);
    return TRUE;
}

// Serves both directions, with pDX deciding whether members or controls are written. An m_rules of
// -1 stands for no selection both ways, so a caller must expect it back when the user chose
// nothing. Sizes and colours are exchanged as text, and turning them into numbers is left to the
// code that takes them.
void CHyperTableProperties::DoDataExchange(CDataExchange* pDX) {
    CNuvBaseDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_BORDER, m_border);
    DDX_Text(pDX, IDC_BORDER_COLOR, m_borderColor);
    DDX_Text(pDX, IDC_BACKGROUND, m_background);
    DDX_Text(pDX, IDC_PADDING, m_padding);
    DDX_Text(pDX, IDC_SPACING, m_spacing);
    DDX_Text(pDX, IDC_WIDTH, m_width);
    DDX_Text(pDX, IDC_HEIGHT, m_height);
    DDX_CBIndex(pDX, IDC_RULES, m_rules);
    DDX_Text(pDX, IDC_ROWS, m_rows);
    DDX_Text(pDX, IDC_COLUMNS, m_columns);
}

void CHyperTableProperties::OnOK() { CNuvBaseDialog::OnOK(); }

CHyperHrProperties::CHyperHrProperties(CWnd* pParent) : CNuvBaseDialog(IDD, pParent) {}

// The formats are added before the base class runs its data exchange, so the default index 0 finds
// its entry and the shaded format appears selected.
BOOL CHyperHrProperties::OnInitDialog() {
    if (auto* formats = static_cast<CComboBox*>(GetDlgItem(IDC_FORMAT)))
        for (const char* text : kFormats) formats->AddString(text);
    return CNuvBaseDialog::OnInitDialog();
}

// The chosen format comes back as an index into kFormats: picking the second entry stores 1 in
// m_format.
void CHyperHrProperties::DoDataExchange(CDataExchange* pDX) {
    CNuvBaseDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_LENGTH, m_length);
    DDX_Text(pDX, IDC_COLOR, m_color);
    DDX_Text(pDX, IDC_HEIGHT, m_height);
    DDX_CBIndex(pDX, IDC_FORMAT, m_format);
}
