// The publishing window: its template, the form, the attachments and the
// submission. The published items and the server's answers are in
// InfoSendAnswers.cpp.
#include "info/InfoSend.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "app/DirectoryTable.h"
#include "app/InfoServiceTable.h"
#include "app/PacketRecords.h"
#include "app/ProfileHelpers.h"
#include "app/ui/InfoSendEntry.h"
#include "app/ui/ProgramGlobals.h"
#include "comm/CommConnection.h"
#include "comm/CommManager.h"
#include "comm/RequestSending.h"
#include "platform/File.h"
#include "platform/SysColors.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dc.h"
#include "platform/ui/HeaderCtrl.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

// Builds the publishing form and runs it from creation to submission. OpenInfoSendDialog
// constructs the window; the constructor calls Create, and OnInitDialog binds the controls, fills
// the boxes and puts the HTML editor in place. User actions arrive in WindowProc, which passes
// them through OnCommand to the handlers, and SubmitItem gathers boxes, editor text and
// attachments into one packet. m_attachments, the rows of m_attachmentList and m_usedBytes
// describe the same files and have to change together. Once its window exists the object belongs
// to that window and is deleted in PostNcDestroy, so callers must not delete it.
IMPLEMENT_DYNAMIC(CInfoSend, CNuvBaseDialog)

