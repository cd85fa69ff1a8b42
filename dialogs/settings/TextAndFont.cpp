/*
 * Lets the user pick the font of a text and previews it in a read-only edit. The caller sets
 * m_pFont and m_strText before the page is shown; OnFontButton writes the choice into that record,
 * and MakePreviewFont builds the preview from the record again.
 */
#include "dialogs/settings/TextAndFont.h"

#include "app/SystemUtils.h"
#include "platform/GbkText.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Resources.h"

namespace {

constexpr DWORD kShown = WS_VISIBLE;

ResourceRegistrar s_textAndFontTemplate([] {
    using P = CTextAndFont;
    DialogTemplate t;
    t.id = P::IDD;
    t.caption = "字体";
    t.style = WS_CHILD | WS_CAPTION | DS_SETFONT;
    t.rect = RECT{0, 0, 200, 120};
    t.items = {
        DialogItem("Static", P::IDC_TEXT_LABEL, "文字：", kShown | SS_LEFT, {8, 8, 40, 10}),
        DialogItem("Edit", P::IDC_TEXT, "", kShown | WS_BORDER | ES_READONLY | ES_MULTILINE | ES_AUTOVSCROLL,
                   {8, 20, 184, 66}),
        DialogItem("Button", P::IDC_FONT, "字体", kShown | WS_TABSTOP | BS_PUSHBUTTON, {142, 94, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

IMPLEMENT_DYNCREATE(CTextAndFont, CNuvPropertyPage)

BEGIN_MESSAGE_MAP(CTextAndFont, CNuvPropertyPage)
    ON_BN_CLICKED(IDC_FONT, OnFontButton)
END_MESSAGE_MAP()

CTextAndFont::CTextAndFont() : CNuvPropertyPage(IDD) {}

CTextAndFont::~CTextAndFont() = default;

// Frees the old preview font, so the edit must have let go of it by then; OnFontButton sees to
// that. Without a font record there is no preview.
void CTextAndFont::MakePreviewFont() {
    m_preview.reset();
    if (!m_pFont) return;
    // strnlen stops at the field's end, so a face name that fills it without a terminator is still
    // read correctly.
    const CString face(m_pFont->face, static_cast<int>(strnlen(m_pFont->face, sizeof m_pFont->face)));
    m_preview.reset(CreateFontObject(face.GetString(), m_pFont->size, m_pFont->type));
    if (CWnd* edit = GetDlgItem(IDC_TEXT)) edit->SetFont(m_preview.get());
}

BOOL CTextAndFont::OnInitDialog() {
    CNuvPropertyPage::OnInitDialog();
    MakePreviewFont();
    SetDlgItemText(IDC_TEXT, m_strText);
    return TRUE;
}

void CTextAndFont::OnFontButton() {
    LOGFONT current{};
    if (m_preview) m_preview->GetLogFont(&current);
    // The edit gives up the font before it is destroyed. The dialog starts from the copy in
    // current.
    if (CWnd* edit = GetDlgItem(IDC_TEXT)) edit->SetFont(nullptr, FALSE);
    m_preview.reset();
    CFontDialog dialog(&current, CF_SCREENFONTS | CF_EFFECTS, this);
    if (dialog.DoModal() == IDOK && m_pFont) {
        LOGFONT chosen{};
        dialog.GetCurrentFont(&chosen);
        gbk::CopyToField(m_pFont->face, sizeof m_pFont->face, chosen.lfFaceName);
        // A LOGFONT character height is negative, so -16 is stored as 16. Bold and italic together
        // give the type 2 | 4 = 6.
        m_pFont->size = -chosen.lfHeight;
        // Only the plain bold weight counts as bold.
        m_pFont->type = (chosen.lfWeight == 700 ? kBold : 0) | (chosen.lfItalic ? kItalic : 0) |
                         (chosen.lfUnderline ? kUnderline : 0);
    }
    // Also runs after a cancel, since the preview was dropped above.
    MakePreviewFont();
}

BOOL CTextAndFont::OnApply() {
    GetDlgItemText(IDC_TEXT, m_strText);
    return CNuvPropertyPage::OnApply();
}
