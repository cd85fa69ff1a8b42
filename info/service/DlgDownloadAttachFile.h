// CDlgDownloadAttachFile: the small modeless window that fetches one file
// for the information client and opens it.
//
// - Template 10289 ("下载附件"): an item's attachment from the information
//   server. The window opens a connection of its own, sends the prepared
//   0x0507 request and saves the file the answer carries (length at 416,
//   bytes from 420) under a temporary name, opening it at once when
//   "自动打开文件" is ticked, else when "打开" is pressed.
// - Template 30873 ("下载资讯标题"): a column's title list (0x0502 answer
//   carrying the serial of the window's own request: the program-wide
//   serial moves on with every other request while this one travels); the
//   titles open in the information tree page.
// - Template 30873 with HTTP only ("下载..."): a link carrying "ZIDUROVQURL"
//   is fetched over HTTP on a worker into a temporary "attach" file with
//   the kind's extension (".TXT", ".HTM", ".PDF", ".DOC", ".XLS"), opened
//   when the download completed.
//
// One window per opener: each opener keeps its slot, destroys the old
// window before making a new one, and the window clears the slot and
// deletes itself when it is destroyed. 30 seconds without an answer after a
// connect attempt or a send close it. Closing stops a running worker first
// (the close is retried every few milliseconds until the worker ended).
#pragma once

#include <cstdint>
#include <vector>

#include "chart/framework/PaneRequests.h"
#include "comm/CommManager.h"
#include "comm/IConnectionEvents.h"
#include "controls/LabelStatic.h"
#include "controls/NuvBaseDialog.h"
#include "controls/PercentProgressCtrl.h"
#include "platform/Sync.h"
#include "platform/Thread.h"

struct CommNotify;
struct WebFetchProgress;
struct InfoTitleEntry;
struct InfoPath;
struct StockCode;

class CDlgDownloadAttachFile : public CNuvBaseDialog, public IConnectionEvents {
    DECLARE_DYNAMIC(CDlgDownloadAttachFile)
public:
    enum : UINT {
        IDD_ATTACHMENT = 10289,
        IDD_TITLES = 30873,
        IDC_PROGRESS = 10247,
        IDC_AUTO_OPEN = 10432,
        IDC_FILE_NAME = 10433,
        IDC_CHECK_RESULT = 10434,
        IDC_OPEN = 10431,
        IDC_ICON = 10444,
        IDC_NAME_LABEL = 10447,
    };
    static constexpr UINT kTimeoutMs = 30000;
    static constexpr WORD kAttachmentAnswer = 1287;
    static constexpr WORD kTitleListAnswer = 1282;

    CDlgDownloadAttachFile(CWnd* parent, CDlgDownloadAttachFile** slot, UINT templateId);
    ~CDlgDownloadAttachFile() override;

    // Set before the window is made.
    void SetTexts(const char* title, const char* label, const char* fileName);
    void SetRequest(std::vector<BYTE> request);
    void SetHttpOnly(int on) { m_httpOnly = on; }
    // The key the dialog's requests carry and its answers must carry.
    uint32_t Key() const { return m_key; }
    // Makes the window from the template, centres and shows it.
    BOOL CreateAndShow();

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override { CloseDialog(); }
    void OnOK() override { SendKeptRequest(); }
    void PostNcDestroy() override;
    void OnTimer(UINT_PTR id) override;

    LRESULT OnConnectionEvent(CommNotify* record) override;
    LRESULT OnInfoConnectionEvent(CommNotify* record) override { return OnConnectionEvent(record); }

    // "下载": sends the kept request on the window's own connection.
    void SendKeptRequest();
    // "打开": saves and opens the kept file, then closes.
    void OpenKeptFile();
    // The closing steps: stop the worker (retried while it runs), open a
    // completed HTTP download, destroy the window.
    void CloseDialog();
    // A complete answer (already unpacked).
    void HandleAnswer(const CommNotify* record, const BYTE* answer, size_t length);
    // A link to download over HTTP ("HTML_MSG_CLICKURL" with the address).
    LRESULT OnClickUrl(WPARAM wParam, LPARAM lParam);

    // What a trader sees, for tests and the state probe.
    UINT TemplateId() const { return m_templateId; }
    CString ProgressText() const { return m_progress.m_sText; }
    int ProgressPos() const { return m_progress.GetPos(); }
    BOOL ViewerFound() const { return m_viewerFound; }
    bool HoldsFile() const { return !m_file.empty(); }
    bool HasRequest() const { return !m_request.empty(); }
    bool TimerArmed() const { return m_timerId != 0; }
    bool WorkerRunning() const { return m_worker.IsRunning(); }
    const CString& FileName() const { return m_fileName; }
    const CString& TargetPath() const { return m_targetPath; }
    // The file the window saved and handed to the desktop last (any window).
    static CString& LastSavedPath();

    // The extension of an HTTP download kind 0..4, null for any other.
    static const char* KindExtension(int kind);

private:
    void ArmTimeout();
    void StopTimeout();
    void SetStatus(const char* text);
    void OnWorkerProgress(const WebFetchProgress* progress);
    void OnDownloadFile(WPARAM wParam, LPARAM lParam);
    void SaveAndOpen(const BYTE* data, size_t length);

    UINT m_templateId;
    CDlgDownloadAttachFile** m_slot;
    CString m_title;
    CString m_label;
    UINT_PTR m_timerId = 0;
    int m_httpOnly = 0;
    CCommManager m_comm;
    CString m_fileName;
    std::vector<BYTE> m_request;
    BOOL m_viewerFound = FALSE;
    int m_sendOnConnect = 1;
    std::vector<BYTE> m_file;
    CLabelStatic m_fileLink;
    CLabelStatic m_checkResult;
    CWorkerThread m_worker;
    CEvent m_stop{FALSE, TRUE};
    int m_workerResult = 0;
    CString m_targetPath;
    CPercentProgressCtrl m_progress;
    uint32_t m_key;
    CPaneRequests m_requests;  // the window's own request: its title list is taken
    bool m_closing = false;
};

// The openers' slots: the browse window's attachment, the HTML information
// window's title list, the browser views' link downloads.
CDlgDownloadAttachFile*& AttachmentDialogInstance();
CDlgDownloadAttachFile*& TitlesDialogInstance();
CDlgDownloadAttachFile*& LinkDownloadDialogInstance();

// Destroys the slot's window (when there is one) and makes a new dialog
// for the slot, not yet created.
CDlgDownloadAttachFile* RenewDownloadDialog(CDlgDownloadAttachFile*& slot, UINT templateId);

// The attachment window of an information item: the entry copy names the
// attachment on the server; the request goes out for the item's path and
// stock. False when no request could be built (the new dialog is dropped).
bool OpenAttachmentDownload(const InfoTitleEntry& entry, const StockCode* code, const InfoPath& path,
                            const char* attachmentName);

// The title list of an information column (section and key of InfoTree.ini)
// fetched by the title-list window; the titles open in the information tree
// page. textWindow is accepted for the callers' sake (the page shows them).
bool RequestInfoTitles(const char* section, const char* key, CWnd* textWindow);

// A browser link carrying "ZIDUROVQURL": the link-download window is made
// anew and handed the link. False, nothing shown, for a link with fewer
// than two "&" items.
bool StartLinkDownload(const char* address);
