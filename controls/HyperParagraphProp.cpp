/*
 * Builds the paragraph dialog's template in code and runs the dialog on public members that the
 * caller fills in and reads back. The line height is kept apart in m_sLineHeight, which the preset
 * handlers write and OnOK reads from the edit; the other fields pass through DoDataExchange. The
 * preset handlers call UpdateData while the dialog runs, so members can change before OK is
 * pressed. For that reason OnInitDialog copies them to m_given and OnCancel puts the copy back.
 */
#include "controls/HyperParagraphProp.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Resources.h"

namespace {

using P = CHyperParagraphProp;

ResourceRegistrar s_hyperParagraphPropTemplate([] {
    DialogTemplate t;
    t.id = P::IDD;
    t.caption = "段落属性";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 230, 168};
    const DWORD edit = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    const DWORD label = WS_VISIBLE | SS_LEFT;
    const DWORD list = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
    // The order of the items is also the tab order. The height of 80 given to a combo box covers
    // its dropped list, not just the closed field.
    t.items = {
        DialogItem("Button", 0xFFFF, "空白", WS_VISIBLE | BS_GROUPBOX, {7, 7, 216, 54}),
        DialogItem("Static", 0xFFFF, "文本左边", label, {14, 22, 40, 8}),
        DialogItem("Edit", P::IDC_SPACE_LEFT, "", edit, {56, 20, 50, 14}),
        DialogItem("Static", 0xFFFF, "段前", label, {120, 22, 40, 8}),
        DialogItem("Edit", P::IDC_SPACE_BEFORE, "", edit, {162, 20, 50, 14}),
        DialogItem("Static", 0xFFFF, "段后", label, {14, 41, 40, 8}),
        DialogItem("Edit", P::IDC_SPACE_AFTER, "", edit, {56, 39, 50, 14}),
        DialogItem("Static", 0xFFFF, "文本右边", label, {120, 41, 40, 8}),
        DialogItem("Edit", P::IDC_SPACE_RIGHT, "", edit, {162, 39, 50, 14}),
        DialogItem("Button", 0xFFFF, "其他", WS_VISIBLE | BS_GROUPBOX, {7, 66, 216, 74}),
        DialogItem("Static", 0xFFFF, "对齐方式", label, {14, 81, 40, 8}),
        DialogItem("ComboBox", P::IDC_ALIGN, "", list, {56, 79, 50, 80}),
        DialogItem("Static", 0xFFFF, "首行缩进", label, {120, 81, 40, 8}),
        DialogItem("Edit", P::IDC_TEXT_INDENT, "", edit, {162, 79, 50, 14}),
        DialogItem("Static", 0xFFFF, "单字间距", label, {14, 100, 40, 8}),
        DialogItem("Edit", P::IDC_LETTER_SPACING, "", edit, {56, 98, 50, 14}),
        DialogItem("Static", 0xFFFF, "行距大小", label, {120, 100, 40, 8}),
        DialogItem("Edit", P::IDC_LINE_HEIGHT, "", edit, {162, 98, 38, 14}),
        DialogItem("ComboBox", P::IDC_LINE_HEIGHT_CHOICE, "", list, {200, 98, 12, 80}),
        DialogItem("Button", IDOK, "确定", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, {112, 147, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, {168, 147, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

// m_nAlign is an index into this list, 0 for 默认 and 3 for 居中对齐, so reordering it changes what a
// stored index means.
const char* const kAlignments[] = {"默认", "左对齐", "右对齐", "居中对齐", "两端对齐"};
// The order must match kMultiple to kDouble, since OnLineHeightChoice switches on the picked
// index: 1.5 倍行距 at 3 is kOneAndHalf.
const char* const kLineHeights[] = {"多倍行距", "默认", "单倍行距", "1.5 倍行距", "2 倍行距"};

}  // namespace

IMPLEMENT_DYNAMIC(CHyperParagraphProp, CNuvBaseDialog)

BEGIN_MESSAGE_MAP(CHyperParagraphProp, CNuvBaseDialog)
    ON_CONTROL(CBN_SELCHANGE, IDC_LINE_HEIGHT_CHOICE, OnLineHeightChoice)
    ON_CONTROL(CBN_DROPDOWN, IDC_LINE_HEIGHT_CHOICE, OnLineHeightDropDown)
    ON_CONTROL(CBN_CLOSEUP, IDC_LINE_HEIGHT_CHOICE, OnLineHeightCloseUp)
END_MESSAGE_MAP()

CHyperParagraphProp::CHyperParagraphProp(CWnd* pParent) : CNuvBaseDialog(IDD, pParent) {}
CHyperParagraphProp::~CHyperParagraphProp() = default;

BOOL CHyperParagraphProp::OnInitDialog() {
    // The combo boxes' lists are the template's initialisation data.
    if (auto* align = static_cast<CComboBox*>(GetDlgItem(IDC_ALIGN)))
        for (const char* text : kAlignments) align->AddString(text);
    if (auto* heights = static_cast<CComboBox*>(GetDlgItem(IDC_LINE_HEIGHT_CHOICE)))
        for (const char* text : kLineHeights) heights->AddString(text);
    // Taken before any handler can change the members, so that OnCancel gives back what the caller
    // passed in.
    m_given = Members();
    // The base call writes the members into the controls and selects combo entries by index, so
    // the lists have to be filled by then.
    CNuvBaseDialog::OnInitDialog();
    CRect edit;
    m_editLineHeight.GetWindowRect(&edit);
    // The combo box is 12 units wide, too narrow for its texts, so its list takes the width of the
    // edit beside it.
    SendToItem(IDC_LINE_HEIGHT_CHOICE, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(edit.Width()));
    return TRUE;
}

void CHyperParagraphProp::DoDataExchange(CDataExchange* pDX) {
    CNuvBaseDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SPACE_LEFT, m_sSpace1);
    DDX_Text(pDX, IDC_SPACE_BEFORE, m_sSpace2);
    DDX_Text(pDX, IDC_SPACE_AFTER, m_sSpace3);
    DDX_Text(pDX, IDC_SPACE_RIGHT, m_sSpace4);
    DDX_CBIndex(pDX, IDC_ALIGN, m_nAlign);
    DDX_Text(pDX, IDC_TEXT_INDENT, m_sTextIndent);
    DDX_Text(pDX, IDC_LETTER_SPACING, m_sLetterSpacing);
    DDX_CBIndex(pDX, IDC_LINE_HEIGHT_CHOICE, m_nLineHeightChoice);
    // m_sLineHeight has no entry of its own; its text goes through m_editLineHeight in
    // PutLineHeightInEdit and OnOK.
    DDX_NuvControl(pDX, IDC_LINE_HEIGHT, m_editLineHeight);
}

void CHyperParagraphProp::SendToItem(UINT id, UINT message, WPARAM wParam) {
    if (CWnd* item = GetDlgItem(static_cast<int>(id))) item->SendMessage(message, wParam);
}

void CHyperParagraphProp::PutLineHeightInEdit() {
    m_editLineHeight.SetWindowText(m_sLineHeight);
    m_editLineHeight.SetFocus();
}

// Turns the picked preset into text for the edit: entry 3 gives "1.5", 默认 gives an empty field,
// and 多倍行距 leaves the last value for the user to change.
void CHyperParagraphProp::OnLineHeightChoice() {
    UpdateData(TRUE);
    switch (m_nLineHeightChoice) {
        case kDefault: m_sLineHeight.Empty(); break;
        case kSingle: m_sLineHeight = "1"; break;
        case kOneAndHalf: m_sLineHeight = "1.5"; break;
        case kDouble: m_sLineHeight = "2"; break;
        default: break;  // 多倍行距: the user types the factor
    }
    // Clearing the selection in both the member and the control lets the same preset be picked
    // again as a change; the UpdateData below then reads -1 back.
    m_nLineHeightChoice = -1;
    SendToItem(IDC_LINE_HEIGHT_CHOICE, CB_SETCURSEL, static_cast<WPARAM>(-1));
    PutLineHeightInEdit();
    UpdateData(TRUE);
}

void CHyperParagraphProp::OnLineHeightDropDown() {
    UpdateData(TRUE);
    SendToItem(IDC_LINE_HEIGHT_CHOICE, CB_SETCURSEL, static_cast<WPARAM>(-1));
    PutLineHeightInEdit();
    UpdateData(TRUE);
}

void CHyperParagraphProp::OnLineHeightCloseUp() {
    UpdateData(TRUE);
    SetDlgItemText(IDC_LINE_HEIGHT_CHOICE, m_sLineHeight);
    PutLineHeightInEdit();
    UpdateData(TRUE);
}

// A new field has to be added here, in Values and in OnCancel, or Cancel would not restore it.
CHyperParagraphProp::Values CHyperParagraphProp::Members() const {
    return Values{m_sSpace1, m_sSpace2, m_sSpace3, m_sSpace4, m_sTextIndent, m_sLetterSpacing, m_sLineHeight,
                  m_nAlign, m_nLineHeightChoice};
}

void CHyperParagraphProp::OnCancel() {
    m_sSpace1 = m_given.space1, m_sSpace2 = m_given.space2, m_sSpace3 = m_given.space3, m_sSpace4 = m_given.space4;
    m_sTextIndent = m_given.textIndent, m_sLetterSpacing = m_given.letterSpacing, m_sLineHeight = m_given.lineHeight;
    m_nAlign = m_given.align, m_nLineHeightChoice = m_given.lineHeightChoice;
    CNuvBaseDialog::OnCancel();
}

void CHyperParagraphProp::OnOK() {
    // A failed exchange leaves the dialog open and m_sLineHeight as it was.
    if (!UpdateData(TRUE)) return;
    m_editLineHeight.GetWindowText(m_sLineHeight);
    CNuvBaseDialog::OnOK();
}
