/*
 * Edits the external programs stored in the main profile, one key per title. OnInitDialog parses
 * the section's keys into entries; m_entries owns them, and the list rows point to them through
 * their item data. The selected entry is shown in the edits, and a change there runs OnEditChange,
 * which copies the edits back into it. m_showing must be set while code fills the edits, so that
 * their change messages are ignored. SaveEntries, run on OK, writes the entries in row order,
 * which can differ from the order of m_entries.
 */
#include "dialogs/settings/DlgAddExpPro.h"

#include <algorithm>
#include <string>

#include "app/MainProfile.h"
#include "app/ProfileHelpers.h"
#include "platform/IniFile.h"
#include "platform/Profile.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

constexpr const char* kSection = "外部程序";
// This page only writes this section; OnInitDialog reads the entries from kSection.
constexpr const char* kTradeSection = "外部委托设置";
constexpr const char* kUntitled = "[无标题]";
constexpr const char* kNone = "无";
constexpr const char* kFilter =
    "Execute Files (*.exe *.bat *.com *.cmd)|*.exe;*.bat;*.com;*.cmd|VQ Interface DLL Files (*.dll)| *.dll|All Files "
    "(*.*)|*.*||";

constexpr DWORD kShown = WS_VISIBLE;
constexpr DWORD kEdit = kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;

DialogItemTemplate Label(const char* text, RECT r) { return DialogItem("Static", 0xFFFF, text, kShown | SS_LEFT, r); }

ResourceRegistrar s_dlgAddExpProTemplate([] {
    DialogTemplate t;
    t.id = CDlgAddExpPro::IDD;
    t.caption = "外部程序";
    t.style = WS_CHILD | WS_CAPTION | DS_SETFONT;
    t.rect = RECT{0, 0, 280, 180};
    t.items = {
        Label("菜单文本:", {8, 4, 80, 10}),
        DialogItem("ListBox", CDlgAddExpPro::IDC_LIST, "", kShown | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY,
                   {8, 16, 200, 70}),
        DialogItem("Button", CDlgAddExpPro::IDC_ADD, "添加(&A)", kButton, {216, 16, 56, 14}),
        DialogItem("Button", CDlgAddExpPro::IDC_DELETE, "删除(&R)", kButton, {216, 34, 56, 14}),
        DialogItem("Button", CDlgAddExpPro::IDC_UP, "上移(&U)", kButton, {216, 52, 56, 14}),
        DialogItem("Button", CDlgAddExpPro::IDC_DOWN, "下移(&D)", kButton, {216, 70, 56, 14}),
        Label("标题：", {8, 94, 44, 10}),
        DialogItem("Edit", CDlgAddExpPro::IDC_TITLE, "", kEdit, {54, 92, 154, 12}),
        Label("命令行：", {8, 110, 44, 10}),
        DialogItem("Edit", CDlgAddExpPro::IDC_COMMAND, "", kEdit, {54, 108, 154, 12}),
        DialogItem("Button", CDlgAddExpPro::IDC_BROWSE, "浏览(&B)", kButton, {216, 107, 56, 14}),
        Label("起始位置：", {8, 126, 44, 10}),
        DialogItem("Edit", CDlgAddExpPro::IDC_FOLDER, "", kEdit, {54, 124, 154, 12}),
        Label("参数：", {8, 142, 44, 10}),
        DialogItem("Edit", CDlgAddExpPro::IDC_PARAMETERS, "", kEdit, {54, 140, 154, 12}),
        Label("标识：", {8, 158, 44, 10}),
        DialogItem("Edit", CDlgAddExpPro::IDC_IDENTIFIER, "", kEdit, {54, 156, 154, 12}),
        DialogItem("Button", IDOK, "确定", kButton & ~WS_VISIBLE, {0, 0, 10, 10}),
        DialogItem("Button", IDCANCEL, "取消", kButton & ~WS_VISIBLE, {0, 0, 10, 10}),
    };
    RegisterDialogTemplate(std::move(t));
});

constexpr UINT kEditIds[] = {CDlgAddExpPro::IDC_TITLE, CDlgAddExpPro::IDC_COMMAND, CDlgAddExpPro::IDC_FOLDER,
                             CDlgAddExpPro::IDC_PARAMETERS, CDlgAddExpPro::IDC_IDENTIFIER};
constexpr UINT kButtonIds[] = {CDlgAddExpPro::IDC_BROWSE, CDlgAddExpPro::IDC_DELETE, CDlgAddExpPro::IDC_UP,
                               CDlgAddExpPro::IDC_DOWN};

