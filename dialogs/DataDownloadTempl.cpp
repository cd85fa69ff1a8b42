/*
 * Gives each pair of server class and slot a hidden window with its own side connection, found
 * through a registry used on the GUI thread. Request blocks gather in a pending list; the send
 * timer sends them over a usable link or reconnects, and then the connected event sends them. Each
 * batch ends with a marker, and when the server returns it the idle timer starts if the template
 * has an interval. Destroying a window removes its template from the registry and deletes the
 * object.
 */
#include "dialogs/DataDownloadTempl.h"

#include <cstring>
#include <map>

#include "chart/framework/RequestPackets.h"
#include "comm/CommConnection.h"
#include "comm/LinkAsks.h"
#include "dialogs/DownloadSchedule.h"
#include "platform/GuiTask.h"
#include "platform/HandleRegistry.h"
#include "platform/Time.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

namespace {

// Milliseconds. The drop must come before the send: StartSend(1) can arm both, so the link closes
// at 300 and the send at 1000 finds it down and connects again.
constexpr UINT kSendDelay = 1000;
constexpr UINT kDropDelay = 300;

ResourceRegistrar s_dataDownloadTemplTemplate([] {
    DialogTemplate t;
    t.id = CDataDownloadTempl::IDD;
    t.caption = "下载";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    t.rect = RECT{0, 0, 220, 40};
    t.items.push_back(DialogItem("Edit", CDataDownloadTempl::IDC_STATUS, "",
                                 WS_VISIBLE | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, {6, 14, 208, 12}));
    RegisterDialogTemplate(std::move(t));
});

UINT CommDataMessage() {
    static const UINT id = RegisterWindowMessage("NUV Comm Data");
    return id;
}

// The registry: (slot << 16) | class -> template. GUI thread.
std::map<DWORD, CDataDownloadTempl*>& Registry() {
    static std::map<DWORD, CDataDownloadTempl*> registry;
    return registry;
}

// Slot 4 of class 1 gives 0x00040001. The cast to WORD keeps a negative class from spilling into
// the slot's half.
DWORD KeyOf(int serverClass, int slot) {
    return (static_cast<DWORD>(slot) << 16) | static_cast<WORD>(serverClass);
}

// Copies at most N - 1 characters and zeroes the rest, so the result is terminated even when the
// source fills its array without a terminator.
template <size_t N>
void CopyText(char (&to)[N], const char* from, size_t fromSize) {
    const size_t length = strnlen(from, fromSize < N ? fromSize : N - 1);
    std::memset(to, 0, N);
    std::memcpy(to, from, length);
}

}  // namespace

CDataDownloadTempl::CDataDownloadTempl(int slot, int serverClass, int idleMs)
    : CNuvBaseDialog(IDD, nullptr), m_slot(slot), m_serverClass(serverClass), m_idleMs(idleMs) {
    // The handle is also the base of three consecutive timer ids (see TimerId), the range
    // WindowProc tests for, so it must be set before a timer starts.
    m_identity = handles::Register(this);
}

CDataDownloadTempl::~CDataDownloadTempl() { handles::Release(static_cast<uint32_t>(m_identity)); }

CString CDataDownloadTempl::GetServerClassTitle(int serverClass) {
    switch (serverClass) {
    case 1: return "行情";
    case 2: return "期货";
    case 4: return "外汇";
    case 5: return "港股";
    case 6: return "外盘";
    default: return "";
    }
}

BOOL CDataDownloadTempl::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    ShowWindow(SW_HIDE);
    CenterWindow();
    m_comm.SetAutoReconnect(0);
    auto forced = [this](int serverClass) { return m_serverClass == serverClass ? 2 : 0; };
    m_comm.CreateChannels(HandleFromHwnd(m_hWnd), 0, m_serverClass == 1 ? 1 : 0, 0, forced(2), forced(4), forced(5),
                          forced(6), 0, nullptr, 0);
    return TRUE;
}

CString CDataDownloadTempl::StatusText() {
    CString text;
    GetDlgItemText(IDC_STATUS, text);
    return text;
}

void CDataDownloadTempl::SetStatus(const CString& text) { SetDlgItemText(IDC_STATUS, text); }

void CDataDownloadTempl::StartTimer(TimerKind kind, UINT elapse) {
    if (!m_hWnd) return;
    // Starting a running kind again replaces its timer and begins the wait anew, so blocks packed
    // less than a second apart leave as one batch.
    m_timers[kind] = SetTimer(TimerId(kind), elapse, nullptr);
}

void CDataDownloadTempl::StopTimer(TimerKind kind) {
    if (m_timers[kind] && m_hWnd) KillTimer(TimerId(kind));
    m_timers[kind] = 0;
}

