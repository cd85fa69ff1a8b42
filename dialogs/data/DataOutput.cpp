/*
 * Asks for an export file with one tab for each kind the opener allows, and turns the typed name
 * into a full path. OnInitDialog builds the tabs and m_extensions side by side, so the current tab
 * number is also the index of its extension. Changing the tab or browsing rewrites the edit, and
 * OnOK reads that edit again and has CheckExportName accept, complete or refuse it.
 * PromptWithDataOutput wraps the whole run and translates the chosen tab into the export type.
 */
#include "dialogs/data/DataOutput.h"

#include "app/DirectoryTable.h"
#include "app/MainFrameAccess.h"
#include "controls/NuvFileDialogBase.h"
#include "platform/Path.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

const ResourceRegistrar s_dataOutputTemplate([] {
    using D = CDataOutput;
    DialogTemplate t;
    t.id = D::IDD;
    t.caption = "导出文件";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 215, 89};
    const DWORD shown = WS_VISIBLE;
    t.items = {
        DialogItem("Edit", D::IDC_FILE, "", shown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, {56, 53, 104, 13}),
        DialogItem("Button", IDOK, "确定", shown | WS_TABSTOP | BS_DEFPUSHBUTTON, {111, 71, 42, 14}),
        DialogItem("Button", IDCANCEL, "取消", shown | WS_TABSTOP | BS_PUSHBUTTON, {166, 71, 42, 14}),
        DialogItem(WC_TABCONTROL, D::IDC_TABS, "", shown | WS_TABSTOP, {4, 7, 210, 13}),
        DialogItem("Static", D::IDC_HINT,
                   "将当前屏幕数据导出到一个格式化文本文件中，可以在其它排版软件或统计软件(如Excel)中进行处理。",
                   shown | SS_LEFT, {7, 30, 201, 17}),
        DialogItem("Static", 0xFFFF, "输入文件名:", shown | SS_LEFT, {7, 55, 46, 9}),
        DialogItem("Button", D::IDC_BROWSE, "浏览...", shown | WS_TABSTOP | BS_PUSHBUTTON, {166, 52, 42, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

// Ties an export bit to its tab. The order of the table is the order of the tabs, and the
// extension carries its dot, which OnBrowse strips again for the file chooser.
struct KindTab {
    int bit;
    const char* title;
    const char* extension;
};
constexpr KindTab kKindTabs[] = {
    {kExportText, "文本文件", ".txt"},
    {kExportSpreadsheet, "Excel文件", ".xls"},
    {kExportPicture, "图形文件", ".bmp"},
};

// The program folder as the system writes paths, so the proposed name reads
// as a path of this machine.
CString NativeProgramFolder() { return CString(path::ToNative(GetAppDirectory().str())); }

// Nothing is put between the parts, so the folder must already end in a separator and the
// extension must start with its dot.
CString DefaultName(const CString& extension) { return NativeProgramFolder() + "VQ" + extension; }

// A path that names its own root: a leading separator or a drive.
bool IsAbsolute(const CString& name) {
    // Needed before name[0] is read. The length test below guards name[1] in the same way for a
    // name of one character.
    if (name.IsEmpty()) return false;
    const char first = name[0];
    return first == '/' || first == '\\' || (name.GetLength() >= 2 && name[1] == ':');
}

}  // namespace

// There are three outcomes: a message, a path, or neither when the name has no dot and no tab
// extension was given. Callers must therefore test both fields.
ExportNameCheck CheckExportName(const CString& typed, const CString& extension) {
    ExportNameCheck check;
    if (typed.IsEmpty()) {
        check.message = "请输入文件名";
        return check;
    }
    // The last dot decides, so "report.2024.xls" is judged by "xls".
    const int dot = typed.ReverseFind('.');
    if (dot < 0) {
        // No extension: the default name of the tab in the program folder.
        if (!extension.IsEmpty()) check.path = DefaultName(extension);
        return check;
    }
    const CString tail = typed.Mid(dot + 1);
    // The ending is compared with all three kinds whichever tab is current, and case is ignored,
    // so "A.TXT" passes.
    if (tail.CompareNoCase("txt") != 0 && tail.CompareNoCase("xls") != 0 && tail.CompareNoCase("bmp") != 0) {
        check.message = "请输入合法文件名";
        return check;
    }
    check.path = IsAbsolute(typed) ? typed : NativeProgramFolder() + typed;
    return check;
}

CDataOutput::CDataOutput(CWnd* parent, int kinds) : AnswerableDialog(IDD, parent), m_nKinds(kinds) {}

BOOL CDataOutput::OnInitDialog() {
    m_tabs.SubclassDlgItem(IDC_TABS, this);
    CNuvBaseDialog::OnInitDialog();
    for (const KindTab& kind : kKindTabs) {
        if (!(m_nKinds & kind.bit)) continue;
        // The number of extensions so far is the next tab's index, which keeps both in step when a
        // kind is skipped. With kinds = 5, text becomes tab 0 and picture tab 1.
        m_tabs.InsertItem(static_cast<int>(m_extensions.size()), kind.title);
        m_extensions.emplace_back(kind.extension);
    }
    m_nCurTab = 0;
    if (!m_extensions.empty()) SetDlgItemText(IDC_FILE, DefaultName(m_extensions.front()));
    return TRUE;
}

BOOL CDataOutput::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_BROWSE) {
        OnBrowse();
        return TRUE;
    }
    return CNuvBaseDialog::OnCommand(wParam, lParam);
}

BOOL CDataOutput::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // The control sends TCN_SELCHANGE after the selection has moved, so OnTabChanged can ask it
    // for the new tab.
    if (header && header->idFrom == IDC_TABS && header->code == TCN_SELCHANGE) {
        OnTabChanged();
        *pResult = 0;
        return TRUE;
    }
    return CNuvBaseDialog::OnNotify(wParam, lParam, pResult);
}