// An empty title, the placeholder and 无 all count as no title, which lets OnBrowse put the file
// name there.
bool IsUntitled(const CString& title) {
    return title.IsEmpty() || title == kUntitled || title.CompareNoCase(kNone) == 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgAddExpPro, CVqPropertyPageBase)
    ON_CONTROL(LBN_SELCHANGE, IDC_LIST, OnSelChange)
    ON_BN_CLICKED(IDC_ADD, OnAdd)
    ON_BN_CLICKED(IDC_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_UP, OnUp)
    ON_BN_CLICKED(IDC_DOWN, OnDown)
    ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
    ON_EN_CHANGE(IDC_TITLE, OnEditChange)
    ON_EN_CHANGE(IDC_COMMAND, OnEditChange)
    ON_EN_CHANGE(IDC_PARAMETERS, OnEditChange)
    ON_EN_CHANGE(IDC_FOLDER, OnEditChange)
END_MESSAGE_MAP()

CDlgAddExpPro::CDlgAddExpPro(CWnd* parent) : CVqPropertyPageBase(IDD, parent) {}
CDlgAddExpPro::~CDlgAddExpPro() = default;

void CDlgAddExpPro::DoDataExchange(CDataExchange* pDX) {
    CVqPropertyPageBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_list);
    DDX_Text(pDX, IDC_TITLE, m_strTitle);
    DDX_Text(pDX, IDC_COMMAND, m_strCommand);
    DDX_Text(pDX, IDC_PARAMETERS, m_strParameters);
    DDX_Text(pDX, IDC_FOLDER, m_strFolder);
    DDX_Text(pDX, IDC_IDENTIFIER, m_strIdentifier);
}

// A missing key reads as an empty value. OnInitDialog takes an empty result as nothing to list and
// skips the key.
CString CDlgAddExpPro::ReadEntry(const char* key, ExternalProgramEntry* entry) {
    const CString value = GetPrivateProfileCString(kSection, key, "", GetMainProfilePath());
    return ParseExternalProgram(value, entry);
}

BOOL CDlgAddExpPro::OnInitDialog() {
    // The base call runs DoDataExchange, which binds m_list and sets the edits' texts. The flag
    // keeps the change messages this causes away from OnEditChange until the list is filled.
    m_showing = true;
    CVqPropertyPageBase::OnInitDialog();
    std::vector<CString> keys;
    GetIniKeyNames(kSection, keys, GetMainProfilePath());
    for (const CString& key : keys) {
        auto entry = std::make_unique<ExternalProgramEntry>(ExternalProgramEntry::MakeNew());
        if (ReadEntry(key, entry.get()).IsEmpty()) continue;
        const int at = m_list.AddString(entry->title);
        // The row keeps the entry's raw address. Moving the unique_ptr into the vector does not
        // move the entry itself, so the address stays valid until OnDelete erases it or the page
        // goes.
        m_list.SetItemData(at, reinterpret_cast<DWORD_PTR>(entry.get()));
        m_entries.push_back(std::move(entry));
    }
    m_showing = false;
    SelectionStep();
    return TRUE;
}

// Gives null for an index outside the list, so GetCurSel's -1 for no selection can be passed in as
// it is.
ExternalProgramEntry* CDlgAddExpPro::EntryAt(int index) const {
    if (index < 0 || index >= m_list.GetCount()) return nullptr;
    return reinterpret_cast<ExternalProgramEntry*>(m_list.GetItemData(index));
}

void CDlgAddExpPro::ShowEntry(const ExternalProgramEntry& entry) {
    m_strTitle = entry.title;
    m_strCommand = entry.commandLine;
    m_strParameters = entry.parameters;
    m_strFolder = entry.startFolder;
    m_strIdentifier = entry.identifier;
    // UpdateData(FALSE) sets the edits one after another, and setting a text sends a change
    // message. Without the flag OnEditChange would read half-filled edits back into the members
    // and the selected entry.
    m_showing = true;
    UpdateData(FALSE);
    m_showing = false;
}

// Copies from the members, not the controls, so UpdateData(TRUE) has to run first.
void CDlgAddExpPro::TakeEdits(ExternalProgramEntry& entry) const {
    entry.title = m_strTitle;
    entry.commandLine = m_strCommand;
    entry.identifier = m_strIdentifier;
    entry.parameters = m_strParameters;
    entry.startFolder = m_strFolder;
}