void CDataDownloadTempl::DisconnectAll() {
    for (const auto& [serverClass, channel] : m_comm.Channels())
        if (channel->m_pConnection && channel->m_pConnection->m_hHandle) channel->m_pConnection->Disconnect();
}

void CDataDownloadTempl::QueueRequest(TemplateBlock block, int option) {
    // Set even for an empty block. Queueing arms no timer; the blocks wait for StartSend or the
    // next batch.
    m_option = option;
    if (!block.empty()) m_pending.push_back(std::move(block));
}

void CDataDownloadTempl::SaveRequestCopy(const TemplateBlock& block) {
    if (!block.empty()) m_saved.push_back(block);
}

void CDataDownloadTempl::PackAndQueue(TemplateBlockList requests, int option) {
    RequestPacket block;
    if (!PackRequests(0, requests, RequestStockList{}, false, 0, m_serverClass, 0, &block) || block.empty()) return;
    m_option = option;
    m_pending.push_back(std::move(block));
    StartTimer(kSendTimer, kSendDelay);
}

// Mode 1 drops the link first and, with nothing pending, replays the saved blocks; they are
// copied, so they can be replayed again. With no saved blocks only the drop is armed and pending
// ones stay queued. Any other mode just arms the send.
void CDataDownloadTempl::StartSend(int mode) {
    if (mode == 1) {
        StartTimer(kDropTimer, kDropDelay);
        if (m_saved.empty()) return;
        if (m_pending.empty()) m_pending = m_saved;
    }
    StartTimer(kSendTimer, kSendDelay);
}

void CDataDownloadTempl::SetServerListFile(const CString& name) {
    if (!m_rotator) m_rotator = std::make_unique<ServerListRotator>(name);
}

void CDataDownloadTempl::Reset() {
    DisconnectAll();
    m_saved.clear();
    m_pending.clear();
    StopTimer(kSendTimer);
    StopTimer(kIdleTimer);
}

// With a rotator the answer is true even for a null connection, so the caller has to check the
// link itself too. Otherwise port and address must both match, so a main connection that moved to
// another server makes the next send reconnect.
bool CDataDownloadTempl::IsSameServer(CCommConnection* connection, int serverClass) {
    CCommConnection* main = GetCommManager()->GetConnection(serverClass);
    if (!main) return false;
    if (m_rotator) return true;
    if (!connection) return false;
    const CommSettings& mine = connection->Settings();
    const CommSettings& theirs = main->Settings();
    return mine.m_wPort == theirs.m_wPort &&
           std::strncmp(mine.m_szAddress, theirs.m_szAddress, sizeof mine.m_szAddress) == 0;
}

void CDataDownloadTempl::ConnectSideServer(int option, int serverClass) {
    CCommConnection* main = GetCommManager()->GetConnection(serverClass);
    if (!main) return;
    const CommSettings& settings = main->Settings();
    ServerEntry entry;
    CopyText(entry.m_szUser, settings.m_szUser, sizeof settings.m_szUser);
    CopyText(entry.m_szPassword, settings.m_szPassword, sizeof settings.m_szPassword);
    if (m_rotator) {
        CString address;
        int port = 0;
        if (!m_rotator->GetCurrentServer(address, port)) {
            // With no server to try, the blocks are dropped rather than kept for a later
            // connection.
            m_pending.clear();
            return;
        }
        CopyText(entry.m_szAddress, address.GetString(), static_cast<size_t>(address.GetLength()));
        entry.m_dwPort = static_cast<DWORD>(port);
    } else {
        CopyText(entry.m_szAddress, settings.m_szAddress, sizeof settings.m_szAddress);
        entry.m_dwPort = settings.m_wPort;
    }
    const CString name(settings.m_szName, static_cast<int>(strnlen(settings.m_szName, sizeof settings.m_szName)));
    SetWindowText(CString::Formatted("%s-%i-%s:%i", GetServerClassTitle(serverClass).GetString(), m_slot,
                                     name.GetString(), static_cast<int>(entry.m_dwPort)));
    if (entry.m_szAddress[0] != '\0' && static_cast<int>(entry.m_dwPort) > 0)
        m_comm.ConnectWithEntry(serverClass, &entry, static_cast<DWORD>(option));
}

// The marker goes out even when nothing was pending; each one raises m_outstanding, and its return
// lowers it again. The result does not count it. Without a connection the list is left alone.
int CDataDownloadTempl::SendPending(CCommConnection* connection) {
    if (!connection) return 0;
    const int sent = static_cast<int>(m_pending.size());
    for (const TemplateBlock& block : m_pending) connection->Send(block.data(), static_cast<DWORD>(block.size()));
    m_pending.clear();
    ++m_outstanding;
    BYTE marker[kTemplateEndMarkerSize] = {};
    std::memcpy(marker, &kTemplateEndMarkerType, sizeof kTemplateEndMarkerType);
    connection->Send(marker, kTemplateEndMarkerSize);
    return sent;
}

