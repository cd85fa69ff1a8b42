/*
 * Lays out the page and moves a pen between a raw 16-byte block, the four pen fields and three
 * owner-drawn pickers. LoadPenBlock has to run before the page opens, because OnInitDialog fills
 * and selects the pickers from the fields once. While the page is open the choices live in the
 * controls; OnApply brings them back into the fields, the boxes through the data exchange and the
 * pickers and text directly. StorePenBlock then gives the pen fields back in the same order.
 */
#include "dialogs/settings/LineStylePage.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/Controls.h"
#include "platform/ui/Resources.h"

namespace {

constexpr DWORD kShown = WS_VISIBLE;
constexpr DWORD kPicker = kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED;

ResourceRegistrar s_lineStylePageTemplate([] {
    using P = CLineStylePage;
    DialogTemplate t;
    t.id = P::IDD;
    t.caption = "线条风格";
    t.style = WS_CHILD | WS_CAPTION | DS_SETFONT;
    t.rect = RECT{0, 0, 200, 120};
    auto label = [&](UINT id, const char* text, LONG y) {
        // Labels that are switched on and off later need an id of their own; the others share
        // 0xFFFF.
        t.items.push_back(DialogItem("Static", id, text, kShown | SS_RIGHT, {8, y + 2, 32, 10}));
    };
    label(0xFFFF, "宽度：", 8);
    t.items.push_back(DialogItem("ComboBox", P::IDC_WIDTH, "", kPicker, {44, 8, 100, 90}));
    label(0xFFFF, "颜色：", 26);
    t.items.push_back(DialogItem("ComboBox", P::IDC_COLOUR, "", kPicker, {44, 26, 100, 140}));
    label(0xFFFF, "风格：", 44);
    t.items.push_back(DialogItem("ComboBox", P::IDC_STYLE, "", kPicker, {44, 44, 100, 80}));
    label(P::IDC_TEXT_LABEL, "文字：", 64);
    t.items.push_back(DialogItem("Edit", P::IDC_TEXT, "", kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
                                 {44, 62, 148, 13}));
    label(P::IDC_EXTEND_LABEL, "延伸：", 84);
    t.items.push_back(
        DialogItem("Button", P::IDC_LEFT, "向左", kShown | WS_TABSTOP | BS_AUTOCHECKBOX, {44, 84, 40, 10}));
    t.items.push_back(
        DialogItem("Button", P::IDC_RIGHT, "向右", kShown | WS_TABSTOP | BS_AUTOCHECKBOX, {90, 84, 40, 10}));
    RegisterDialogTemplate(std::move(t));
});

// Selects the value; one the list lacks (a custom line) is added as one
// more row and selected, so that OK keeps it.
void SelectOrAddCurrent(CLineStyleCombo& picker, DWORD value, const char* text) {
    if (picker.SelectValue(value) != CB_ERR) return;
    const int at = picker.AddValueItem({value, text});
    if (at != CB_ERR) picker.SetCurSel(at);
}

}  // namespace

IMPLEMENT_DYNCREATE(CLineStylePage, CNuvPropertyPage)

BEGIN_MESSAGE_MAP(CLineStylePage, CNuvPropertyPage)
    ON_BN_CLICKED(IDC_LEFT, OnLeftClicked)
    ON_BN_CLICKED(IDC_RIGHT, OnRightClicked)
END_MESSAGE_MAP()

CLineStylePage::CLineStylePage() : CNuvPropertyPage(IDD) {}

void CLineStylePage::LoadPenBlock(const void* block, size_t size) {
    if (!block) return;
    // The array starts from the present fields, so a short block replaces only what it covers: 8
    // bytes change style and width and leave the other two as they were.
    int32_t fields[4] = {m_nPenStyle, m_nWidth, m_nReserved, static_cast<int32_t>(m_dwColour)};
    std::memcpy(fields, block, std::min(size, sizeof fields));
    m_nPenStyle = fields[0];
    m_nWidth = fields[1];
    m_nReserved = fields[2];
    m_dwColour = static_cast<COLORREF>(fields[3]);
}