// Shows the selected entry and moves the focus to the list. SetCurSel sends no selection message,
// so OnAdd, OnDelete and Move call this themselves after it. With no selection it just enables the
// controls.
void CDlgAddExpPro::SelectionStep() {
    if (const ExternalProgramEntry* entry = EntryAt(m_list.GetCurSel())) {
        ShowEntry(*entry);
        m_list.SetFocus();
    }
    for (UINT id : kEditIds)
        if (CWnd* edit = GetDlgItem(id)) edit->EnableWindow(TRUE);
    for (UINT id : kButtonIds)
        if (CWnd* button = GetDlgItem(id)) button->EnableWindow(TRUE);
}

void CDlgAddExpPro::OnSelChange() { SelectionStep(); }

void CDlgAddExpPro::OnAdd() {
    if (!UpdateData(TRUE)) return;
    if (m_list.GetCount() >= kMaxEntries) {
        const CString text =
            CString::Formatted("最多只可以定义%d条！\t\n（建议您删除目前不常使用的快捷设置）", kMaxEntries);
        MessageBox(text, "提示", MB_OK | MB_ICONINFORMATION);
        return;
    }
    auto entry = std::make_unique<ExternalProgramEntry>(ExternalProgramEntry::MakeNew());
    const int at = m_list.AddString(entry->title);
    m_list.SetItemData(at, reinterpret_cast<DWORD_PTR>(entry.get()));
    ShowEntry(*entry);
    m_entries.push_back(std::move(entry));
    m_list.SetCurSel(at);
    SelectionStep();
    // This must follow SelectionStep, which puts the focus on the list. With the whole title
    // selected, typing replaces it.
    if (auto* title = static_cast<CEdit*>(GetDlgItem(IDC_TITLE))) {
        title->SetFocus();
        title->SetSel(0, -1);
    }
}