void CDataDownloadTempl::OnTemplateTimer(UINT_PTR id) {
    if (id == TimerId(kIdleTimer)) {
        // Whole minutes: 119 seconds of silence give 1 and the link stays, 120 give 2 and it is
        // closed. The timer keeps running after the early return, so the test repeats at each
        // interval.
        const int64_t minutes = (timeutil::NowSeconds() - m_lastData) / 60;
        if (minutes <= 1) return;
        StopTimer(kIdleTimer);
        DisconnectAll();
        SetStatus("网络已断！");
    } else if (id == TimerId(kSendTimer)) {
        StopTimer(kSendTimer);
        CCommConnection* connection = Connection();
        if (connection && IsSameServer(connection, m_serverClass) && connection->m_hHandle && connection->IsConnected()) {
            SendPending(connection);
        } else {
            // Nothing is sent on this path; kCommEventConnected sends the pending list once the
            // new link is up.
            DisconnectAll();
            ConnectSideServer(m_option, m_serverClass);
        }
    } else if (id == TimerId(kDropTimer)) {
        StopTimer(kDropTimer);
        DisconnectAll();
    }
}

LRESULT CDataDownloadTempl::OnConnectionEvent(CommNotify* record) {
    if (!record) return 0;
    switch (record->m_dwEvent) {
    case kCommEventLoggingIn:
        SetStatus("正在尝试连接...");
        m_activity = 0;
        return 0;
    case kCommEventText: {
        const char* reason = record->FailureText();
        SetStatus(reason && *reason ? CString("服务器无权访问，原因：") + reason
                                    : CString("不能够连接到服务器,请确认地址、端口是否正确！"));
        m_activity = 0;
        if (m_rotator) m_rotator->NextServer();
        return 0;
    }
    case kCommEventConnected:
        m_activity = 1;
        if (CCommConnection* connection = Connection()) {
            // The idle check starts again when the marker of this batch comes back, so a slow
            // first answer is not cut off.
            StopTimer(kIdleTimer);
            SendPending(connection);
        }
        return 1;
    case kCommEventData: OnDataEvent(record); return 0;
    case kCommEventConnecting:
        SetStatus("正在连接...");
        m_activity = 0;
        return 0;
    default: return 0;
    }
}

void CDataDownloadTempl::OnDataEvent(CommNotify* record) {
    m_activity = 1;
    // Partial data counts too, so a long transfer is not taken for silence.
    m_lastData = timeutil::NowSeconds();
    if (record->m_state != kCommDataComplete || !record->m_pData) return;
    bool owns = false;
    // Unpacking gets a copy so that the main window receives the record as it arrived. The size in
    // the copy is the one that goes with data.
    CommNotify copy = *record;
    const BYTE* data = UnpackCompressedAnswer(record->m_pData, &copy, &owns);
    WORD type = 0;
    if (data && copy.m_dwTotal >= sizeof type) std::memcpy(&type, data, sizeof type);
    if (data && type == kTemplateEndMarkerType && copy.m_dwTotal == kTemplateEndMarkerSize) {
        --m_outstanding;
        linkasks::NoteBatchAnswered(record->m_hConnection);
        if (m_idleMs > 0) StartTimer(kIdleTimer, static_cast<UINT>(m_idleMs));
    }
    // SendMessage waits until the main window has handled the record, so the record need not
    // outlive this event.
    if (CWnd* main = AfxGetMainWnd(); main && ::IsWindow(main->GetSafeHwnd()))
        main->SendMessage(CommDataMessage(), 0, reinterpret_cast<LPARAM>(record));
    if (::IsWindow(m_hWnd))
        SetStatus(CString::Formatted("%hx,%i,%u / %u", type, m_idleMs, record->m_dwReceived, record->m_dwTotal));
    if (owns) delete[] data;
}