void CLineStylePage::StorePenBlock(void* block, size_t size) const {
    // All 16 bytes are written or none, so a block that is too small is left untouched.
    if (!block || size < kPenBlockBytes) return;
    const int32_t fields[4] = {m_nPenStyle, m_nWidth, m_nReserved, static_cast<int32_t>(m_dwColour)};
    std::memcpy(block, fields, sizeof fields);
}

void CLineStylePage::DoDataExchange(CDataExchange* pDX) {
    CNuvPropertyPage::DoDataExchange(pDX);
    // DDX_Check works in the direction pDX asks for: the locals carry the fields to the boxes, or
    // the boxes' states back to the fields. When loading, the copy back changes nothing.
    int left = m_bExtendLeft, right = m_bExtendRight;
    DDX_Check(pDX, IDC_LEFT, left);
    DDX_Check(pDX, IDC_RIGHT, right);
    m_bExtendLeft = left;
    m_bExtendRight = right;
}

BOOL CLineStylePage::OnInitDialog() {
    CNuvPropertyPage::OnInitDialog();
    // Each picker is first attached to its control, then given its mode, then filled; the
    // selection comes last since it looks for the value among the rows.
    m_width.SubclassDlgItem(IDC_WIDTH, this);
    m_colour.SubclassDlgItem(IDC_COLOUR, this);
    m_style.SubclassDlgItem(IDC_STYLE, this);
    m_width.SetMode(CLineStyleCombo::kWidths);
    m_colour.SetMode(CLineStyleCombo::kColours);
    m_style.SetMode(CLineStyleCombo::kStyles);
    m_width.AddStandardItems();
    SelectOrAddCurrent(m_width, static_cast<DWORD>(m_nWidth), "");
    m_colour.AddStandardItems();
    SelectOrAddCurrent(m_colour, m_dwColour, "当前");
    m_style.AddStandardItems();
    SelectOrAddCurrent(m_style, static_cast<DWORD>(m_nPenStyle), "");
    CheckDlgButton(IDC_LEFT, m_bExtendLeft ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_RIGHT, m_bExtendRight ? BST_CHECKED : BST_UNCHECKED);
    // Each label is switched together with the controls it names.
    for (UINT id : {IDC_LEFT, IDC_EXTEND_LABEL, IDC_RIGHT})
        if (CWnd* item = GetDlgItem(id)) item->EnableWindow(m_bExtendAllowed ? TRUE : FALSE);
    for (UINT id : {IDC_TEXT, IDC_TEXT_LABEL})
        if (CWnd* item = GetDlgItem(id)) item->EnableWindow(m_bTextAllowed ? TRUE : FALSE);
    SetDlgItemText(IDC_TEXT, m_strText);
    return TRUE;
}

void CLineStylePage::OnExtendClicked(UINT id) {
    // Only the boxes' states when the page applies count; the data exchange
    // then sets both fields from them.
    m_bExtendLeft = IsDlgButtonChecked(id) ? 1 : 0;
}

BOOL CLineStylePage::OnApply() {
    if (!UpdateData(TRUE)) return FALSE;
    DWORD width = 0, style = 0, colour = 0;
    // All three values are read into locals before a pen field changes, so a picker without a
    // selection leaves the old pen whole. The extension fields have already been taken by
    // UpdateData at that point.
    if (!m_width.GetSelectedValue(width) || !m_style.GetSelectedValue(style) || !m_colour.GetSelectedValue(colour))
        return FALSE;
    m_nWidth = static_cast<int32_t>(width);
    m_nPenStyle = static_cast<int32_t>(style);
    m_dwColour = colour;
    GetDlgItemText(IDC_TEXT, m_strText);
    return TRUE;
}