namespace {

using D = CInfoSend;

constexpr UINT kToggleToolBarCommand = 33318;
// CreateEditor reserves this strip directly above the editor's rectangle. A taller m_toolBarRect
// is also how WindowProc recognises a wrapped bar.
constexpr int kToolBarHeight = 28;
// Each further row of a wrapped tool bar: one button high.
constexpr int kToolBarRowHeight = 22;
constexpr const char* kNoRights = "你没有权限维护信息！！\r\n请与管理员联系！！";

// Pointers without ownership: a window enters after Create has succeeded and its destructor takes
// it out, so an entry stays valid until then.
std::vector<CInfoSend*> g_open;

const ResourceRegistrar s_infoSendTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
    constexpr DWORD kCheck = kShown | WS_TABSTOP | BS_AUTOCHECKBOX;
    constexpr DWORD kDropDown = kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN;
    constexpr DWORD kDropList = kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
    constexpr DWORD kList = kShown | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS;
    // Text is set 2 units lower than the y passed in, which lines it up with the box in the same
    // row: a label at 6 starts at 8. Labels share the id 0xFFFF unless code has to find them
    // again, as OnInitDialog does with the star label.
    auto label = [](const char* text, int x, int y, int w, UINT id = 0xFFFF, DWORD shown = WS_VISIBLE) {
        return DialogItem("Static", id, text, shown | SS_LEFT, {x, y + 2, w, 10});
    };
    DialogTemplate t;
    t.id = D::IDD;
    t.caption = "资讯录入";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT;
    t.rect = RECT{0, 0, 440, 352};
    t.items = {
        // Kept hidden, as the form has them.
        label("发布者：", 6, 4, 30, 0xFFFF, 0),
        DialogItem("Edit", D::IDC_PUBLISHER, "", WS_BORDER, {36, 4, 60, 12}),
        label("营业部：", 100, 4, 30, 0xFFFF, 0),
        DialogItem("ComboBox", D::IDC_DEPARTMENT, "", WS_VSCROLL | CBS_DROPDOWNLIST, {130, 4, 80, 120}),
        DialogItem("Static", D::IDC_SPACE, "内容:1024.000K    附件:1024.000K    剩余:1024.000K", SS_LEFT, {220, 4, 200, 10}),
        DialogItem("Button", D::IDC_IMPORT, "导入文件", BS_PUSHBUTTON, {300, 20, 44, 14}),
        DialogItem("Button", D::IDC_EXPORT, "导出文件", BS_PUSHBUTTON, {348, 20, 44, 14}),
        // The item.
        label("标题：", 6, 6, 24),
        DialogItem("ComboBox", D::IDC_TITLE, "", kDropDown, {32, 6, 220, 120}),
        label("栏目：", 258, 6, 24),
        DialogItem("ComboBox", D::IDC_COLUMN, "", kDropList, {284, 6, 70, 120}),
        label("星级：", 360, 6, 24, D::IDC_STAR_LABEL),
        DialogItem("ComboBox", D::IDC_STAR, "", kDropList, {386, 6, 48, 120}),
        DialogItem("ComboBox", D::IDC_ROLE, "", kDropList, {6, 22, 40, 80}),
        DialogItem("Edit", D::IDC_NAME, "", kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, {50, 22, 100, 12}),
        DialogItem("Button", D::IDC_CLEAR, "清空内容", kButton, {390, 21, 44, 14}),
        DialogItem("Static", D::IDC_EDITOR, "", kShown | SS_LEFT, {6, 56, 428, 142}),
        // Attachments and the submission.
        DialogItem(WC_LISTVIEW, D::IDC_ATTACHMENTS, "", kList, {6, 202, 300, 44}),
        DialogItem("Button", D::IDC_ADD_ATTACHMENT, "添加附件", kButton, {312, 202, 56, 14}),
        DialogItem("Button", D::IDC_DELETE_ATTACHMENT, "删除", kButton, {312, 218, 56, 14}),
        DialogItem("Button", D::IDC_CLEAR_ATTACHMENTS, "批量删除", kButton, {312, 234, 56, 14}),
        DialogItem("Button", IDOK, "递交审核", kButton | BS_DEFPUSHBUTTON, {374, 202, 60, 14}),
        DialogItem("Button", D::IDC_REVIEW, "审核界面", kButton, {374, 218, 60, 14}),
        label("退回原因：", 6, 250, 40),
        DialogItem("Edit", D::IDC_REASON, "", kShown | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY, {48, 250, 258, 12}),
        DialogItem("Edit", D::IDC_SECOND_TEXT, "", WS_BORDER, {312, 250, 122, 12}),
        // The published items.
        DialogItem(WC_LISTVIEW, D::IDC_ITEMS, "", kList | LVS_SINGLESEL, {6, 266, 428, 64}),
        DialogItem("Static", D::IDC_RETURNED, "显示退回资讯", kShown | SS_LEFT, {6, 336, 92, 10}),
        DialogItem("Button", D::IDC_ALL_COLUMNS, "全部栏目", kCheck, {100, 335, 44, 12}),
        DialogItem("Button", D::IDC_UNREVIEWED, "显示未审核", kCheck, {146, 335, 52, 12}),
        DialogItem("Button", D::IDC_AUTO_REFRESH, "自动刷新", kCheck, {200, 335, 44, 12}),
        DialogItem("Button", D::IDC_AUTO_LOAD, "自动加载资讯", kCheck, {246, 335, 58, 12}),
        DialogItem("Button", D::IDC_REFRESH, "刷新", kButton, {306, 334, 40, 14}),
        DialogItem("Button", D::IDC_VOID, "作废资讯", kButton, {350, 334, 44, 14}),
        DialogItem("Button", IDCANCEL, "退出", kButton, {398, 334, 36, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

// Gives each window its own number, 0x53440001 for the first and 0x53440002 for the next.
// WindowProc compares timer ids with it. The counter has no lock, so windows have to be created on
// one thread.
uint32_t NextSendKey() {
    static uint32_t next = 0x53440000u;
    return ++next;
}

CWnd* OpenFromFrames(CWnd* parent) { return OpenInfoSendDialog(parent); }

// The title without its surrounding quotes and blanks.
CString StripQuotes(const CString& quoted) {
    // Takes at most one quote from each end and trims last, so the quotes must be the outermost
    // characters to be found. A lone quote is removed by the first test; the second then meets an
    // empty string and must check for that before indexing.
    CString text = quoted;
    if (!text.IsEmpty() && text[text.GetLength() - 1] == '"') text = text.Left(text.GetLength() - 1);
    if (!text.IsEmpty() && text[0] == '"') text = text.Mid(1);
    return text.Trim();
}

// Empty parts are kept and the result has at least one element: a value that starts and ends with
// the separator yields an empty first and last part, which LoadTitleHistory skips. The separator
// must not be empty, because start moves on by its length.
std::vector<CString> SplitAt(const CString& text, const char* separator) {
    std::vector<CString> parts;
    const int step = static_cast<int>(std::strlen(separator));
    int start = 0;
    for (int at = text.Find(separator); at >= 0; at = text.Find(separator, start)) {
        parts.push_back(text.Mid(start, at - start));
        start = at + step;
    }
    parts.push_back(text.Mid(start));
    return parts;
}

CString ProfilePath() { return GetDirectory(DIR_SETTING) + "CorvelStar.ini"; }

// The name the quote connection is configured under.
CString QuoteServerName() {
    // Without a manager or a quote connection the name is empty, and the caption then shows empty
    // brackets.
    if (CCommManager* manager = GetCommManager())
        if (CCommConnection* connection = manager->GetConnection(kServerClassQuotes))
            return connection->Settings().m_szName;
    return {};
}

}  // namespace

// This is the live list, not a copy: deleting a window changes it, so a loop that closes windows
// should run over a copy.
const std::vector<CInfoSend*>& CInfoSend::OpenWindows() { return g_open; }

CInfoSend* OpenInfoSendDialog(CWnd* parent) {
    // The constructor makes the same test silently; it is made here first so that the user gets
    // the message.
    if ((GetInfoServiceTable().GetSession().publishRights & kServiceRightBits) == 0) {
        AfxMessageBox(kNoRights, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    auto* dialog = new CInfoSend(parent);
    // With no window there is no PostNcDestroy to free the object, so it is deleted here. Past
    // this point the window frees it.
    if (!dialog->GetSafeHwnd()) {
        delete dialog;
        return nullptr;
    }
    dialog->ShowDialogWindow(SW_SHOW);
    return dialog;
}

void InstallInfoSendOpener() { SetInfoSendOpener(&OpenFromFrames); }

// The key and both trailers are set before Create, since OnInitDialog already runs inside that
// call.
CInfoSend::CInfoSend(CWnd* parent) : CNuvBaseDialog(IDD, parent), m_key(NextSendKey()) {
    ResetTrailer(m_author);
    ResetTrailer(m_editorTrailer);
    // Returning early leaves an object without a window, which OpenInfoSendDialog detects through
    // GetSafeHwnd.
    if ((GetInfoServiceTable().GetSession().publishRights & kServiceRightBits) == 0) return;
    if (!Create(IDD, parent)) return;
    RegisterOpenDialog(m_hWnd);
    g_open.push_back(this);
}

CInfoSend::~CInfoSend() {
    g_open.erase(std::remove(g_open.begin(), g_open.end(), this), g_open.end());
}

BOOL CInfoSend::OnInitDialog() {
    const CInfoServiceTable::Session& session = GetInfoServiceTable().GetSession();
    if ((session.publishRights & kServiceRightBits) == 0) return TRUE;
    CNuvBaseDialog::OnInitDialog();
    CString caption;
    GetWindowText(caption);
    caption += "    账号:[" + QuoteServerName() + "]名称[" + CString(session.userName.c_str()) + "]";
    SetWindowText(caption);

    // The boxes are bound to their members before anything fills them, because the fill methods
    // below work through those members.
    m_titleBox.SubclassDlgItem(IDC_TITLE, this);
    m_columnBox.SubclassDlgItem(IDC_COLUMN, this);
    m_starBox.SubclassDlgItem(IDC_STAR, this);
    m_roleBox.SubclassDlgItem(IDC_ROLE, this);
    m_departmentBox.SubclassDlgItem(IDC_DEPARTMENT, this);
    m_reason.SubclassDlgItem(IDC_REASON, this);
    m_secondText.SubclassDlgItem(IDC_SECOND_TEXT, this);
    m_returnedNotice.SubclassDlgItem(IDC_RETURNED, this);
    LoadTitleHistory();
    m_roleBox.ResetContent();
    m_roleBox.AddString("作者");
    m_roleBox.AddString("编辑");

    // The session's values are copied into the window. This has to precede FillStarBox, which
    // reads m_serviceRights to choose the preselected level, and OnSubmit later tests the same
    // copy.
    m_userNumber = session.userNumber;
    m_department = session.userGradeId;
    m_serviceRights = session.publishRights;
    m_departmentBox.EnableWindow(FALSE);
    FillStarBox();
    // The box is only hidden, not emptied, so SubmitItem still takes the star mask from its
    // preselected row.
    if (session.starSwitch == 0) {
        if (CWnd* star = GetDlgItem(IDC_STAR_LABEL)) star->ShowWindow(SW_HIDE);
        m_starBox.ShowWindow(SW_HIDE);
    }
    SetUpLists();
    CreateEditor();
    CheckDlgButton(IDC_AUTO_REFRESH, 1);
    CenterWindow(GetParent());
    UpdateReturnedNotice();
    OnAutoRefresh();
    return TRUE;
}

void CInfoSend::FillStarBox() {
    static const char* const kTexts[] = {"★        ", "★★      ", "★★★    ", "★★★★  ", "★★★★★"};
    m_stars.clear();
    m_starBox.ResetContent();
    for (int i = 0; i < 5; ++i) {
        // One bit per level: one star is 0x800000, two are 0x1000000, and five are 0x8000000. The
        // mask travels as the row's item data, and SubmitItem sends that value rather than the row
        // number.
        const uint32_t mask = 0x800000u << i;
        m_stars[mask] = {i, kTexts[i]};
        const int row = m_starBox.AddString(kTexts[i]);
        m_starBox.SetItemData(row, mask);
    }
    // The row is looked up by its mask instead of being computed, so the choice does not depend on
    // the order of the rows. When no row carries the mask, the first one is selected.
    const uint32_t highest = HighestStarMask(m_serviceRights);
    int select = 0;
    for (int i = 0; i < m_starBox.GetCount(); ++i)
        if (m_starBox.GetItemData(i) == highest) select = i;
    m_starBox.SetCurSel(select);
}

void CInfoSend::SetUpLists() {
    CClientDC dc(this);
    CFont* old = GetFont() ? dc.SelectObject(GetFont()) : nullptr;
    // Column widths are multiples of the width of "A" in the dialog's font, so they follow the
    // font: at 7 pixels the 50-character title column is 350 wide. The minimum of 1 keeps the
    // columns from vanishing if measuring yields 0.
    const int w = std::max(1, static_cast<int>(dc.GetTextExtent("A").cx));
    // The earlier font goes back in before the device context is released, as GDI expects.
    if (old) dc.SelectObject(old);
    auto prepare = [this](CNuvListCtrlBase& list, UINT id, int style) {
        list.SubclassDlgItem(id, this);
        list.SetImageStyle(style);
        list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
        if (CWnd* header = list.GetHeaderCtrl()) {
            header->SetFont(GetFont());
            header->ShowWindow(SW_HIDE);
        }
    };
    // Binding comes before measuring: the client width used for the column can only be read once
    // the member has its window.
    prepare(m_attachmentList, IDC_ATTACHMENTS, 22);
    CRect client;
    m_attachmentList.GetClientRect(&client);
    m_attachmentList.InsertColumn(0, "附件列表", LVCFMT_LEFT, client.Width() - 30);
    prepare(m_titleList, IDC_ITEMS, 21);
    m_titleList.InsertColumn(0, "标题列表", LVCFMT_LEFT, 50 * w);
    m_titleList.InsertColumn(1, "审核状态", LVCFMT_LEFT, 12 * w);
    m_titleList.InsertColumn(2, "退回状态", LVCFMT_LEFT, 12 * w);
    m_titleList.InsertColumn(3, "有效状态", LVCFMT_LEFT, 12 * w);
    m_titleList.InsertColumn(4, "营业部", LVCFMT_LEFT, 14 * w);
}

// The static IDC_EDITOR only marks the place. Its rectangle is turned into client coordinates, the
// system in which the tool bar and the editor are positioned afterwards.
void CInfoSend::CreateEditor() {
    CWnd* placeholder = GetDlgItem(IDC_EDITOR);
    placeholder->GetWindowRect(&m_editorRect);
    ScreenToClient(&m_editorRect);
    m_editor = MakePublishEditor();
    if (!m_editor || !m_editor->Create(this, placeholder)) {
        // A null m_editor is the lasting sign of this failure; the toggle, submit, command and
        // notice paths test for it.
        m_editor.reset();
        ShowMessage("Error creating CHtmlEditor", MB_OK | MB_ICONERROR);
        // Without an editor nothing can be submitted, emptied or saved.
        for (UINT id : {static_cast<UINT>(IDOK), static_cast<UINT>(IDC_CLEAR), static_cast<UINT>(IDC_EXPORT)})
            if (CWnd* button = GetDlgItem(static_cast<int>(id))) button->EnableWindow(FALSE);
        return;
    }
    if (CWnd* bar = m_editor->ToolBar()) {
        // The bar's own width, but never past the window's edge: a narrower
        // bar wraps its buttons into further rows, which the text gives up.
        CRect client;
        GetClientRect(&client);
        const int width = std::min(m_editor->ToolBarWidth() + 12, static_cast<int>(client.Width()));
        m_toolBarRect = CRect(0, m_editorRect.top - kToolBarHeight, width, m_editorRect.top);
        // The bar gets its final width before ToolBarRows is asked, since the number of rows
        // depends on how the buttons wrap at that width.
        bar->MoveWindow(&m_toolBarRect);
        // With three rows this is (3 - 1) * 22 = 44: the bar grows from 28 to 72 and the text's
        // top moves down by 44, though never below its own bottom edge.
        const int further = (std::max(1, m_editor->ToolBarRows()) - 1) * kToolBarRowHeight;
        if (further > 0) {
            m_toolBarRect.bottom += further;
            m_editorRect.top = std::min(m_editorRect.top + further, m_editorRect.bottom);
            bar->MoveWindow(&m_toolBarRect);
            m_editor->MoveEditor(m_editorRect);
        }
        bar->SetFont(GetFont());
    }
}

// The dialog is modeless, so it is destroyed directly instead of ending a modal loop.
// PostNcDestroy follows and frees the object.
void CInfoSend::OnCancel() { DestroyWindow(); }

void CInfoSend::PostNcDestroy() {
    // The window goes alone: the program runs on.
    delete this;
}

CString CInfoSend::ReturnedNoticeText() const {
    CString text;
    if (m_returnedNotice.GetSafeHwnd()) m_returnedNotice.GetWindowText(text);
    return text;
}

void CInfoSend::ShowMessage(const char* text, UINT type) { ::MessageBox(m_hWnd, text, "资讯录入", type); }

// ---- Title history ----

void CInfoSend::LoadTitleHistory() {
    const CString path = ProfilePath();
    CString value;
    ReadIniString("SendInfoSaveTitle", "SaveTitle", value, path.GetString());
    m_titleHistory.clear();
    m_titleBox.ResetContent();
    // On first use the empty key is written so that it exists in the file, and the history stays
    // empty.
    if (value.IsEmpty()) {
        WriteIniString("SendInfoSaveTitle", "SaveTitle", "", path.GetString());
        return;
    }
    for (const CString& element : SplitAt(value, kTitleSeparator)) {
        // The limit counts the titles kept, not the parts read, so the empty parts at both ends do
        // not use up places.
        if (static_cast<int>(m_titleHistory.size()) >= kMaxTitles) break;
        const CString text = StripQuotes(element);
        if (element.IsEmpty() || text.IsEmpty()) continue;
        // The list keeps the quoted form while the box shows the bare one. OnTitleKillFocus
        // compares quoted strings, so storing the bare text would let duplicates in.
        m_titleHistory.push_back(element);
        m_titleBox.AddString(text.GetString());
    }
}

void CInfoSend::OnTitleKillFocus() {
    CString text;
    m_titleBox.GetWindowText(text);
    text.Trim();
    if (text.IsEmpty()) return;
    // Cutting comes before the comparison, so two long titles with the same first 63 characters
    // count as one entry.
    if (text.GetLength() > 63) text = text.Left(63);
    const CString quoted = "\"" + text + "\"";
    // An equal title is removed before the new one goes to the front, which moves a reused title
    // up instead of doubling it. With 20 others held, the list reaches 21 and the resize drops the
    // oldest.
    m_titleHistory.erase(std::remove(m_titleHistory.begin(), m_titleHistory.end(), quoted), m_titleHistory.end());
    m_titleHistory.insert(m_titleHistory.begin(), quoted);
    if (static_cast<int>(m_titleHistory.size()) > kMaxTitles) m_titleHistory.resize(kMaxTitles);
    FillTitleBox(text);
    SaveTitleHistory();
}

void CInfoSend::FillTitleBox(const CString& text) {
    m_titleBox.ResetContent();
    for (const CString& element : m_titleHistory) m_titleBox.AddString(StripQuotes(element).GetString());
    // Set last, because resetting a combo box also clears its edit field. The user sees the
    // trimmed and possibly shortened title here.
    m_titleBox.SetWindowText(text);
}

void CInfoSend::SaveTitleHistory() {
    // With no titles the stored value is left as it is.
    if (m_titleHistory.empty()) return;
    // The separator stands before the first title and after each one: titles A and B are written
    // as ;,?."A";,?."B";,?. and SplitAt takes them apart again.
    CString value = kTitleSeparator + m_titleHistory.front() + kTitleSeparator;
    for (size_t i = 1; i < m_titleHistory.size(); ++i) value += m_titleHistory[i] + kTitleSeparator;
    WriteIniString("SendInfoSaveTitle", "SaveTitle", value.GetString(), ProfilePath().GetString());
}

// ---- Attachments ----

CString CInfoSend::AttachmentRowText(const PublishAttachment& attachment) const {
    CString text;
    // The size is shown in units of 1024 bytes with three decimals, so 1536 bytes appear as 1.500
    // KB.
    text.Format("%s    [%.3f KB]", attachment.name.GetString(), attachment.size / 1024.0);
    return text;
}

// Keeps each row's item data equal to its position, which is also the index in m_attachments.
// Needed after an insertion or a deletion.
void CInfoSend::RenumberAttachmentRows() {
    for (int row = 0; row < m_attachmentList.GetItemCount(); ++row) m_attachmentList.SetItemData(row, row);
}

BOOL CInfoSend::PickAttachmentPath(CString& path) {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "All files(*.*)|*.*|", this);
    if (dialog.DoModal() != IDOK) return FALSE;
    path = dialog.GetPathName();
    return !path.IsEmpty();
}

void CInfoSend::OnAddAttachment() {
    // Checked before the file dialog opens, so the user does not pick a file in vain.
    // AddAttachmentFile repeats the test without a message for its other callers.
    if (static_cast<int>(m_attachments.size()) >= kMaxAttachments) {
        CString text;
        text.Format("不能超过%d个附件！！", kMaxAttachments);
        ShowMessage(text.GetString());
        return;
    }
    CString path;
    if (PickAttachmentPath(path)) AddAttachmentFile(path);
}

// The checks and the reading come before any member changes, so FALSE leaves the list, the rows
// and the byte count as they were. Only a lack of space is reported to the user; the other
// refusals are silent.
BOOL CInfoSend::AddAttachmentFile(const CString& path) {
    if (static_cast<int>(m_attachments.size()) >= kMaxAttachments) return FALSE;
    // Accepts either kind of slash. With neither, both searches give -1 and Mid(0) takes the whole
    // path as the name.
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    const CString name = path.Mid(slash + 1);
    const int dot = name.ReverseFind('.');
    const CString extension = dot >= 0 ? name.Mid(dot + 1) : CString();
    for (const char* refused : {"EXE", "COM", "BAT"})
        if (extension.CompareNoCase(refused) == 0) return FALSE;
    // Read only: a read-only file is as good an attachment as any.
    CFile file;
    if (!file.Open(path.GetString(), CFile::modeRead | CFile::shareDenyNone)) return FALSE;
    const ULONGLONG length = file.GetLength();
    if (length == 0) return FALSE;
    // Compares the first 80 characters, because that is all that is stored of a name. Case is
    // ignored.
    for (const auto& held : m_attachments)
        if (held->name.CompareNoCase(name.Left(80).GetString()) == 0) return FALSE;
    // The sum is 64 bits wide and cannot wrap. A total of exactly 4194304 bytes still fits; 3 MB
    // held plus a 2 MB file does not. Passing this test also bounds the length for the buffer and
    // the 32-bit casts below.
    if (m_usedBytes + length > kAttachmentSpace) {
        CString text;
        // The length is capped at 0x7FFFFFFF for the message, since a larger one would not fit the
        // %d.
        text.Format("上传附件（%s）%d字节大于剩余附件空间%d字节！", name.GetString(), static_cast<int>(std::min<ULONGLONG>(length, 0x7FFFFFFF)),
                    static_cast<int>(kAttachmentSpace - m_usedBytes));
        ShowMessage(text.GetString(), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    auto attachment = std::make_unique<PublishAttachment>();
    attachment->bytes.resize(static_cast<size_t>(length));
    // A short read gives up here; the half-filled attachment is freed by its unique_ptr.
    if (file.Read(attachment->bytes.data(), static_cast<UINT>(length)) != length) return FALSE;
    attachment->size = static_cast<uint32_t>(length);
    attachment->id = static_cast<int32_t>(time(nullptr));
    attachment->name = name.Left(80);
    // The row is added at the end, just as the attachment is added to the vector, so both keep the
    // same index.
    const int row = m_attachmentList.InsertItem(m_attachmentList.GetItemCount(), AttachmentRowText(*attachment), 0);
    m_attachmentList.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    m_attachments.push_back(std::move(attachment));
    RenumberAttachmentRows();
    m_usedBytes += static_cast<uint32_t>(length);
    return TRUE;
}

void CInfoSend::OnDeleteAttachments() {
    if (m_attachmentList.GetSelectedCount() == 0) return;
    // The row advances only past unselected entries: after a deletion the next one slides into the
    // same position. With rows 0 and 1 selected, row 0 is deleted twice.
    for (int row = 0; row < m_attachmentList.GetItemCount();) {
        if (!(m_attachmentList.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED)) {
            ++row;
            continue;
        }
        if (row < static_cast<int>(m_attachments.size())) {
            // The min keeps the unsigned count from wrapping below zero. The space is returned
            // before the erase, while the attachment's size can still be read.
            m_usedBytes -= std::min(m_usedBytes, m_attachments[static_cast<size_t>(row)]->size);
            m_attachments.erase(m_attachments.begin() + row);
        }
        m_attachmentList.DeleteItem(row);
    }
    RenumberAttachmentRows();
}

void CInfoSend::ClearAttachments() {
    m_attachments.clear();
    // The handle test allows a call before the list has been bound to its control.
    if (m_attachmentList.GetSafeHwnd()) m_attachmentList.DeleteAllItems();
    m_usedBytes = 0;
    // A row asked for earlier no longer names anything in the emptied list.
    m_requestedRow = -1;
}

// ---- Editor area ----

void CInfoSend::OnToggleEditorToolbar() {
    CWnd* bar = m_editor ? m_editor->ToolBar() : nullptr;
    if (!bar) return;
    // An even count means the bar is visible. The first toggle finds 0 and hides it, the second
    // finds 1 and shows it. The count goes up only afterwards, so WindowProc, reading it between
    // toggles, tests for even where this line tests for odd.
    PlaceEditor(m_toolBarToggles % 2 == 1);
    ++m_toolBarToggles;
}

// Needs an editor with a tool bar; the callers make sure of that.
void CInfoSend::PlaceEditor(bool withToolBar) {
    CWnd* bar = m_editor->ToolBar();
    bar->ShowWindow(withToolBar ? SW_SHOW : SW_HIDE);
    CRect rect = m_editorRect;
    // Without the bar the text takes over its whole height, wrapped rows included: a bar 72 high
    // lets the top rise by 72.
    if (!withToolBar) rect.top -= m_toolBarRect.Height();
    m_editor->MoveEditor(rect);
}

// ---- Submission ----

void CInfoSend::OnSubmit() {
    // Having a window takes only some service right, while publishing takes one of these bits.
    // SubmitItem does not test them, so the check belongs in front of it.
    if ((m_serviceRights & kPublishRightBits) == 0) {
        ShowMessage("抱歉！！你没有权限发布信息！！请与管理员联系！！");
        return;
    }
    SubmitItem();
}

// Returns TRUE once the packet has been handed to SendInfoPacket, not when the server has accepted
// the item. Each earlier exit returns FALSE with nothing sent and the form kept.
BOOL CInfoSend::SubmitItem() {
    if (!m_editor) return FALSE;
    if (!HasServerConnection(kServerClassInfo)) {
        ShowMessage("没有连接网络！");
        return FALSE;
    }
    CString title;
    m_titleBox.GetWindowText(title);
    title.Trim();
    if (title.IsEmpty()) return FALSE;

    SubmitForm form;
    form.body = m_editor->GetHtml();
    // The loaded item's editor line goes along (a reset one says nothing).
    if (HasTrailerMarker(m_editorTrailer))
        form.body += CString(std::string_view(reinterpret_cast<const char*>(&m_editorTrailer), sizeof m_editorTrailer));
    CString name;
    GetDlgItemText(IDC_NAME, name);
    const int role = m_roleBox.GetCurSel();
    // A signature needs both a chosen role and a name; with either missing the body gets no new
    // trailer.
    if (role >= 0 && !name.IsEmpty()) {
        CString roleText;
        m_roleBox.GetLBText(role, roleText);
        InfoSignatureTrailer trailer;
        SetTrailer(trailer, 1, roleText.GetString(), name.GetString());
        // The structure's bytes are appended as they lie in memory. The explicit length matters,
        // as a zero byte inside would otherwise end the text early. It follows the loaded item's
        // editor trailer, if there is one.
        form.body += CString(std::string_view(reinterpret_cast<const char*>(&trailer), sizeof trailer));
    }
    CString column;
    if (m_columnBox.GetCurSel() >= 0) m_columnBox.GetLBText(m_columnBox.GetCurSel(), column);
    column.Trim();
    const int star = m_starBox.GetCurSel();
    form.starMask = star >= 0 ? static_cast<int32_t>(m_starBox.GetItemData(star)) : 0;
    // With no star row chosen, the star bits among the user's own rights are sent instead.
    if (form.starMask == 0) form.starMask = static_cast<int32_t>(m_serviceRights & kStarRightBits);
    form.publisherNo = m_userNumber;

    for (size_t i = 0; i < m_attachments.size() && form.attachments.size() < kMaxSubmittedAttachments; ++i) {
        const PublishAttachment& attachment = *m_attachments[i];
        // The file with the return reason is passed over: it is not sent, takes no place in the
        // limit and need not have been downloaded.
        if (attachment.name.CompareNoCase(kReturnedInfoFile) == 0) continue;
        if (attachment.IsRemote() || attachment.bytes.empty()) {
            // One attachment still without its bytes stops the whole submission. The download is
            // started, and the user has to submit again afterwards.
            ShowMessage("请先下载所有的附件!!!!!");
            RequestFirstAttachment();
            return FALSE;
        }
        // The form holds plain pointers into m_attachments, so that list must not change until
        // BuildSubmitPacket has copied what it needs.
        form.attachments.push_back(&attachment);
    }
    // The column goes in front in brackets; with no column chosen the title starts with "[] ".
    form.title = "[" + column + "] " + title;
    const std::vector<BYTE> data = BuildSubmitPacket(form, time(nullptr));
    SendInfoPacket(kSubmitPacketType, data.data(), static_cast<int>(data.size()));
    m_submissionPending = true;
    return TRUE;
}

// ---- Messages ----

BOOL CInfoSend::OnCommand(UINT id, UINT code) {
    // The buttons and their 333xx command numbers lead to the same handlers. TRUE marks a command
    // as dealt with; FALSE lets WindowProc pass it on to the base class.
    switch (id) {
    case IDOK:
    case 33308: OnSubmit(); return TRUE;
    case IDC_REVIEW:
    case 33312:
        if ((m_serviceRights & kServiceRightBits) == 0) ShowMessage(kNoRights);
        return TRUE;
    case IDC_CLEAR:
    case 33307:
        if (m_editor) m_editor->RunCommand(kEmptyDocumentCommand);
        return TRUE;
    case IDC_EXPORT:
    case 33306:
        if (m_editor) m_editor->RunCommand(kSaveDocumentCommand);
        return TRUE;
    case IDC_IMPORT:
    case 33305:
    case 33316:
    case 10390: return TRUE;
    case IDC_ADD_ATTACHMENT: OnAddAttachment(); return TRUE;
    case IDC_DELETE_ATTACHMENT:
    case 33314: OnDeleteAttachments(); return TRUE;
    case IDC_CLEAR_ATTACHMENTS:
    case 33315: ClearAttachments(); return TRUE;
    case kToggleToolBarCommand: OnToggleEditorToolbar(); return TRUE;
    case IDCANCEL:
    case 33364: OnCancel(); return TRUE;
    case IDC_TITLE:
        // The history is updated when the box loses focus, not at each keystroke; the box's other
        // notifications end here without effect.
        if (code == CBN_KILLFOCUS) OnTitleKillFocus();
        return TRUE;
    case IDC_REFRESH: OnRefresh(); return TRUE;
    case IDC_VOID: OnVoidItem(); return TRUE;
    case IDC_AUTO_REFRESH: OnAutoRefresh(); return TRUE;
    default: break;
    }
    // Reached only by ids the switch does not name, so a number listed above wins over the
    // editor's range. A command the editor declines goes on to the base class.
    if (id >= kFirstEditorBarCommand && id <= kLastEditorBarCommand) return m_editor && m_editor->RunCommand(id);
    return FALSE;
}

LRESULT CInfoSend::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (OnCommand(LOWORD(wParam), HIWORD(wParam))) return 0;
        break;
    case 0x0363:  // the editor's notices
        if (m_editor) m_editor->OnEditorNotify(static_cast<UINT>(wParam));
        // The editor moves only once its document is ready: a wrapped tool
        // bar's further rows are taken from the text then.
        if (m_editor && wParam == 5000 && m_toolBarRect.Height() > kToolBarHeight)
            PlaceEditor(m_toolBarToggles % 2 == 0);
        return 0;
    case WM_LIST_NOTIFY: OnListMessage(wParam, lParam); return 0;
    case WM_TIMER:
        // Only the timer with this window's key asks for the lists; others are left to the base
        // class.
        if (wParam == m_key) {
            RequestTitleLists();
            return 0;
        }
        break;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->idFrom == IDC_ITEMS && header->code == NM_CUSTOMDRAW) {
            auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
            // This answer makes the list view ask again for each row. Without it the item stage
            // below would not arrive and the rows would keep their default colours.
            if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
            if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
                const int row = static_cast<int>(draw->nmcd.dwItemSpec);
                // The row's item data is a pointer to its PublishedEntry, so entries must stay
                // alive as long as rows refer to them. A row past the end gets no entry and the
                // colour for state -1.
                const auto* item = row < m_titleList.GetItemCount()
                                       ? reinterpret_cast<const PublishedEntry*>(m_titleList.GetItemData(row))
                                       : nullptr;
                draw->clrTextBk = RGB(255, 255, 255);
                draw->clrText = item && item->entry ? RowColor(item->entry->GradeFlag) : RowColor(-1);
                return CDRF_DODEFAULT;
            }
        }
        break;
    }
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == m_returnedNotice.GetSafeHwnd()) {
            CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
            if (dc) dc->SetTextColor(m_noticeColor);
            // Created once and kept in a member, because painting goes on using the brush after
            // this message has returned.
            if (!m_noticeBrush.IsCreated()) m_noticeBrush.CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
            return reinterpret_cast<LRESULT>(&m_noticeBrush);
        }
        break;
    case WM_DESTROY:
        // The timer and the registration are tied to the window handle, so both are released while
        // it is still valid. The editor goes here too, before its parent window is gone, and the
        // message then continues to the base class.
        if (m_timerRunning) KillTimer(m_key);
        m_timerRunning = false;
        UnregisterOpenDialog(m_hWnd);
        m_editor.reset();
        break;
    default:
        if (message == g_uMsgCommData) return OnCommData(reinterpret_cast<const CommNotify*>(lParam));
        break;
    }
    return CNuvBaseDialog::WindowProc(message, wParam, lParam);
}
