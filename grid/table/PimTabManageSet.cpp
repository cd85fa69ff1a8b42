/*
 * Registers the dialog's template and runs the dialog in one of two modes. The caller fills
 * m_entries and m_entriesGiven first; OnInitDialog turns them into edit text, and OnOK parses the
 * text back into m_entries, where the caller reads the result. With definitions given, one tall
 * edit holds them; otherwise that edit shrinks to the set's name and a second edit shows the set's
 * tabs. m_shownSetTabs keeps the text first shown, so that OnOK can tell whether the user changed
 * it.
 */
#include "grid/table/PimTabManageSet.h"

#include "grid/table/TableBaseWnd.h"
#include "grid/table/TableTabStrip.h"
#include "platform/ui/MessageBox.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Resources.h"

namespace {

const ResourceRegistrar s_template([] {
    DialogTemplate t;
    t.id = CPimTabManageSet::IDD;
    t.caption = "定义常用TAB页";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 260, 180};
    t.items = {
        DialogItem("Static", CPimTabManageSet::IDC_PROMPT, "", WS_VISIBLE | SS_LEFT, {7, 7, 246, 10}),
        DialogItem("Edit", CPimTabManageSet::IDC_ENTRIES, "",
                   WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                   {7, 20, 246, 132}),
        // A named set: its name above (in the entries edit, cut to one line
        // by the set-up) and its tabs here.
        DialogItem("Static", CPimTabManageSet::IDC_SET_TABS_PROMPT, "", SS_LEFT, {7, 38, 246, 10}),
        DialogItem("Edit", CPimTabManageSet::IDC_SET_TABS, "",
                   WS_BORDER | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                   {7, 50, 246, 102}),
        DialogItem("Button", IDOK, "确定", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, {146, 158, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, {203, 158, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

// The loop runs one step past the last character, so the end of the text closes the last line as
// well. "a\r\n b" gives "a" and "b": the \n after the \r closes an empty piece, which is dropped.
std::vector<CString> SplitEditLines(const CString& text) {
    std::vector<CString> lines;
    int start = 0;
    for (int i = 0; i <= text.GetLength(); ++i) {
        if (i < text.GetLength() && text[i] != '\r' && text[i] != '\n') continue;
        CString line = text.Mid(start, i - start);
        line.Trim();
        if (!line.IsEmpty()) lines.push_back(line);
        start = i + 1;
    }
    return lines;
}

CPimTabManageSet::CPimTabManageSet(CWnd* parent) : CNuvBaseDialog(IDD, parent) {}

namespace {

CString JoinLines(const std::vector<CString>& lines) {
    CString text;
    for (const CString& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

}  // namespace

BOOL CPimTabManageSet::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    SetDlgItemText(IDC_PROMPT, m_entriesGiven ? "每行一个TAB页：名称=类型;分类;市场;抬头" : "TAB页分类：");
    if (m_entriesGiven) {
        SetDlgItemText(IDC_ENTRIES, JoinLines(m_entries));
        return TRUE;
    }
    const CString name = m_entries.empty() ? CString() : m_entries.front();
    SetDlgItemText(IDC_ENTRIES, name + "\r\n");
    if (CWnd* edit = GetDlgItem(IDC_ENTRIES)) {
        CRect rect;
        edit->GetWindowRect(&rect);
        ScreenToClient(&rect);
        CRect prompt;
        if (CWnd* below = GetDlgItem(IDC_SET_TABS_PROMPT)) {
            below->GetWindowRect(&prompt);
            ScreenToClient(&prompt);
            // The space is taken from the prompt's place in pixels, because the template's dialog
            // units scale with the font.
            rect.bottom = prompt.top - 2;
        }
        edit->MoveWindow(&rect);
    }
    m_shownSetTabs = JoinLines(ReadReportTabSet(MarketNameToCaption(name)));
    SetDlgItemText(IDC_SET_TABS_PROMPT, "本分类的TAB页：名称=类型;分类;市场;抬头");
    SetDlgItemText(IDC_SET_TABS, m_shownSetTabs);
    for (UINT id : {IDC_SET_TABS_PROMPT, IDC_SET_TABS})
        if (CWnd* item = GetDlgItem(id)) item->ShowWindow(SW_SHOW);
    return TRUE;
}

void CPimTabManageSet::OnOK() {
    CString text;
    GetDlgItemText(IDC_ENTRIES, text);
    std::vector<CString> lines = SplitEditLines(text);
    if (!m_entriesGiven) {
        if (lines.size() > 1) lines.resize(1);
        // Only a list the user changed is written: an untouched shipped set
        // keeps following the shipped file.
        CString tabs;
        GetDlgItemText(IDC_SET_TABS, tabs);
        const std::vector<CString> definitions = SplitEditLines(tabs);
        // Both sides pass through SplitEditLines, so extra blanks or empty lines do not count as a
        // change. An empty name writes nothing. The definitions go under the name now in the edit,
        // and a failed write keeps the dialog open with m_entries untouched.
        if (!lines.empty() && definitions != SplitEditLines(m_shownSetTabs) &&
            !WriteUserReportTabSet(MarketNameToCaption(lines.front()), definitions)) {
            AfxMessageBox("保存失败");
            return;
        }
    }
    m_entries = std::move(lines);
    CNuvBaseDialog::OnOK();
}
