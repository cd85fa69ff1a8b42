/*
 * Defines the layout of three property pages in code and exchanges their values with the controls.
 * Each template is built from PageTemplate, filled with items and passed to RegisterDialogTemplate
 * under the same IDD that the page's constructor gives to its base. DoDataExchange then carries
 * data both ways between the controls and the public members, which callers set before showing a
 * page and read afterwards. The pen colour is the exception, as its button writes it straight into
 * m_pen.
 */
#include "controls/DrawingPropertyPages.h"

#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Resources.h"

namespace {

// The order is a rule: the combo index is stored as the pen style itself, so entries must follow
// PS_SOLID (0) to PS_DASHDOTDOT (4).
constexpr const char* kPenStyles[] = {"实线", "虚线", "点线", "点划线", "双点划线"};

DialogTemplate PageTemplate(UINT id, const char* caption) {
    DialogTemplate t;
    t.id = id;
    t.caption = caption;
    t.style = WS_CHILD | WS_CAPTION | DS_SETFONT;
    t.rect = RECT{0, 0, 220, 130};
    return t;
}

ResourceRegistrar s_templates([] {
    constexpr DWORD kShown = WS_VISIBLE | WS_TABSTOP;
    DialogTemplate style = PageTemplate(CLineStylePage::IDD, "线型");
    style.items = {
        DialogItem("Static", 0xFFFF, "线型：", WS_VISIBLE | SS_LEFT, {10, 12, 40, 10}),
        DialogItem("ComboBox", CLineStylePage::IDC_STYLE, "", kShown | CBS_DROPDOWNLIST | WS_VSCROLL, {55, 10, 90, 80}),
        DialogItem("Static", 0xFFFF, "线宽：", WS_VISIBLE | SS_LEFT, {10, 32, 40, 10}),
        DialogItem("Edit", CLineStylePage::IDC_WIDTH, "", kShown | WS_BORDER | ES_NUMBER, {55, 30, 40, 13}),
        DialogItem("Button", CLineStylePage::IDC_COLOR, "颜色...", kShown | BS_PUSHBUTTON, {55, 50, 50, 14}),
    };
    RegisterDialogTemplate(std::move(style));

    DialogTemplate stat = PageTemplate(CLineStatPage::IDD, "比例");
    for (int i = 0; i < CLineStatPage::kRatioCount; ++i) {
        // Fills two columns of six from the top down: field 7 lands at x = 10 + 100 = 110, y = 8 +
        // 19 = 27. Ids run on from IDC_FIRST_RATIO in the same order, which the loop in
        // DoDataExchange relies on.
        const LONG x = 10 + (i / 6) * 100, y = 8 + (i % 6) * 19;
        stat.items.push_back(DialogItem("Edit", CLineStatPage::IDC_FIRST_RATIO + static_cast<UINT>(i), "",
                                        kShown | WS_BORDER | ES_AUTOHSCROLL, {x, y, 80, 13}));
    }
    RegisterDialogTemplate(std::move(stat));

    DialogTemplate text = PageTemplate(CTextAndFont::IDD, "文本");
    text.items = {
        DialogItem("Edit", CTextAndFont::IDC_TEXT, "", kShown | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL,
                   {10, 10, 200, 60}),
        DialogItem("Static", 0xFFFF, "字体：", WS_VISIBLE | SS_LEFT, {10, 80, 30, 10}),
        DialogItem("Edit", CTextAndFont::IDC_FONT_NAME, "", kShown | WS_BORDER | ES_AUTOHSCROLL, {45, 78, 80, 13}),
        DialogItem("Static", 0xFFFF, "大小：", WS_VISIBLE | SS_LEFT, {135, 80, 30, 10}),
        DialogItem("Edit", CTextAndFont::IDC_FONT_SIZE, "", kShown | WS_BORDER | ES_NUMBER, {170, 78, 40, 13}),
    };
    RegisterDialogTemplate(std::move(text));
});

}  // namespace

BEGIN_MESSAGE_MAP(CLineStylePage, CNuvPropertyPage)
    ON_BN_CLICKED(IDC_COLOR, OnChooseColor)
END_MESSAGE_MAP()

CLineStylePage::CLineStylePage() : CNuvPropertyPage(IDD) {}

BOOL CLineStylePage::OnInitDialog() {
    // The entries go in before the base call, so that a data exchange started there finds an item
    // to select.
    if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_STYLE))) {
        for (const char* name : kPenStyles) combo->AddString(name);
    }
    return CNuvPropertyPage::OnInitDialog();
}

void CLineStylePage::DoDataExchange(CDataExchange* pDX) {
    CNuvPropertyPage::DoDataExchange(pDX);
    int style = static_cast<int>(m_pen.lopnStyle);
    // A style without an entry, such as PS_NULL (5), is shown as solid.
    if (style < 0 || style >= static_cast<int>(std::size(kPenStyles))) style = PS_SOLID;
    int width = m_pen.lopnWidth.x;
    DDX_CBIndex(pDX, IDC_STYLE, style);
    DDX_Text(pDX, IDC_WIDTH, width);
    if (pDX->m_bSaveAndValidate) {
        // The combo index is -1 when nothing is selected, and that is saved as a solid pen.
        m_pen.lopnStyle = static_cast<UINT>(style < 0 ? PS_SOLID : style);
        // Only x matters, since GDI ignores the y of a LOGPEN width. Zero is valid and gives a
        // one-pixel pen.
        m_pen.lopnWidth.x = width < 0 ? 0 : width;
    }
}

void CLineStylePage::OnChooseColor() {
    CColorDialog dialog(m_pen.lopnColor, 0, this);
    if (dialog.DoModal() == IDOK) m_pen.lopnColor = dialog.GetColor();
}

CLineStatPage::CLineStatPage() : CNuvPropertyPage(IDD) {}

void CLineStatPage::DoDataExchange(CDataExchange* pDX) {
    CNuvPropertyPage::DoDataExchange(pDX);
    for (int i = 0; i < kRatioCount; ++i) DDX_Text(pDX, IDC_FIRST_RATIO + i, m_ratios[i]);
}

CTextAndFont::CTextAndFont() : CNuvPropertyPage(IDD) {}

void CTextAndFont::DoDataExchange(CDataExchange* pDX) {
    CNuvPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TEXT, m_strText);
    DDX_Text(pDX, IDC_FONT_NAME, m_strFontName);
    DDX_Text(pDX, IDC_FONT_SIZE, m_nFontSize);
}
