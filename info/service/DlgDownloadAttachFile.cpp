/*
 * Runs the small download windows: one for an attachment, one for a list of titles, and one for a
 * file behind a web link. The first two send a prepared request over their own connection and get
 * the answer through WindowProc, OnConnectionEvent and HandleAnswer. The link window opens no
 * connection; a worker thread fetches the file and reports back by window messages. Each use has
 * one static slot holding its current dialog, and a new download replaces the former window.
 * Texts, request and mode must be set before CreateAndShow, because OnInitDialog reads them.
 * CloseDialog ends a window, which then deletes itself.
 */
#include "info/service/DlgDownloadAttachFile.h"

#include <cstring>
#include <memory>

#include "app/DirectoryTable.h"
#include "app/InfoRequests.h"
#include "app/MainProfile.h"
#include "app/ProfileIni.h"
#include "app/RequestSerial.h"
#include "app/ui/ProgramGlobals.h"
#include "info/InfoListShow.h"
#include "info/InfoRecords.h"
#include "info/PublishPackets.h"
#include "info/PublishedContent.h"
#include "info/reports/PimReplaceText.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/StateProbe.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ShellExecute.h"

IMPLEMENT_DYNAMIC(CDlgDownloadAttachFile, CNuvBaseDialog)

namespace {

using D = CDlgDownloadAttachFile;

constexpr COLORREF kPaleBack = RGB(247, 247, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr DWORD kConnectOption = 4096;
// Layout of the attachment answer: the window's key at byte 4, the file's length at 416 and the
// file itself from 420.
constexpr int kKeyOffset = 4, kLengthOffset = 416, kDataOffset = 420;
// The worker's closing report, posted as WM_COMMAND IDCANCEL.
constexpr UINT kRetryMs = 1;

// Both templates use the same control ids, since OnInitDialog and the event handlers address the
// controls without asking which template is in use.
ResourceRegistrar s_templates([] {
    const DWORD shown = WS_CHILD | WS_VISIBLE, hidden = WS_CHILD;
    DialogTemplate a;
    a.id = D::IDD_ATTACHMENT;
    a.caption = "文件下载";
    a.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    a.faceName = "MS Shell Dlg";
    a.pointSize = 8;
    a.rect = RECT{0, 0, 285, 147};
    a.items = {
        DialogItem("Button", 0xFFFF, "", shown | BS_GROUPBOX, {4, 2, 277, 114}),
        DialogItem("Static", D::IDC_NAME_LABEL, "文件名称", shown | SS_LEFT, {10, 14, 40, 10}),
        DialogItem("Static", D::IDC_FILE_NAME, "", shown | SS_LEFT | SS_NOTIFY, {52, 12, 222, 12}),
        DialogItem("Static", 0xFFFF, "检测结果", shown | SS_LEFT, {10, 34, 40, 10}),
        DialogItem("Static", D::IDC_CHECK_RESULT, "", shown | SS_LEFT | SS_NOTIFY, {52, 32, 222, 22}),
        DialogItem("Static", 0xFFFF, "下载进度", shown | SS_LEFT, {10, 64, 40, 10}),
        DialogItem("msctls_progress32", D::IDC_PROGRESS, "", shown, {52, 62, 222, 14}),
        DialogItem("Static", D::IDC_ICON, "", shown | SS_ICON, {10, 88, 20, 20}),
        DialogItem("Button", D::IDC_AUTO_OPEN, "自动打开文件", shown | WS_TABSTOP | BS_AUTOCHECKBOX, {52, 92, 90, 12}),
        DialogItem("Button", IDOK, "下载", shown | WS_TABSTOP | BS_DEFPUSHBUTTON, {112, 126, 50, 14}),
        DialogItem("Button", D::IDC_OPEN, "打开", shown | WS_TABSTOP | BS_PUSHBUTTON, {168, 126, 50, 14}),
        DialogItem("Button", IDCANCEL, "退出", shown | WS_TABSTOP | BS_PUSHBUTTON, {224, 126, 50, 14}),
    };
    RegisterDialogTemplate(std::move(a));

    // The controls this window does not need are kept hidden, not left out, so the shared code
    // still finds them to subclass.
    DialogTemplate t;
    t.id = D::IDD_TITLES;
    t.caption = "下载...";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.faceName = "MS Shell Dlg";
    t.pointSize = 8;
    t.rect = RECT{0, 0, 284, 113};
    t.items = {
        DialogItem("Button", 0xFFFF, "", shown | BS_GROUPBOX, {4, 2, 276, 76}),
        DialogItem("Static", D::IDC_NAME_LABEL, "名称", shown | SS_LEFT, {10, 16, 40, 10}),
        DialogItem("Static", D::IDC_FILE_NAME, "", shown | SS_LEFT, {52, 14, 222, 12}),
        DialogItem("Static", 0xFFFF, "下载进度", shown | SS_LEFT, {10, 46, 40, 10}),
        DialogItem("msctls_progress32", D::IDC_PROGRESS, "", shown, {52, 44, 222, 14}),
        DialogItem("Static", 0xFFFF, "检测结果", hidden | SS_LEFT, {10, 64, 40, 10}),
        DialogItem("Static", D::IDC_CHECK_RESULT, "", hidden | SS_LEFT, {52, 64, 100, 10}),
        DialogItem("Button", D::IDC_AUTO_OPEN, "自动打开文件", hidden | BS_AUTOCHECKBOX, {160, 64, 80, 10}),
        DialogItem("Static", D::IDC_ICON, "", hidden | SS_ICON, {250, 60, 20, 20}),
        DialogItem("Button", IDOK, "下载", shown | WS_TABSTOP | BS_DEFPUSHBUTTON, {164, 90, 50, 14}),
        DialogItem("Button", D::IDC_OPEN, "取消", hidden | BS_PUSHBUTTON, {104, 90, 50, 14}),
        DialogItem("Button", IDCANCEL, "退出", shown | WS_TABSTOP | BS_PUSHBUTTON, {224, 90, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

UINT ClickUrlMessageId() {
    static const UINT message = ::RegisterWindowMessage("HTML_MSG_CLICKURL");
    return message;
}

UINT DownloadFileMessageId() {
    static const UINT message = ::RegisterWindowMessage("Inter_MSG_DownloadFile");
    return message;
}

// The key names a window in its request and also serves as its timeout timer's id. The first one
// handed out is 0x44410001.
uint32_t NextDownloadKey() {
    static uint32_t next = 0x44410000u;
    return ++next;
}

// Set while a worker's progress range is in place (all windows share it).
bool& ProgressRangeSet() {
    static bool set = false;
    return set;
}

// The text after the last "." of a name, with the dot; empty without one.
CString ExtensionOf(const CString& name) {
    const int dot = name.ReverseFind('.');
    const int slash = std::max(name.ReverseFind('\\'), name.ReverseFind('/'));
    // The dot must come after the last path separator: "report.pdf" gives ".pdf", while a dot in a
    // folder name is ignored. Without a dot both positions can be -1, and the result is empty.
    return dot > slash ? name.Mid(dot) : CString();
}

// A new "attach" file name in the program's temporary attachment folder
// with the extension (the file is not made).
CString NewAttachPath(const char* extension) {
    const CString folder = GetAppDirectory() + "Temp\\Attach\\";
    CreateDirectoryForFile(folder.GetString(), TRUE);
    // The counter runs on across calls, and the process id keeps the names of two running programs
    // apart. With process 1234 the first PDF is "attach1234-1.PDF". After 1000 taken names in one
    // call the path is empty, and OnDownloadFile gives up.
    static unsigned counter = 0;
    for (int i = 0; i < 1000; ++i) {
        CString candidate;
        candidate.Format("%sattach%u-%u%s", folder.GetString(), static_cast<unsigned>(GetCurrentProcessId()),
                         ++counter, extension);
        if (!files::Exists(candidate.view())) return candidate;
    }
    return CString();
}

D* Live(D* dialog) { return dialog && ::IsWindow(dialog->GetSafeHwnd()) ? dialog : nullptr; }

std::string DownloadProbe() {
    // The first visible window in this fixed order is reported: attachment, titles, link.
    for (D* dialog : {AttachmentDialogInstance(), TitlesDialogInstance(), LinkDownloadDialogInstance()}) {
        if (!Live(dialog) || !dialog->IsWindowVisible()) continue;
        CString title;
        dialog->GetWindowText(title);
        return CString::Formatted("%u|%s|%s|%s|%d", dialog->TemplateId(), title.GetString(),
                                  dialog->FileName().GetString(), dialog->ProgressText().GetString(),
                                  dialog->HoldsFile() ? 1 : 0)
            .str();
    }
    return {};
}

void RegisterDownloadProbe() {
    // Each dialog's constructor comes here, but the fields belong to the process and are
    // registered once.
    static bool registered = false;
    if (registered) return;
    registered = true;
    // The download window in front: template, caption, file name, status
    // text and whether it holds a received file; empty without one.
    stateprobe::RegisterField("info.download", [] { return DownloadProbe(); });
    // The last file a download window saved and handed to the desktop.
    stateprobe::RegisterField("info.download.saved", [] { return D::LastSavedPath().str(); });
}

}  // namespace

// The slot is the variable that holds this dialog. It must outlive the dialog, because
// PostNcDestroy clears it, and a dialog without a slot does not delete itself.
CDlgDownloadAttachFile::CDlgDownloadAttachFile(CWnd* parent, CDlgDownloadAttachFile** slot, UINT templateId)
    : CNuvBaseDialog(templateId, parent), m_templateId(templateId), m_slot(slot), m_key(NextDownloadKey()) {
    RegisterDownloadProbe();
}

// The worker writes through pointers to m_stop and m_workerResult, so it has to be told to stop
// and be joined while these members still exist.
CDlgDownloadAttachFile::~CDlgDownloadAttachFile() {
    m_stop.SetEvent();
    m_worker.Join();
}

CString& CDlgDownloadAttachFile::LastSavedPath() {
    static CString path;
    return path;
}

// Kinds run from 0 to 4, so 2 gives ".PDF". Null for any other kind makes OnDownloadFile refuse
// the link.
const char* CDlgDownloadAttachFile::KindExtension(int kind) {
    static const char* const kExtensions[] = {".TXT", ".HTM", ".PDF", ".DOC", ".XLS"};
    return kind >= 0 && kind < 5 ? kExtensions[kind] : nullptr;
}

// The request is noted from m_request, so the move has to come first. Forgetting the earlier note
// leaves this request as the one HandleAnswer matches a title list against.
void CDlgDownloadAttachFile::SetRequest(std::vector<BYTE> request) {
    m_request = std::move(request);
    m_requests.Forget();
    m_requests.NoteAnyAnswer(m_request);
}

// Null counts as empty. An empty title or label leaves the template's own wording in place. The
// extension of the file name later decides how an attachment is saved.
void CDlgDownloadAttachFile::SetTexts(const char* title, const char* label, const char* fileName) {
    m_title = title ? title : "";
    m_label = label ? label : "";
    m_fileName = fileName ? fileName : "";
}

// The window is made without a parent. On failure the caller still holds the dialog and must drop
// it, as the openers do.
BOOL CDlgDownloadAttachFile::CreateAndShow() {
    CWnd* desktop = nullptr;
    if (!Create(m_templateId, desktop)) return FALSE;
    CenterWindow();
    ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CDlgDownloadAttachFile::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    m_fileLink.SubclassDlgItem(IDC_FILE_NAME, this);
    m_checkResult.SubclassDlgItem(IDC_CHECK_RESULT, this);
    m_progress.SubclassDlgItem(IDC_PROGRESS, this);
    m_fileLink.SetLink(FALSE);
    m_checkResult.SetLink(FALSE);
    // Download stays disabled until the connection reports success; the link window makes no
    // connection and so leaves it disabled.
    if (CWnd* download = GetDlgItem(IDOK)) download->EnableWindow(FALSE);
    if (!m_title.IsEmpty()) SetWindowText(m_title);
    if (!m_label.IsEmpty()) SetDlgItemText(IDC_NAME_LABEL, m_label);
    // SetHttpOnly must have been called by now, else a link download would also connect to the
    // server.
    if (!m_httpOnly) {
        m_comm.SetAutoReconnect(0);
        m_comm.CreateChannels(HandleFromHwnd(m_hWnd), 0, 1, 1, 1, 1, 1, 1, 0, nullptr, 0);
        CProfileIni ini;
        const int serverClass = ini.GetSiteMainServerClass();
        CommSettings settings{};
        if (ini.LoadCurrentServer(settings, serverClass)) {
            // The saved settings are copied into a server entry, the form in which
            // ConnectWithEntry takes the port, address and login.
            ServerEntry entry{};
            entry.m_dwPort = settings.m_wPort;
            std::memcpy(entry.m_szAddress, settings.m_szAddress, sizeof entry.m_szAddress);
            std::memcpy(entry.m_szUser, settings.m_szUser, sizeof entry.m_szUser);
            std::memcpy(entry.m_szPassword, settings.m_szPassword, sizeof entry.m_szPassword);
            m_comm.ConnectWithEntry(serverClass, &entry, kConnectOption);
        } else {
            SetStatus("链接错误...");
        }
    }
    m_fileLink.SetTextColor(kBlue);
    m_fileLink.SetBkColor(kPaleBack);
    m_fileLink.SetWindowText(m_fileName);
    if (m_templateId == IDD_ATTACHMENT) {
        m_viewerFound = HasOpenCommand(m_fileName.GetString());
        m_checkResult.SetBkColor(kPaleBack);
        if (m_viewerFound) {
            m_checkResult.SetTextColor(kBlue);
            m_checkResult.SetWindowText("已经检测到相应软件,您可以直接下载阅读此文件.");
        } else {
            m_checkResult.SetTextColor(kRed);
            m_checkResult.SetWindowText("未安装相应的软件,请到相关网站下载并安装.");
            // Without a program for this file type the request is not sent on connecting. It waits
            // until the user presses the download button.
            m_sendOnConnect = 0;
            CString extension = ExtensionOf(m_fileName);
            extension.MakeLower();
            // A reader for ".pdf" files: the firm's address, when one is set.
            const CString reader = GetPrivateProfileCString("SETURL", "PdfReaderUrl", "", GetMainProfilePath());
            if (extension == ".pdf" && !reader.IsEmpty()) {
                m_checkResult.SetLinkUrl(reader.GetString());
                m_checkResult.SetLink(TRUE);
            }
        }
        CheckDlgButton(IDC_AUTO_OPEN, BST_CHECKED);
        // Open is enabled only once a received file is held in m_file.
        if (CWnd* open = GetDlgItem(IDC_OPEN)) open->EnableWindow(FALSE);
    }
    m_progress.SetShowText(TRUE);
    return TRUE;
}

void CDlgDownloadAttachFile::SetStatus(const char* text) {
    m_progress.SetWindowText(text ? text : "");
    m_progress.Invalidate();
}

// Stopping first leaves at most one timeout running, so each call starts the full wait again.
void CDlgDownloadAttachFile::ArmTimeout() {
    StopTimeout();
    m_timerId = SetTimer(m_key, kTimeoutMs);
}

// The id is cleared even when the window is gone, so a later call does not try to kill the same
// timer.
void CDlgDownloadAttachFile::StopTimeout() {
    if (m_timerId && GetSafeHwnd()) KillTimer(m_timerId);
    m_timerId = 0;
}

// The timer's id is the window's key. When it fires, the wait is over and the window closes
// without an answer.
void CDlgDownloadAttachFile::OnTimer(UINT_PTR id) {
    if (id != m_key) {
        CNuvBaseDialog::OnTimer(id);
        return;
    }
    StopTimeout();
    CloseDialog();
}

// Drives the window from the connection's events. Logging in starts the timeout, and a successful
// connection enables the button and may send the kept request at once. Errors, disconnection and
// the start of the answer stop the timeout. The result is 1 for a handled event and 0 for a null
// record or an unknown event.
LRESULT CDlgDownloadAttachFile::OnConnectionEvent(CommNotify* record) {
    if (!record) return 0;
    CWnd* download = GetDlgItem(IDOK);
    switch (record->m_dwEvent) {
    case kCommEventLoggingIn:
        ArmTimeout();
        SetStatus("建立链接...");
        if (download) download->EnableWindow(FALSE);
        return 1;
    case kCommEventText:
        StopTimeout();
        SetStatus("链接错误...");
        if (download) download->EnableWindow(FALSE);
        return 1;
    case kCommEventConnected:
        SetStatus("链接成功...");
        if (download) download->EnableWindow(TRUE);
        if (m_sendOnConnect == 1) SendKeptRequest();
        return 1;
    case kCommEventDisconnected:
        StopTimeout();
        SetStatus("断开链接...");
        if (download) download->EnableWindow(FALSE);
        return 1;
    case kCommEventData:
        switch (record->m_state) {
        case 16:
            SetStatus("");
            m_progress.SetRange(0, 100);
            m_progress.SetPos(0);
            return 1;
        case 1:
            StopTimeout();
            SetStatus("");
            // The bar takes signed ints. The clamp keeps a total above 0x7FFFFFFF from turning
            // negative.
            m_progress.SetRange(0, static_cast<int>(std::min<DWORD>(record->m_dwTotal, 0x7FFFFFFF)));
            return 1;
        case 2: m_progress.SetPos(static_cast<int>(std::min<DWORD>(record->m_dwReceived, 0x7FFFFFFF))); return 1;
        case kCommDataComplete: {
            StopTimeout();
            m_progress.SetPos(static_cast<int>(std::min<DWORD>(record->m_dwReceived, 0x7FFFFFFF)));
            if (!record->m_pData) return 1;
            bool owns = false;
            // The unpacking works on a copy, so the connection's own record keeps its sizes.
            CommNotify copy = *record;
            const BYTE* data = UnpackCompressedAnswer(record->m_pData, &copy, &owns);
            // The smaller of the two sizes is passed on, so an answer that announces more than
            // arrived is read only as far as it came. This call may close the window and delete
            // this object, so the lines after it use local variables only.
            if (data) HandleAnswer(&copy, data, std::min(copy.m_dwTotal, copy.m_dwReceived));
            // The unpacked buffer belongs to this function when owns is set. HandleAnswer copies
            // file bytes it wants to keep into m_file, so freeing the buffer here does not affect
            // them.
            if (owns) delete[] data;
            return 1;
        }
        default: SetStatus("接收数据(出错)..."); return 1;
        }
    default: return 0;
    }
}

// Takes a complete, unpacked answer. The attachment window checks the key and either saves and
// opens the file or keeps it for the open button. The other template looks for a title list and
// then closes whatever came.
void CDlgDownloadAttachFile::HandleAnswer(const CommNotify* record, const BYTE* answer, size_t length) {
    // Eight bytes cover the type and the key at offset 4, the fields read before any further
    // length check.
    if (!answer || length < 8) return;
    const WORD type = LoadUnaligned<WORD>(answer);
    if (m_templateId == IDD_ATTACHMENT) {
        // Another window's answer changes nothing here.
        if (LoadUnaligned<uint32_t>(answer + kKeyOffset) != m_key) return;
        // An answer with this window's key but another type brings no file, so there is nothing
        // left to wait for.
        if (type != kAttachmentAnswer) {
            CloseDialog();
            return;
        }
        if (CWnd* autoOpen = GetDlgItem(IDC_AUTO_OPEN)) autoOpen->EnableWindow(TRUE);
        // The file's length must lie inside what arrived, else nothing is kept.
        if (length < kDataOffset) return;
        const int32_t declared = LoadUnaligned<int32_t>(answer + kLengthOffset);
        // The sign is tested before the cast, and the earlier length check keeps the subtraction
        // from wrapping. An answer of 1420 bytes leaves 1000 for the file: a declared 1000 is
        // accepted and 1001 is refused.
        if (declared < 0 || static_cast<size_t>(declared) > length - kDataOffset) {
            SetStatus("接收数据(出错)...");
            return;
        }
        const BYTE* bytes = answer + kDataOffset;
        if (IsDlgButtonChecked(IDC_AUTO_OPEN) == BST_CHECKED) {
            SaveAndOpen(bytes, static_cast<size_t>(declared));
            CloseDialog();
            return;
        }
        // The bytes are copied because the answer's buffer is gone once this call returns.
        m_file.assign(bytes, bytes + declared);
        if (CWnd* open = GetDlgItem(IDC_OPEN)) open->EnableWindow(TRUE);
        return;
    }
    // The title list: only the answer to this window's request is read.
    if (type == kTitleListAnswer && m_requests.Takes(answer, length)) {
        // The record passed on must describe the unpacked bytes, so its pointer and both sizes are
        // set to match them.
        CommNotify whole = *record;
        whole.m_pData = answer;
        whole.m_dwTotal = whole.m_dwReceived = static_cast<DWORD>(length);
        OpenFeaturedInfoReply(&whole, answer, static_cast<int>(length));
    }
    CloseDialog();
}

void CDlgDownloadAttachFile::SaveAndOpen(const BYTE* data, size_t length) {
    bool opened = false;
    const CString path = SaveTempAndOpen(ExtensionOf(m_fileName).GetString(), data, length, &opened);
    // The path is kept outside the dialog, as the window usually closes right after saving. A
    // failed save leaves the former path standing.
    if (!path.IsEmpty()) LastSavedPath() = path;
}

// Sends the prepared request once. It is kept while no connection can be found, so a later press
// can try again. After sending it is cleared, which makes further calls return at the first line.
void CDlgDownloadAttachFile::SendKeptRequest() {
    if (m_request.empty()) return;
    int serverClass = CProfileIni().GetSiteMainServerClass();
    CCommConnection* connection = m_comm.GetConnection(serverClass);
    // When the server class has no connection of its own, an open one is looked for; the call may
    // change serverClass.
    if (!connection) connection = m_comm.FindOpenConnection(serverClass);
    if (!connection) return;
    connection->Send(m_request.data(), static_cast<DWORD>(m_request.size()));
    m_request.clear();
    m_request.shrink_to_fit();
    ArmTimeout();
    if (CWnd* download = GetDlgItem(IDOK)) download->EnableWindow(FALSE);
}

// Opens the file held since HandleAnswer, then closes. The titles template gives this button id to
// its hidden cancel button, for which closing is all that happens.
void CDlgDownloadAttachFile::OpenKeptFile() {
    if (m_templateId == IDD_ATTACHMENT) {
        if (CWnd* open = GetDlgItem(IDC_OPEN)) open->EnableWindow(FALSE);
        if (!m_file.empty()) {
            SaveAndOpen(m_file.data(), m_file.size());
            m_file.clear();
            m_file.shrink_to_fit();
        }
    }
    CloseDialog();
}

BOOL CDlgDownloadAttachFile::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case IDOK: SendKeptRequest(); return TRUE;
    case IDC_OPEN: OpenKeptFile(); return TRUE;
    // This command comes from the exit button, from the worker when it ends, and from CloseDialog
    // when it has to try again.
    case IDCANCEL: CloseDialog(); return TRUE;
    default: return CNuvBaseDialog::OnCommand(wParam, lParam);
    }
}

// Closing may take several passes. The worker is asked to stop, a finished link download is
// opened, and only then is the window destroyed. DestroyWindow leads to PostNcDestroy, which
// deletes this object, so callers must not touch members afterwards.
void CDlgDownloadAttachFile::CloseDialog() {
    m_stop.SetEvent();
    // The wait is kept to one millisecond and repeated through a posted message, so the interface
    // keeps running while a download winds down.
    if (m_worker.IsRunning() && !m_worker.Join(kRetryMs)) {
        // The worker reads on; the close comes back until it has stopped.
        PostMessage(WM_COMMAND, IDCANCEL, 0);
        return;
    }
    m_worker.Join(0);
    // The result is 1 only when the fetch returned something and was not stopped. Clearing it
    // first keeps a second pass from opening the file again.
    if (m_workerResult != 0 && !m_targetPath.IsEmpty()) {
        m_workerResult = 0;
        LastSavedPath() = m_targetPath;
        ShellExecute(nullptr, "open", m_targetPath.GetString(), nullptr, nullptr, SW_SHOWNORMAL);
    }
    // The flag set below keeps a nested close, arriving while the window is being destroyed, from
    // destroying it twice.
    if (m_slot && ::IsWindow(GetSafeHwnd()) && !m_closing) {
        m_closing = true;
        StopTimeout();
        if (!m_httpOnly) m_comm.ToggleConnection(-1);
        ProgressRangeSet() = false;
        DestroyWindow();
    }
}

void CDlgDownloadAttachFile::PostNcDestroy() {
    if (m_slot) {
        // The slot is cleared only while it still points here, so a newer dialog stored in it is
        // left alone.
        if (*m_slot == this) *m_slot = nullptr;
        delete this;
    }
}

// A message carrying its own id in both parameters only asks whether the window handles links, and
// gets 1.
LRESULT CDlgDownloadAttachFile::OnClickUrl(WPARAM wParam, LPARAM lParam) {
    const UINT message = ClickUrlMessageId();
    if (wParam == message && static_cast<UINT>(lParam) == message) return 1;  // a presence check
    if (lParam == 0) return 0;
    // The address is copied to the heap because the download starts from a posted message, when
    // the sender's text may be gone. OnDownloadFile takes over the copy; if posting fails it is
    // freed here.
    auto* text = new CString(reinterpret_cast<const char*>(lParam));
    if (!PostMessage(DownloadFileMessageId(), 1, reinterpret_cast<LPARAM>(text))) delete text;
    return 1;
}

// Splits a link into address, name and kind, and starts the worker that fetches it. For
// "A?ZIDUROVQURL&Report&2" the address is "A", the name "Report" and the kind 2, so the target
// gets the extension ".PDF". A link without the word, without a name or with an unknown kind
// starts nothing.
void CDlgDownloadAttachFile::OnDownloadFile(WPARAM wParam, LPARAM lParam) {
    if (wParam != 1) return;
    std::unique_ptr<CString> text(reinterpret_cast<CString*>(lParam));
    if (!text) return;
    // One worker runs at a time. If the old one has not stopped after a millisecond, the same text
    // is posted again and its ownership goes with the message.
    if (m_worker.IsRunning()) {
        m_stop.SetEvent();
        if (!m_worker.Join(kRetryMs)) {
            PostMessage(DownloadFileMessageId(), 1, reinterpret_cast<LPARAM>(text.release()));
            return;
        }
    }
    m_worker.Join(0);
    const CString link = *text;
    const int word = link.Find("ZIDUROVQURL");
    if (word < 0) return;
    // The character just before the word is a separator and is left out of the address.
    const CString address = link.Left(word > 0 ? word - 1 : 0);
    std::vector<CString> items;
    for (CString rest = link.Mid(word);;) {
        const int amp = rest.Find('&');
        items.push_back(amp < 0 ? rest : rest.Left(amp));
        if (amp < 0) break;
        rest = rest.Mid(amp + 1);
    }
    if (items.size() <= 2) return;
    const CString name = items[1];
    char* end = nullptr;
    const long kind = std::strtol(items[2].GetString(), &end, 10);
    // The end pointer tells a real 0 from text that is no number; otherwise such text would pass
    // as kind 0, ".TXT".
    const char* extension = end && end != items[2].GetString() ? KindExtension(static_cast<int>(kind)) : nullptr;
    if (name.IsEmpty() || !extension) return;
    m_targetPath = NewAttachPath(extension);
    if (m_targetPath.IsEmpty()) return;
    // These three are reset only after the old worker has been joined, as it could still write the
    // result or see its stop event cleared.
    ProgressRangeSet() = false;
    m_stop.ResetEvent();
    m_workerResult = 0;
    const HWND window = GetSafeHwnd();
    // The worker gets its own copy of the path and plain pointers to the event and the result. It
    // does not touch the dialog's other members, and it reaches the window only by messages.
    const CString target = m_targetPath;
    CEvent* stop = &m_stop;
    int* result = &m_workerResult;
    m_worker.Start([window, address, target, stop, result] {
        // Failures show their messages; the body goes to the target file.
        const CString got = CPimReplaceText::GetFromWeb(address.GetString(), target.GetString(), window, TRUE, FALSE,
                                                        [stop] { return stop->IsSet(); });
        *result = !got.IsEmpty() && !stop->IsSet() ? 1 : 0;
        stop->ResetEvent();
        ::PostMessage(window, WM_COMMAND, IDCANCEL, 0);
    });
}

void CDlgDownloadAttachFile::OnWorkerProgress(const WebFetchProgress* progress) {
    if (!progress) return;
    // The first report of a download sets the range, and later ones only move the bar. A new
    // download clears the flag beforehand, so its own total is used.
    if (!ProgressRangeSet()) {
        SetStatus("");
        m_progress.m_crBack = kPaleBack;
        m_progress.SetRange(0, progress->total);
        m_progress.SetPos(progress->received);
        ProgressRangeSet() = true;
        return;
    }
    if (progress->received == progress->total) ProgressRangeSet() = false;
    m_progress.SetPos(progress->received);
}

// The registered message numbers are known only at run time, so they are compared here one by one.
LRESULT CDlgDownloadAttachFile::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The test against 0 matters while the registered number is still 0, when an empty message
    // would otherwise pass for connection data.
    if (message != 0 && message == g_uMsgCommData) {
        // Worker progress and connection data share one message, and wParam tells them apart: the
        // progress code goes to the bar, 0 to the connection, and anything else is answered with
        // 0.
        if (wParam == CPimReplaceText::kProgressCode) {
            OnWorkerProgress(reinterpret_cast<const WebFetchProgress*>(lParam));
            return 1;
        }
        return wParam == 0 ? m_comm.OnCommData(this, wParam, lParam) : 0;
    }
    if (message == ClickUrlMessageId()) return OnClickUrl(wParam, lParam);
    if (message == DownloadFileMessageId()) {
        OnDownloadFile(wParam, lParam);
        return 1;
    }
    return CNuvBaseDialog::WindowProc(message, wParam, lParam);
}

// ---- Openers ----

CDlgDownloadAttachFile*& AttachmentDialogInstance() {
    // The static is returned by reference so that the dialog can hold its address and clear it
    // when it goes.
    static CDlgDownloadAttachFile* dialog = nullptr;
    return dialog;
}

CDlgDownloadAttachFile*& TitlesDialogInstance() {
    static CDlgDownloadAttachFile* dialog = nullptr;
    return dialog;
}

CDlgDownloadAttachFile*& LinkDownloadDialogInstance() {
    static CDlgDownloadAttachFile* dialog = nullptr;
    return dialog;
}

// Replaces the slot's dialog by a new one that has no window yet. The caller must then fill it and
// call CreateAndShow, or drop it on failure. The slot must be a lasting variable, because the
// dialog stores its address.
CDlgDownloadAttachFile* RenewDownloadDialog(CDlgDownloadAttachFile*& slot, UINT templateId) {
    if (slot) {
        if (::IsWindow(slot->GetSafeHwnd())) slot->DestroyWindow();  // clears the slot and deletes it
        else delete slot;
        slot = nullptr;
    }
    slot = new CDlgDownloadAttachFile(nullptr, &slot, templateId);
    return slot;
}

namespace {

// A dialog that never got its window is dropped with its slot.
void Drop(CDlgDownloadAttachFile*& slot) {
    delete slot;
    slot = nullptr;
}

}  // namespace

// The dialog is made before the request because the request carries its key, by which HandleAnswer
// recognises the answer. The window is created last, since its connection may ask for the kept
// request as soon as it is up. Either failure deletes the dialog and empties the slot.
bool OpenAttachmentDownload(const InfoTitleEntry& entry, const StockCode* code, const InfoPath& path,
                            const char* attachmentName) {
    CDlgDownloadAttachFile*& slot = AttachmentDialogInstance();
    CDlgDownloadAttachFile* dialog = RenewDownloadDialog(slot, CDlgDownloadAttachFile::IDD_ATTACHMENT);
    BYTE bytes[sizeof(InfoTitleEntry)];
    std::memcpy(bytes, &entry, sizeof bytes);
    std::vector<BYTE> request =
        MakeInfoTreeRequest(code, NextRequestSerial(1), 0x0507, path.PathKey.GetString(),
                            static_cast<int32_t>(dialog->Key()), bytes, path.ListName.GetString(),
                            path.ListText.GetString(), path.TreeFile.GetString());
    if (request.empty()) {
        Drop(slot);
        return false;
    }
    dialog->SetTexts("下载附件", "附件名称", attachmentName);
    dialog->SetRequest(std::move(request));
    if (!dialog->CreateAndShow()) {
        Drop(slot);
        return false;
    }
    return true;
}

bool RequestInfoTitles(const char* section, const char* key, CWnd* textWindow) {
    (void)textWindow;
    CDlgDownloadAttachFile*& slot = TitlesDialogInstance();
    CDlgDownloadAttachFile* dialog = RenewDownloadDialog(slot, CDlgDownloadAttachFile::IDD_TITLES);
    std::vector<BYTE> request = MakeInfoTreeRequest(nullptr, NextRequestSerial(1), 0x0502, "%s特色资讯路径",
                                                    static_cast<int32_t>(dialog->Key()), nullptr, section, key,
                                                    "InfoTree.ini");
    if (request.empty()) {
        Drop(slot);
        return false;
    }
    dialog->SetTexts("下载资讯标题", "栏目名称", section);
    // The request is also noted in the shared list here, while its bytes are still in place; the
    // next line moves them away.
    FeaturedInfoRequests().Note(request);
    dialog->SetRequest(std::move(request));
    if (!dialog->CreateAndShow()) {
        Drop(slot);
        return false;
    }
    return true;
}

// Opens a window for a web link and starts the fetch. True means that the window is up and has
// been given the link, not that the file has arrived. A former link window is closed first, even
// when the new address turns out to be too short.
bool StartLinkDownload(const char* address) {
    if (!address) return false;
    CDlgDownloadAttachFile*& slot = LinkDownloadDialogInstance();
    CDlgDownloadAttachFile* dialog = RenewDownloadDialog(slot, CDlgDownloadAttachFile::IDD_TITLES);
    std::vector<CString> items;
    for (CString rest(address);;) {
        const int amp = rest.Find('&');
        items.push_back(amp < 0 ? rest : rest.Left(amp));
        if (amp < 0) break;
        rest = rest.Mid(amp + 1);
    }
    if (items.size() < 2) {
        Drop(slot);
        return false;
    }
    // The name is the part before the last one: "Report" in "A?ZIDUROVQURL&Report&2". The check
    // above makes sure that it exists.
    dialog->SetTexts("下载...", "文件名", items[items.size() - 2].GetString());
    dialog->SetHttpOnly(1);
    if (!dialog->CreateAndShow()) {
        Drop(slot);
        return false;
    }
    // SendMessage returns after OnClickUrl has copied the text, so the caller's address need not
    // outlive this call.
    dialog->SendMessage(ClickUrlMessageId(), 0, reinterpret_cast<LPARAM>(address));
    return true;
}
