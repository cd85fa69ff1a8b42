/*
 * Lets the user pick a pen style and a width for a line item that the caller owns. OnInitDialog
 * turns the template's two combo boxes into line pickers and selects the item's present values;
 * OnOK copies the choices back, so the item must outlive the dialog and stays untouched on cancel.
 */
#include "dialogs/settings/DlgSetLineStyle.h"

#include "app/EnvItems.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Resources.h"

namespace {

constexpr DWORD kShown = WS_VISIBLE | WS_TABSTOP;
constexpr DWORD kPicker = kShown | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED;

ResourceRegistrar s_dlgSetLineStyleTemplate([] {
    using D = CDlgSetLineStyle;
    DialogTemplate t;
    t.id = D::IDD;
    t.caption = "设置线条风格";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 168, 70};
    t.items = {
        DialogItem("Static", 0xFFFF, "风格:", WS_VISIBLE | SS_RIGHT, {6, 10, 26, 10}),
        DialogItem("ComboBox", D::IDC_STYLE, "", kPicker, {36, 8, 76, 80}),
        DialogItem("Static", 0xFFFF, "宽度:", WS_VISIBLE | SS_RIGHT, {6, 30, 26, 10}),
        DialogItem("ComboBox", D::IDC_WIDTH, "", kPicker, {36, 28, 76, 90}),
        DialogItem("Button", IDOK, "确定", kShown | BS_DEFPUSHBUTTON, {118, 8, 44, 14}),
        DialogItem("Button", IDCANCEL, "取消", kShown | BS_PUSHBUTTON, {118, 28, 44, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

IMPLEMENT_DYNAMIC(CDlgSetLineStyle, CNuvBaseDialog)

CDlgSetLineStyle::CDlgSetLineStyle(CLineAttr* item, CWnd* parent) : CNuvBaseDialog(IDD, parent), m_pItem(item) {}

BOOL CDlgSetLineStyle::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    // The controls exist only once the base class has initialised the dialog, so the subclassing
    // comes after it.
    m_style.SubclassDlgItem(IDC_STYLE, this);
    m_width.SubclassDlgItem(IDC_WIDTH, this);
    // Both pickers are of one class and AddStandardItems takes no argument, so the mode has to be
    // set before the items are added.
    m_style.SetMode(CLineStyleCombo::kStyles);
    m_width.SetMode(CLineStyleCombo::kWidths);
    m_style.AddStandardItems();
    m_width.AddStandardItems();
    if (m_pItem) {
        m_style.SelectValue(static_cast<DWORD>(m_pItem->style));
        m_width.SelectValue(static_cast<DWORD>(m_pItem->width));
    }
    return TRUE;
}

void CDlgSetLineStyle::OnOK() {
    // Shared by both reads, but used only after a read that succeeded, so the width can never end
    // up in the style.
    DWORD value = 0;
    if (m_pItem && m_width.GetSelectedValue(value)) m_pItem->width = static_cast<int>(value);
    if (m_pItem && m_style.GetSelectedValue(value)) m_pItem->style = static_cast<int>(value);
    EndDialog(IDOK);
}