LRESULT CDataDownloadTempl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == CommDataMessage()) {
        // lParam is a request record only for the three request codes; with wParam 0 it goes on to
        // m_comm unread. The message's own id as wParam asks for a reset; registered ids start at
        // 0xC000, so it cannot collide with 100, 101 or 1000.
        const auto* request = reinterpret_cast<const TemplateRequestRecord*>(lParam);
        if (wParam == CommDataMessage()) {
            Reset();
        } else if (wParam == kTemplateQueueRequest && request && request->m_pBlock) {
            QueueRequest(*request->m_pBlock, static_cast<int>(request->m_dOption));
        } else if (wParam == kTemplateSaveCopy && request && request->m_pBlock) {
            SaveRequestCopy(*request->m_pBlock);
        } else if (wParam == kTemplatePackAndQueue && request && request->m_pRequests) {
            PackAndQueue(std::move(*request->m_pRequests), static_cast<int>(request->m_dOption));
        } else if (wParam == 0) {
            return m_comm.OnCommData(this, wParam, lParam);
        }
        return 0;
    }
    if (message == WM_TIMER && wParam >= TimerId(kSendTimer) && wParam <= TimerId(kDropTimer)) {
        OnTemplateTimer(wParam);
        return 0;
    }
    return CNuvBaseDialog::WindowProc(message, wParam, lParam);
}

void CDataDownloadTempl::OnDestroy() {
    DisconnectAll();
    for (TimerKind kind : {kSendTimer, kIdleTimer, kDropTimer}) StopTimer(kind);
    CNuvBaseDialog::OnDestroy();
}

void CDataDownloadTempl::PostNcDestroy() {
    OnDialogDestroyed();
    auto& registry = Registry();
    // The search is by pointer, so a template that was not registered is simply not found. Erasing
    // comes before the delete, so that later lookups cannot return a dead object.
    for (auto it = registry.begin(); it != registry.end(); ++it) {
        if (it->second == this) {
            registry.erase(it);
            break;
        }
    }
    m_comm.CloseAll();
    delete this;
}

// ---- Registry and threads ------------------------------------------------------

bool StartTemplateThread(CDataDownloadTempl* downloadTemplate) {
    if (!downloadTemplate) return false;
    bool made = false;
    auto create = [&] { made = downloadTemplate->Create(CDataDownloadTempl::IDD, nullptr) != FALSE; };
    // A window belongs to the thread that creates it, hence the move to the GUI thread. The caller
    // must wait, because the lambda writes to its stack.
    if (guitask::IsGuiThreadOrNone()) create();
    else guitask::RunOnGuiAndWait(create);
    if (!made) delete downloadTemplate;
    return made;
}

CDataDownloadTempl* GetDataDownloadTemplate(int serverClass, int slot, int idleMs) {
    if (!guitask::IsGuiThreadOrNone()) {
        CDataDownloadTempl* found = nullptr;
        // The nested call runs on the GUI thread and takes the direct path below, so the registry
        // needs no lock.
        guitask::RunOnGuiAndWait([&] { found = GetDataDownloadTemplate(serverClass, slot, idleMs); });
        return found;
    }
    auto& registry = Registry();
    const DWORD key = KeyOf(serverClass, slot);
    if (auto it = registry.find(key); it != registry.end()) return it->second;
    auto* made = new CDataDownloadTempl(slot, serverClass, idleMs);
    if (!StartTemplateThread(made)) return nullptr;
    // Entered only after the window exists, so a failed attempt leaves no entry and a later call
    // tries again.
    registry[key] = made;
    return made;
}

int ManageDownloadTemplates(int mode) {
    if (mode == -1) {
        // Class, slot and idle interval in milliseconds: slot 0 of five classes, then slots 1 to 6
        // of class 1, the last three with five minutes (300000). A second run makes no duplicates,
        // since existing templates are returned.
        static const int kStandardSet[][3] = {{1, 0, 0}, {2, 0, 0},      {4, 0, 0},      {5, 0, 0},
                                              {6, 0, 0}, {1, 1, 0},      {1, 2, 0},      {1, 3, 0},
                                              {1, 4, 300000}, {1, 5, 300000}, {1, 6, 300000}};
        for (const auto& entry : kStandardSet) GetDataDownloadTemplate(entry[0], entry[1], entry[2]);
    } else if (mode == 1) {
        for (const auto& [key, downloadTemplate] : Registry()) downloadTemplate->ShowDialogWindow(SW_SHOW);
    }
    return 0;
}

void InstallDownloadTemplates() {
    DownloadTemplateLookupSlot() = [](int serverClass, int slot, int idleMs) -> IDownloadTemplate* {
        return GetDataDownloadTemplate(serverClass, slot, idleMs);
    };
    SetDownloadScheduleCheck(&ManageDownloadTemplates);
}

void DestroyDownloadTemplates() {
    std::vector<CDataDownloadTempl*> all;
    // The pointers are copied first because DestroyWindow leads to PostNcDestroy, which erases the
    // entry and would invalidate the iterator of a loop over the registry.
    for (const auto& [key, downloadTemplate] : Registry()) all.push_back(downloadTemplate);
    for (CDataDownloadTempl* downloadTemplate : all) downloadTemplate->DestroyWindow();
    Registry().clear();
}