void CDlgAddExpPro::OnDelete() {
    UpdateData(TRUE);
    const int selected = m_list.GetCurSel();
    const ExternalProgramEntry* entry = EntryAt(selected);
    if (!entry) return;
    // The question is asked only for an entry that IsValid accepts; others are deleted at once.
    if (entry->IsValid()) {
        const CString question = "您确定要删除条目“" + entry->title + "”吗？";
        if (MessageBox(question, "提示", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    }
    // The row goes first, so that no row is left pointing to a freed entry. After erase_if the
    // entry pointer dangles and must not be used again.
    m_list.DeleteString(static_cast<UINT>(selected));
    std::erase_if(m_entries, [entry](const auto& held) { return held.get() == entry; });
    const int count = m_list.GetCount();
    if (count > 0) m_list.SetCurSel(selected < count ? selected : count - 1);
    SelectionStep();
}

// Moves the selected row by -1 or 1; past either end nothing happens. The target index counts in
// the list after the deletion: for A, B, C, moving B down leaves A, C and inserts at 2, giving A,
// C, B. The item data is saved first, as it goes with the deleted row.
void CDlgAddExpPro::Move(int by) {
    const int selected = m_list.GetCurSel();
    const int other = selected + by;
    if (selected < 0 || other < 0 || other >= m_list.GetCount()) return;
    CString text;
    m_list.GetText(selected, text);
    const DWORD_PTR data = m_list.GetItemData(selected);
    m_list.DeleteString(static_cast<UINT>(selected));
    const int at = m_list.InsertString(other, text);
    m_list.SetItemData(at, data);
    m_list.SetCurSel(at);
    SelectionStep();
}

void CDlgAddExpPro::OnUp() { Move(-1); }
void CDlgAddExpPro::OnDown() { Move(1); }

void CDlgAddExpPro::OnEditChange() {
    if (m_showing) return;
    UpdateData(TRUE);
    const int selected = m_list.GetCurSel();
    ExternalProgramEntry* entry = EntryAt(selected);
    if (!entry) return;
    TakeEdits(*entry);
    CString line;
    m_list.GetText(selected, line);
    // The row is replaced at the same index to change its text; while the title is empty it keeps
    // the old one. SelectionStep is not called here, since it would take the focus from the edit
    // being typed in.
    if (!entry->title.IsEmpty() && entry->title != line) {
        m_list.DeleteString(static_cast<UINT>(selected));
        const int at = m_list.InsertString(selected, entry->title);
        m_list.SetItemData(at, reinterpret_cast<DWORD_PTR>(entry));
        m_list.SetCurSel(at);
    }
    // Worked out again on each change, so the flags follow the entry when it turns into a DLL or
    // back. Bits outside kProgramFlags are left alone.
    if (entry->IsDll()) entry->flags &= ~ExternalProgramEntry::kProgramFlags;
    else entry->flags |= ExternalProgramEntry::kProgramFlags;
}

void CDlgAddExpPro::OnBrowse() {
    // Takes in what was typed so far, because UpdateData(FALSE) below writes all the edits again
    // from the members.
    UpdateData(TRUE);
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter, this);
    if (dialog.DoModal() != IDOK) return;
    CString path = dialog.GetPathName();
    path.Replace('/', '\\');
    m_strCommand = path;
    const int slash = path.ReverseFind('\\');
    bool focusTitle = false;
    if (slash >= 0) {
        // For C:\Tools\calc.exe the title becomes calc.exe and the folder C:\Tools, each only
        // where none was given yet.
        if (IsUntitled(m_strTitle)) {
            m_strTitle = path.Mid(slash + 1);
            focusTitle = true;
        }
        if (m_strFolder.IsEmpty() || m_strFolder.CompareNoCase(kNone) == 0) m_strFolder = path.Left(slash);
    }
    m_showing = true;
    UpdateData(FALSE);
    m_showing = false;
    // The change messages were held back above, so one call brings the entry up to date. With no
    // entry selected the picked values just stand in the edits.
    if (EntryAt(m_list.GetCurSel())) OnEditChange();
    if (focusTitle)
        if (auto* title = static_cast<CEdit*>(GetDlgItem(IDC_TITLE))) {
            title->SetFocus();
            title->SetSel(0, -1);
        }
}

BOOL CDlgAddExpPro::SaveEntries() {
    // One line per title: a later entry of the same title replaces the
    // earlier one's value in its place.
    std::vector<std::pair<CString, std::pair<std::string, std::string>>> lines;
    // Rows are walked from the top, so the lines come out in the order shown. Entries that are not
    // valid even after Normalize are left out of the file.
    for (int i = 0; i < m_list.GetCount(); ++i) {
        ExternalProgramEntry* entry = EntryAt(i);
        if (!entry) continue;
        entry->Normalize();
        if (!entry->IsValid()) continue;
        const CString program = CString::Formatted(
            "%s;%s;%s;%s;%s;%d", entry->title.GetString(), entry->commandLine.GetString(),
            entry->parameters.GetString(), entry->identifier.GetString(), entry->startFolder.GetString(),
            static_cast<int>(entry->flags));
        // Carries the same fields as the program line, with the extra word xiadan after the title.
        const CString trade = CString::Formatted(
            "%s;xiadan;%s;%s;%s;%s;%d", entry->title.GetString(), entry->commandLine.GetString(),
            entry->parameters.GetString(), entry->identifier.GetString(), entry->startFolder.GetString(),
            static_cast<int>(entry->flags));
        auto same = std::find_if(lines.begin(), lines.end(),
                                 [&](const auto& line) { return line.first.CompareNoCase(entry->title) == 0; });
        // Titles are compared without case, and the first spelling stays as the key: "Calc"
        // followed by "CALC" gives one line, starting Calc=CALC;, in the place of the first.
        if (same != lines.end()) same->second = {program.str(), trade.str()};
        else lines.push_back({entry->title, {program.str(), trade.str()}});
    }
    std::vector<std::string> programLines, tradeLines;
    for (const auto& [title, values] : lines) {
        programLines.push_back(title.str() + "=" + values.first);
        tradeLines.push_back(title.str() + "=" + values.second);
    }
    return ini::Update(GetMainProfilePath().str(), [&](ini::IniDocument& doc) {
        // Each section keeps its place in the file; with nothing to save it goes.
        if (programLines.empty()) {
            doc.DeleteSection(kSection);
            doc.DeleteSection(kTradeSection);
            return true;
        }
        // The trade section is replaced only if the first replacement succeeded, and its result
        // becomes that of the whole callback.
        return doc.ReplaceSection(kSection, programLines) && doc.ReplaceSection(kTradeSection, tradeLines);
    });
}

void CDlgAddExpPro::OnOK() {
    UpdateData(TRUE);
    // The identifier edit has no change handler in the message map, so this is where its text
    // reaches the selected entry before saving.
    if (ExternalProgramEntry* entry = EntryAt(m_list.GetCurSel())) TakeEdits(*entry);
    // A failed save is reported to the user, and the base OnOK still runs.
    if (!SaveEntries()) MessageBox("外部程序设置保存失败。", "提示", MB_OK | MB_ICONWARNING);
    CVqPropertyPageBase::OnOK();
}
