#include "grid/table/PimTabManageSet.h"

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
        DialogItem("Button", IDOK, "确定", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, {146, 158, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, {203, 158, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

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

BOOL CPimTabManageSet::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    SetDlgItemText(IDC_PROMPT, m_entriesGiven ? "每行一个TAB页：名称=类型;分类;市场;抬头" : "TAB页分类：");
    CString text;
    for (const CString& entry : m_entries) {
        text += entry;
        text += "\r\n";
        if (!m_entriesGiven) break;
    }
    SetDlgItemText(IDC_ENTRIES, text);
    return TRUE;
}

void CPimTabManageSet::OnOK() {
    CString text;
    GetDlgItemText(IDC_ENTRIES, text);
    std::vector<CString> lines = SplitEditLines(text);
    if (!m_entriesGiven && lines.size() > 1) lines.resize(1);
    m_entries = std::move(lines);
    CNuvBaseDialog::OnOK();
}
