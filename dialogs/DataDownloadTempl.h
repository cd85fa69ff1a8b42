// CDataDownloadTempl: a download template, the hidden window behind one side
// connection (comm/DownloadTemplates.h). It connects to the server its
// class's main connection uses (or to the servers of a server-list file),
// sends its pending blocks and an end marker, forwards every answer to the
// main frame, and drops the link after an idle interval.
//
// The window, its lists, its timers and its connection events live on the
// GUI thread; the communication plug-in's session threads do the network
// waiting and post their events to the window. Code on another thread
// reaches a template by SendMessage ("NUV Comm Data" 100, 101, 1000), which
// the platform runs on the GUI thread, so the lists need no lock.
#pragma once

#include <memory>
#include <vector>

#include "app/PacketRecords.h"
#include "app/ServerListRotator.h"
#include "comm/CommManager.h"
#include "comm/IConnectionEvents.h"
#include "controls/NuvBaseDialog.h"
#include "comm/DownloadTemplates.h"

// wParam values of "NUV Comm Data" sent to a template window.
constexpr WPARAM kTemplateQueueRequest = 100;
constexpr WPARAM kTemplateSaveCopy = 101;
constexpr WPARAM kTemplatePackAndQueue = 1000;

// lParam of kTemplateQueueRequest and kTemplateSaveCopy: one block; of
// kTemplatePackAndQueue: the requests to pack. The option value goes with
// the block (the save message does not use it).
struct TemplateRequestRecord {
    double m_dOption = 0;
    const TemplateBlock* m_pBlock = nullptr;
    TemplateBlockList* m_pRequests = nullptr;
};

// The end marker after each batch: its first word, and its length.
constexpr WORD kTemplateEndMarkerType = 0x1905;
constexpr DWORD kTemplateEndMarkerSize = 4;

class CDataDownloadTempl : public CNuvBaseDialog, public IConnectionEvents, public IDownloadTemplate {
public:
    enum : UINT { IDD = 30882, IDC_STATUS = 10036 };
    enum TimerKind { kSendTimer = 0, kIdleTimer = 1, kDropTimer = 2 };

    CDataDownloadTempl(int slot, int serverClass, int idleMs);
    ~CDataDownloadTempl() override;

    // "行情", "期货", "外汇", "港股", "外盘" for classes 1, 2, 4, 5, 6.
    static CString GetServerClassTitle(int serverClass);

    // IDownloadTemplate (GUI thread).
    void QueueRequest(TemplateBlock block, int option) override;
    void SaveRequestCopy(const TemplateBlock& block) override;
    void PackAndQueue(TemplateBlockList requests, int option) override;
    void StartSend(int mode) override;
    void SetServerListFile(const CString& name) override;
    void Reset() override;

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override { ShowWindow(SW_HIDE); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    LRESULT OnConnectionEvent(CommNotify* record) override;
    void OnTemplateTimer(UINT_PTR id);

    // Sends the pending blocks in order, then the end marker; the number of
    // blocks sent.
    int SendPending(CCommConnection* connection);
    // Whether the template's connection goes to the server of the class's
    // main connection (always with a server-list file).
    bool IsSameServer(CCommConnection* connection, int serverClass);
    // Connects the class to the main connection's server (or the rotator's).
    void ConnectSideServer(int option, int serverClass);

    int Slot() const { return m_slot; }
    int ServerClass() const { return m_serverClass; }
    int IdleInterval() const { return m_idleMs; }
    int Outstanding() const { return m_outstanding; }
    size_t PendingCount() const { return m_pending.size(); }
    size_t SavedCount() const { return m_saved.size(); }
    bool IsTimerRunning(TimerKind kind) const { return m_timers[kind] != 0; }
    UINT_PTR TimerId(TimerKind kind) const { return m_identity + static_cast<UINT_PTR>(kind); }
    CCommConnection* Connection() { return m_comm.GetConnection(m_serverClass); }
    CString StatusText();

private:
    void SetStatus(const CString& text);
    void StartTimer(TimerKind kind, UINT elapse);
    void StopTimer(TimerKind kind);
    void DisconnectAll();
    void OnDataEvent(CommNotify* record);

    int m_slot;
    int m_serverClass;
    int m_idleMs;
    int m_option = 0;
    int m_outstanding = 0;
    int m_activity = 0;
    int64_t m_lastData = 0;
    UINT_PTR m_identity = 0;
    UINT_PTR m_timers[3] = {};
    CCommManager m_comm;
    std::unique_ptr<ServerListRotator> m_rotator;
    std::vector<TemplateBlock> m_pending;
    std::vector<TemplateBlock> m_saved;
};

// The template of (class, slot), made with its hidden window on first use
// (the interval of an existing one stays). Null when its window cannot be
// made. GUI thread; another thread is served through it.
CDataDownloadTempl* GetDataDownloadTemplate(int serverClass, int slot, int idleMs);
// Creates the template's window (hidden). False, and the object deleted,
// when the window cannot be made.
bool StartTemplateThread(CDataDownloadTempl* downloadTemplate);
// -1: makes the standard set; 1: shows every template's window.
int ManageDownloadTemplates(int mode);
// Installs the templates as the frames' lookup and the start-up check.
void InstallDownloadTemplates();
// Destroys every template (at exit, and between tests).
void DestroyDownloadTemplates();
