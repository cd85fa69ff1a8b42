/*
 * Describes the link and picture dialogs as templates and turns what the user typed into HTML
 * opening tags. The members are filled before a dialog runs, data exchange carries them to the
 * controls and back, and the caller then passes the texts to the tag builders. Those builders trim
 * and escape the text, and answer an empty string when there is nothing to insert, which callers
 * must test for.
 */
#include "html/editor/view/HyperLinkDialogs.h"

#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Resources.h"

namespace {

using L = CHyperLinkDialog;
using I = CHyperImageDialog;

const DWORD kEdit = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
const DWORD kLabel = WS_VISIBLE | SS_LEFT;
const DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// Item order matters: the mnemonic in a label (Alt+U here) moves the focus to the next control
// that can take it, so an edit has to follow its own label directly.
ResourceRegistrar s_link([] {
    DialogTemplate t;
    t.id = L::IDD;
    t.caption = "超链接";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 250, 60};
    t.items = {
        DialogItem("Static", 0xFFFF, "地址(&U):", kLabel, {7, 10, 40, 8}),
        DialogItem("Edit", L::IDC_ADDRESS, "", kEdit, {50, 8, 193, 13}),
        DialogItem("Button", IDOK, "确定", kButton | BS_DEFPUSHBUTTON, {132, 38, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", kButton, {193, 38, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

ResourceRegistrar s_image([] {
    DialogTemplate t;
    t.id = I::IDD;
    t.caption = "插入图片";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 250, 78};
    t.items = {
        DialogItem("Static", 0xFFFF, "图片地址(&P):", kLabel, {7, 10, 52, 8}),
        DialogItem("Edit", I::IDC_SOURCE, "", kEdit, {60, 8, 130, 13}),
        DialogItem("Button", I::IDC_BROWSE, "浏览(&B)...", kButton, {193, 7, 50, 14}),
        DialogItem("Static", 0xFFFF, "说明文字(&T):", kLabel, {7, 30, 52, 8}),
        DialogItem("Edit", I::IDC_TEXT, "", kEdit, {60, 28, 183, 13}),
        DialogItem("Button", IDOK, "确定", kButton | BS_DEFPUSHBUTTON, {132, 56, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", kButton, {193, 56, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

// "  a b " gives first 2 and last 4, so three characters, "a b", are kept. Text made of blanks
// alone must leave early, because substr throws when it starts at npos.
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

CHyperLinkDialog::CHyperLinkDialog(CWnd* parent) : CNuvBaseDialog(IDD, parent) {}

// UpdateData(FALSE) runs DoDataExchange towards the controls, so a value put in the member before
// the dialog opens is what the user sees first. Returning TRUE leaves the initial focus to the
// dialog manager.
BOOL CHyperLinkDialog::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    UpdateData(FALSE);
    CenterWindow(GetParent());
    return TRUE;
}

void CHyperLinkDialog::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, IDC_ADDRESS, m_address); }

CHyperImageDialog::CHyperImageDialog(CWnd* parent) : CNuvBaseDialog(IDD, parent) {}

BOOL CHyperImageDialog::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    UpdateData(FALSE);
    CenterWindow(GetParent());
    return TRUE;
}

void CHyperImageDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_SOURCE, m_source);
    DDX_Text(pDX, IDC_TEXT, m_text);
}

// Takes the browse button's click before the base class sees it. The picked path goes into the
// edit control, not into m_source, which follows when the data is exchanged back; a cancelled file
// dialog leaves the typed address as it was.
LRESULT CHyperImageDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_BROWSE && HIWORD(wParam) == BN_CLICKED) {
        CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                           "图片 (*.gif;*.jpg;*.jpeg;*.png;*.bmp)|*.gif;*.jpg;*.jpeg;*.png;*.bmp|All (*.*)|*.*||", this);
        if (dialog.DoModal() == IDOK) SetDlgItemText(IDC_SOURCE, dialog.GetPathName());
        return 0;
    }
    return CNuvBaseDialog::WindowProc(message, wParam, lParam);
}

// Works in one pass, so the ampersand of a replacement is not escaped again. Going byte by byte
// suits GBK text too: its trail bytes start at 0x40, above the codes of all three escaped
// characters.
std::string QuotedAttribute(const std::string& value) {
    std::string quoted = "\"";
    for (const char c : value) {
        switch (c) {
        case '&': quoted += "&amp;"; break;
        case '<': quoted += "&lt;"; break;
        case '"': quoted += "&quot;"; break;
        default: quoted += c;
        }
    }
    return quoted + "\"";
}

std::string LinkOpenTag(const std::string& address) {
    const std::string url = Trimmed(address);
    // The second test matches the dialog's preset text, so pressing OK without typing makes no
    // link.
    if (url.empty() || url == "http://") return {};
    return "<A href=" + QuotedAttribute(url) + ">";
}

std::string ImageTag(const std::string& source, const std::string& text) {
    std::string src = Trimmed(source);
    if (src.empty()) return {};
    if (src[0] == '/') src = "file://" + src;
    std::string tag = "<IMG src=" + QuotedAttribute(src);
    const std::string alt = Trimmed(text);
    if (!alt.empty()) tag += " alt=" + QuotedAttribute(alt);
    return tag + ">";
}