// The default name of the new kind replaces whatever the edit held, including a typed name.
// GetCurSel gives -1 without a selection, which HasTabExtension keeps away from the index.
void CDataOutput::OnTabChanged() {
    m_nCurTab = m_tabs.GetCurSel();
    if (HasTabExtension()) SetDlgItemText(IDC_FILE, DefaultName(m_extensions[static_cast<size_t>(m_nCurTab)]));
}

void CDataOutput::OnBrowse() {
    if (!HasTabExtension()) return;
    const CString& extension = m_extensions[static_cast<size_t>(m_nCurTab)];
    const char* filter = extension == ".txt"   ? "文本文件(*.txt)|*.txt|所有文件(*.*)|*.*||"
                         : extension == ".xls" ? "Excel文件(*.xls)|*.xls|所有文件(*.*)|*.*||"
                                               : "位图文件(*.bmp)|*.bmp|所有文件(*.*)|*.*||";
    CNuvFileDialogBase chooser(FALSE, extension.Mid(1).GetString(), "VQ", OFN_HIDEREADONLY, filter, this);
    if (chooser.DoModal() != IDOK) return;
    // This value is provisional: OnOK reads the edit again, so typing after browsing wins.
    m_strFileName = chooser.GetPathName();
    SetDlgItemText(IDC_FILE, m_strFileName);
}

void CDataOutput::OnOK() {
    GetDlgItemText(IDC_FILE, m_strFileName);
    const ExportNameCheck check =
        CheckExportName(m_strFileName, HasTabExtension() ? m_extensions[static_cast<size_t>(m_nCurTab)] : CString());
    if (check.message) {
        MessageBox(check.message, "提示", MB_OK);
        return;
    }
    // An empty path without a message leaves the dialog open for another try.
    if (check.path.IsEmpty()) return;
    m_strFileName = check.path;
    EndDialog(IDOK);
}

bool PromptWithDataOutput(ExportChoice& choice) {
    CDataOutput dialog(GetMainFrameWnd(), choice.kinds);
    if (dialog.DoModal() != IDOK) return false;
    choice.path = dialog.m_strFileName;
    // A tab of -1 becomes a huge size_t and fails the bounds test, so the type falls back to text.
    // The choice's path and type are written only after 确定.
    const size_t tab = static_cast<size_t>(dialog.m_nCurTab);
    const CString extension = tab < dialog.m_extensions.size() ? dialog.m_extensions[tab] : CString(".txt");
    choice.type = extension == ".bmp" ? 2 : extension == ".xls" ? 1 : 0;
    return true;
}
