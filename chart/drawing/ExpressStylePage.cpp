/*
 * Lets the user restyle the lines of an indicator while the chart shows the result. OnInitDialog
 * lists the lines and loads the first one's style into the pickers; choosing another line loads
 * that one. A choice in a picker runs ReadPickers, which fills the members, and then ApplyToLine,
 * which writes them to the line and repaints the chart. m_pIndicator must be set before the dialog
 * opens, and m_pChartWnd before a choice can take effect.
 */
#include "chart/drawing/ExpressStylePage.h"

#include <cstring>

#include "app/OutputLine.h"
#include "chart/indicators/TechAnalysisObj.h"
#include "platform/ui/Resources.h"

IMPLEMENT_DYNCREATE(CExpressStylePage, CNuvBaseDialog)

namespace {

struct NamedColour {
    COLORREF value;
    const char* name;
};
// COLORREF holds blue in the high byte and red in the low one, so 0xFF0000 is blue and 0x0000FF is
// red.
constexpr NamedColour kColours[] = {
    {0x000000, "黑色"},   {0xFF0000, "蓝色"},   {0xFFFF00, "藏青色"},   {0x00FF00, "绿色"},
    {0xFF00FF, "粉红色"}, {0x0000FF, "红色"},   {0x00FFFF, "黄色"},     {0xFFFFFF, "白色"},
    {0x800000, "深蓝色"}, {0x808000, "深青色"}, {0x008000, "深绿色"},   {0x800080, "深粉红色"},
    {0x000080, "深红色"}, {0x008080, "褐色"},   {0x808080, "灰色"},     {0xC0C0C0, "亮灰色"},
};
// The order here is the order of the rows added to the style picker.
constexpr int kPenStyles[] = {PS_SOLID, PS_DOT, PS_DASH, PS_DASHDOT, PS_DASHDOTDOT};
constexpr char kDefaultLinePrefix[] = "DEFAULTDRAWLINE";

// The constructor passes only IDD to its base, so the template has to be registered under that
// same id before the dialog is created.
const ResourceRegistrar s_expressStylePageTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    // The three style pickers are owner-drawn so their rows can be painted as samples; the list of
    // lines below is a plain drop-down of names.
    constexpr DWORD kPicker = kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED;
    DialogTemplate t;
    t.id = CExpressStylePage::IDD;
    t.caption = "指标线条颜色修改";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 176, 104};
    auto label = [&](const char* text, int y) {
        // 0xFFFF is the customary id for static controls that no code looks up.
        t.items.push_back(DialogItem("Static", 0xFFFF, text, kShown | SS_RIGHT, {6, y + 2, 30, 10}));
    };
    label("线条：", 8);
    t.items.push_back(DialogItem("ComboBox", CExpressStylePage::IDC_LINES, "",
                                 kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, {40, 8, 128, 80}));
    label("宽度：", 26);
    t.items.push_back(DialogItem("ComboBox", CExpressStylePage::IDC_WIDTH, "", kPicker, {40, 26, 128, 90}));
    label("颜色：", 44);
    t.items.push_back(DialogItem("ComboBox", CExpressStylePage::IDC_COLOUR, "", kPicker, {40, 44, 128, 120}));
    label("风格：", 62);
    t.items.push_back(DialogItem("ComboBox", CExpressStylePage::IDC_STYLE, "", kPicker, {40, 62, 128, 80}));
    t.items.push_back(DialogItem("Button", IDOK, "确定", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, {60, 84, 50, 14}));
    t.items.push_back(DialogItem("Button", IDCANCEL, "取消", kShown | WS_TABSTOP | BS_PUSHBUTTON, {118, 84, 50, 14}));
    RegisterDialogTemplate(std::move(t));
});

// A line is offered only if it has a name, passes the flag test and does not begin with the
// default prefix. Taking 1 from sizeof leaves out the NUL, so the first 15 characters are compared
// and a longer name with that beginning is excluded too.
bool IsListedLine(const COutputLine* line) {
    if (!line || line->m_strName.IsEmpty() || !line->TestFlags(CExpressStylePage::kListedLine)) return false;
    return std::strncmp(line->m_strName.GetString(), kDefaultLinePrefix, sizeof kDefaultLinePrefix - 1) != 0;
}

// Selects the value in the picker, adding a row for it when it has none.
void SelectOrAdd(CLineStyleCombo& picker, DWORD value, const char* text) {
    if (picker.SelectValue(value) != CB_ERR) return;
    // A row added for one line stays in the picker for the lines shown after it.
    const int at = picker.AddValueItem({value, text});
    if (at != CB_ERR) picker.SetCurSel(at);
}

}  // namespace

CExpressStylePage::CExpressStylePage(CWnd* parent) : AnswerableDialog(IDD, parent) {}

BOOL CExpressStylePage::OnInitDialog() {
    // The pickers are attached to their controls first, so they are ready when FillPickers sets
    // modes and adds rows.
    m_width.SubclassDlgItem(IDC_WIDTH, this);
    m_colour.SubclassDlgItem(IDC_COLOUR, this);
    m_style.SubclassDlgItem(IDC_STYLE, this);
    CNuvBaseDialog::OnInitDialog();
    // Without an indicator there is nothing to list, so the dialog closes before it is filled.
    if (!m_pIndicator) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    SetWindowText(CString::Formatted("设置 \" %s \" 颜色...", m_pIndicator->GetName().GetString()).GetString());
    FillPickers();
    auto* lines = dynamic_cast<CComboBox*>(GetDlgItem(IDC_LINES));
    if (!lines) return TRUE;
    for (int i = 0; i < m_pIndicator->GetLineCount(); ++i) {
        COutputLine* line = m_pIndicator->GetLine(i);
        if (!IsListedLine(line)) continue;
        const int at = lines->AddString(line->m_strName.GetString());
        if (at >= 0) lines->SetItemData(at, reinterpret_cast<DWORD_PTR>(line));
    }
    if (lines->GetCount() > 0) {
        lines->SetCurSel(0);
        // Safe to dereference only because IsListedLine let no null line into the list.
        ShowLineStyle(*GetSelectedLine());
    }
    return TRUE;
}

// Each picker gets its mode before its rows. The members' starting values are selected at the end,
// and ShowLineStyle replaces that selection once a line is listed.
void CExpressStylePage::FillPickers() {
    m_width.SetMode(CLineStyleCombo::kWidths);
    m_colour.SetMode(CLineStyleCombo::kColours);
    m_style.SetMode(CLineStyleCombo::kStyles);
    for (DWORD width = 1; width <= 7; ++width) m_width.AddValueItem({width, ""});
    for (const NamedColour& colour : kColours) m_colour.AddValueItem({colour.value, colour.name});
    for (int style : kPenStyles) m_style.AddValueItem({static_cast<DWORD>(style), ""});
    m_width.SelectValue(static_cast<DWORD>(m_nWidth));
    m_colour.SelectValue(m_dwColour);
    m_style.SelectValue(static_cast<DWORD>(m_nPenStyle));
}

// Gives null when the list has no selection, which callers must check.
COutputLine* CExpressStylePage::GetSelectedLine() const {
    auto* lines = dynamic_cast<CComboBox*>(GetDlgItem(IDC_LINES));
    const int at = lines ? lines->GetCurSel() : -1;
    return at >= 0 ? reinterpret_cast<COutputLine*>(lines->GetItemData(at)) : nullptr;
}

// Only the pickers change here; m_nWidth, m_nPenStyle and m_dwColour keep their values until the
// next ReadPickers.
void CExpressStylePage::ShowLineStyle(const COutputLine& line) {
    SelectOrAdd(m_width, static_cast<DWORD>(line.m_LineAttr.width), "");
    SelectOrAdd(m_colour, line.m_LineAttr.color, "当前");
    SelectOrAdd(m_style, static_cast<DWORD>(line.m_LineAttr.style), "");
}

// Stops at the first picker without a selection. Values read before that stay in the members, but
// OnCommand applies nothing after a FALSE.
BOOL CExpressStylePage::ReadPickers() {
    DWORD value = 0;
    if (!m_width.GetSelectedValue(value)) return FALSE;
    m_nWidth = static_cast<int>(value);
    if (!m_style.GetSelectedValue(value)) return FALSE;
    m_nPenStyle = static_cast<int>(value);
    if (!m_colour.GetSelectedValue(value)) return FALSE;
    m_dwColour = value;
    return TRUE;
}

// All three attributes are written for a change in any one picker; the other two pickers still
// show the line's own values. The line changes at once, without waiting for OK.
BOOL CExpressStylePage::ApplyToLine() {
    COutputLine* line = GetSelectedLine();
    if (!m_pChartWnd || !line) return FALSE;
    line->m_LineAttr.color = m_dwColour;
    line->m_LineAttr.width = m_nWidth;
    line->m_LineAttr.style = m_nPenStyle;
    m_pChartWnd->Invalidate(TRUE);
    return TRUE;
}

// The high word of wParam is the notification and the low word the control. Choosing a line only
// loads its style; choosing in a picker writes one. The rest, the buttons included, goes to the
// base class.
BOOL CExpressStylePage::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == CBN_SELCHANGE) {
        if (id == IDC_LINES) {
            if (COutputLine* line = GetSelectedLine()) ShowLineStyle(*line);
            return TRUE;
        }
        if (id == IDC_WIDTH || id == IDC_COLOUR || id == IDC_STYLE) {
            if (ReadPickers()) ApplyToLine();
            return TRUE;
        }
    }
    return CNuvBaseDialog::OnCommand(wParam, lParam);
}
